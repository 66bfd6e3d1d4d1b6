#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// What a printing window supplies for one print. preparePrint adds the rest
// of the header row: "青禾打印模板", the company's short name as main title,
// the operator, the time and the company's name, telephone, fax, contact, QQ,
// e-mail, address and description.
struct PrintSheet
{
    QString subtitle;                // 子标题名称
    QString number;                  // 编号; empty: a stamp of the current time
    std::optional<QString> remark;   // 说明; nothing: the company's description
    QMap<int, QString> contents;     // header 内容n by n (1 to 14); the others keep their text
    QList<QStringList> lines;        // the lines, 内容1 onwards (at most 14 values each)
    bool keepLines = false;          // leave the lines of the last print in place
};

// Fills the header row and replaces the lines of the local print tables in one
// step. Returns the print number, or nothing when a step failed.
std::optional<QString> preparePrint(const PrintSheet &sheet, QString *error = nullptr);

// The print of checked rows: preparePrint, then the print window with function
// "001", the template, title "您好", the prompt and the print number as data 1.
// False when either failed; the caller then shows "#008".
bool printSheet(const PrintSheet &sheet, const QString &MoBan, const QString &TiShi);
