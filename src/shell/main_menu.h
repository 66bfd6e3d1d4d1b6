#pragma once

#include <QList>
#include <QString>

// How a menu entry opens its window.
enum class MenuOpens { Modal, Page, Command };

struct MenuEntry
{
    QString caption;     // exactly as shown
    QString check;       // window name for SW_ChuangKouQuanXian; empty for commands
    QString className;   // window class; empty for commands
    MenuOpens opens = MenuOpens::Command;
    QString field;       // a field the window gets before it is shown, e.g. Var_GongNeng
    QString value;
};

// A menu of the main menu bar; its entries come in groups with a separator
// between two groups.
struct MenuGroup
{
    QString title;
    QList<QList<MenuEntry>> sections;
};

const QList<MenuGroup> &mainMenu();
