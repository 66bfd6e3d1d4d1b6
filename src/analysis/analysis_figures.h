#pragma once

#include "money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// Income and expense of one day or month of the company journal.
struct JournalFigures
{
    Money income;
    Money expense;
    Money profit() const { return income - expense; }
};

// One counted bar of a member chart.
struct CountFigure
{
    QString label;
    qint64 count = 0;
};

// An operator's own account and one day's income and expense per channel.
struct OperatorDay
{
    Money balance;                  // YG_YeWuJinE; 0 without an employee row
    bool everBooked = false;        // any employee journal row of the operator, any day
    QHash<QString, Money> income;   // by channel ("现金", "微信", ...)
    QHash<QString, Money> expense;
};

// The figures behind the analysis charts, each from one grouped query; the
// days, months and regions without rows are filled with zeros here. Nothing
// when the database failed.
namespace AnalysisFigures {

// A month as the journal writes it: "05".
QString monthText(int month);
// One entry per day of the month (29 for February 2024).
std::optional<QList<JournalFigures>> monthly(const QSqlDatabase &db, int year, int month);
// One entry per month, January first.
std::optional<QList<JournalFigures>> annual(const QSqlDatabase &db, int year);
// Members per entry of a shared list ("会员区域" by KH_QuYuID, "会员类别" by
// KH_LeiBieID) in the entries' key order; members matching no entry are left out.
std::optional<QList<CountFigure>> distribution(const QSqlDatabase &db, const QString &list, const QString &memberColumn);
// Members registered on each day from start to end, both included, labelled
// with the date text.
std::optional<QList<CountFigure>> growth(const QSqlDatabase &db, QDate start, QDate end);

// The operator's balance, whether any journal row is his, and the day's sums
// of his "收入" and "支出" rows per channel.
std::optional<OperatorDay> operatorDay(const QSqlDatabase &db, const QString &operatorId, const QString &day);

} // namespace AnalysisFigures
