/*
 * Declares the members list window: a ListWindow subclass whose search pages (quick, advanced,
 * registration date and area) each build their filter widgets and keep them in the fields below,
 * so the search slots read them directly. Four Choice fields hold values picked through a picker
 * window, and two pop-up menus serve contact and SMS actions on the selected member.
 */
#pragma once

#include "date_range.h"
#include "list_window.h"
#include "window_opening.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTreeWidget;

// "会员信息管理": the members page by page, with quick, advanced,
// registration-date and area searches, the member record, delete, dialing,
// SMS, export and print.
class THKeHuHuiYuanGuanLi : public ListWindow
{
    Q_OBJECT

public:
    explicit THKeHuHuiYuanGuanLi(QWidget *parent = nullptr);

    // Both menus start as null, so a caller must not use them before the window has assigned them.
    QMenu *contactMenu() const { return m_contactMenu; }
    QMenu *smsMenu() const { return m_smsMenu; }

protected:

private:
    // Pairs a picked id with the line edit that shows it; m_area, m_kind, m_manager and
    // m_recommender are the four choices kept this way.
    struct Choice
    {
        QString id;
        QLineEdit *display = nullptr;
    };

    QWidget *buildSearchPage();
    QWidget *buildQuickSearch();
    QWidget *buildAdvancedSearch();
    QWidget *buildDateSearch();
    QWidget *buildAreaPage();
    // Takes the Choice by reference so the box and the pick callback fill that same field.
    QLineEdit *choiceBox(Choice &choice, const QString &name, const std::function<void()> &pick);
    QComboBox *comboBox(const QString &name, const QStringList &items);
    QLineEdit *numberBox(const QString &name);
    void buildToolBar();
    QMenu *menu(const QString &objectName, const QList<std::pair<QString, std::function<void()>>> &entries);

    void quickSearch();
    void advancedSearch();
    void resetAdvanced();
    void dateSearch();
    void areaSearch();
    void rebuildAreas();
    // Writes the picked result into the given Choice, so one routine serves all four choices.
    void pick(Choice &choice, const QString &className, const WindowFields &fields);

    void popUp(const QString &function, QMenu *menu);
    void addMember();
    void openRecord(const QString &function, const QString &mode);
    void refreshSelectedRow();
    void deleteMember();
    void dial(int column, const QString &kind);

    Choice m_area;
    Choice m_kind;
    Choice m_manager;
    Choice m_recommender;
    QLineEdit *m_quickText = nullptr;
    QComboBox *m_status = nullptr;
    QComboBox *m_birthday = nullptr;
    QComboBox *m_expiry = nullptr;
    QComboBox *m_contact = nullptr;
    QLineEdit *m_spent = nullptr;
    QLineEdit *m_points = nullptr;
    QLineEdit *m_balance = nullptr;
    DateRange m_range{QStringLiteral("DKaiShi"), QStringLiteral("DJieShu")};
    QTreeWidget *m_areas = nullptr;
    QMenu *m_contactMenu = nullptr;
    QMenu *m_smsMenu = nullptr;
};
