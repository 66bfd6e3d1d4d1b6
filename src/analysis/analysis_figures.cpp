/*
 * Reads the chart figures from the company journal, the employee tables and the member table, with
 * one grouped query per figure set and all values bound through Sql::exec. journalSums serves both
 * monthly and annual, spreading rows into a fixed list of slots by a day or month column.
 * distribution, growth and operatorDay each build their own list or record. A failed query gives
 * nullopt, and slots without rows keep zero sums.
 */
#include "analysis_figures.h"

#include "database.h"
#include "sql_dialect.h"
#include "text_formats.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Only rows of these two categories are summed; they are bound as the last two parameters.
const QString Income = QStringLiteral("收入");
const QString Expense = QStringLiteral("支出");

// Sums income and expense grouped by one text column holding a 1-based number
// ("05" or "5"), into as many slotCount as the period holds.
std::optional<QList<JournalFigures>> journalSums(const QSqlDatabase &db, const QString &groupColumn,
                                                 const QString &condition, const QVariantList &values, int slotCount)
{
    QSqlQuery query(db);
    const QString statement =
        QStringLiteral("SELECT %1,LS_LeiBie,SUM(LS_ShouRuJinE),SUM(LS_ZhiChuJine) FROM XTWH_GongSiLiuShuiXiangXi_SJB "
                       "WHERE %2 AND LS_LeiBie IN (?,?) GROUP BY %1,LS_LeiBie")
            .arg(groupColumn, condition);
    // The caller's condition values fill the WHERE placeholders first, and Income and Expense then
    // fill IN (?,?), matching the order in the statement text.
    if (!Sql::exec(query, statement, values + QVariantList{Income, Expense}))
        return std::nullopt;
    // Sized up front, so days or months without rows stay at zero.
    QList<JournalFigures> figures(slotCount);
    while (query.next()) {
        // "05" or "5" gives 5 and therefore slot 4; text that is not a number gives 0, so slot -1,
        // and is skipped, as are numbers past slotCount.
        const int slot = query.value(0).toString().trimmed().toInt() - 1;
        if (slot < 0 || slot >= slotCount)
            continue;
        const bool income = query.value(1).toString() == Income;
        // Income rows take the income sum column and expense rows the expense column; a sum that
        // does not read as Money counts as Money().
        const Money sum = Money::fromSql(query.value(income ? 2 : 3)).value_or(Money());
        (income ? figures[slot].income : figures[slot].expense) += sum;
    }
    return figures;
}

} // namespace

namespace AnalysisFigures {

QString monthText(int month)
{
    // 5 gives "05"; 12 gives "12".
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

std::optional<QList<JournalFigures>> monthly(const QSqlDatabase &db, int year, int month)
{
    // One slot per day of the month, e.g. 29 for February 2024; the year and the zero-padded month
    // are bound as text.
    const int days = QDate(year, month, 1).daysInMonth();
    return journalSums(db, QStringLiteral("LS_LRiQi"), QStringLiteral("LS_NianFen = ? AND LS_YueDu = ?"),
                       {QString::number(year), monthText(month)}, days);
}

std::optional<QList<JournalFigures>> annual(const QSqlDatabase &db, int year)
{
    // LS_YueDu "01" to "12" fills slots 0 to 11.
    return journalSums(db, QStringLiteral("LS_YueDu"), QStringLiteral("LS_NianFen = ?"), {QString::number(year)}, 12);
}

std::optional<QList<CountFigure>> distribution(const QSqlDatabase &db, const QString &list, const QString &memberColumn)
{
    QSqlQuery query(db);
    // Members are grouped by their key first, then the few groups joined to
    // the entries: joining every member row to the entries first costs SQLite
    // an order of magnitude more.
    const QString join = SqlDialect::of(db).textIdEquals(QStringLiteral("m.MemberKey"), QStringLiteral("g.ID"));
    // The LEFT JOIN keeps entries that have no members, and COALESCE turns their missing count
    // into 0; memberColumn is placed into the statement text rather than bound.
    const QString statement =
        QStringLiteral("SELECT g.ID,g.LB_MingCheng,COALESCE(m.Members,0) FROM GG_GongGongShuXing_SJB g "
                       "LEFT JOIN (SELECT %2 AS MemberKey,COUNT(KH_ID) AS Members FROM KHZL_KeHuZiLiaoXiangXi_SJB "
                       "GROUP BY %2) m ON %1 WHERE g.LB_LeiBieID = ? ORDER BY g.ID")
            .arg(join, memberColumn);
    if (!Sql::exec(query, statement, {list}))
        return std::nullopt;
    QList<CountFigure> figures;
    while (query.next())
        figures.append({query.value(1).toString(), query.value(2).toLongLong()});
    return figures;
}

std::optional<QList<CountFigure>> growth(const QSqlDatabase &db, QDate start, QDate end)
{
    QSqlQuery query(db);
    if (!Sql::exec(query,
                   QStringLiteral("SELECT KH_RiQi,COUNT(KH_ID) FROM KHZL_KeHuZiLiaoXiangXi_SJB "
                                  "WHERE KH_RiQi >= ? AND KH_RiQi <= ? GROUP BY KH_RiQi"),
                   {TextFormats::dateText(start), TextFormats::dateText(end)}))
        return std::nullopt;
    // Keyed by the same dateText used for the labels below, so each row lands on its day.
    QHash<QString, qint64> counts;
    while (query.next())
        counts[query.value(0).toString()] = query.value(1).toLongLong();
    QList<CountFigure> figures;
    // Every day from start to end gets an entry, with zero where no row matched; a start after the
    // end gives an empty list.
    for (QDate day = start; day <= end; day = day.addDays(1)) {
        const QString text = TextFormats::dateText(day);
        figures.append({text, counts.value(text)});
    }
    return figures;
}

std::optional<OperatorDay> operatorDay(const QSqlDatabase &db, const QString &operatorId, const QString &day)
{
    const SqlDialect dialect = SqlDialect::of(db);
    OperatorDay figures;
    QSqlQuery query(db);
    // Only the first matching row is read.
    if (!Sql::exec(query,
                   QStringLiteral("SELECT YG_YeWuJinE FROM YGZL_YuanGongJibenXinXi_SJB WHERE YG_YuanGongID = ?")
                       + dialect.limit(1),
                   {operatorId}))
        return std::nullopt;
    // Without an employee row, the balance stays at Money().
    if (query.next())
        figures.balance = Money::fromSql(query.value(0)).value_or(Money());
    if (!Sql::exec(query, QStringLiteral("SELECT SH_ID FROM YGZL_YuanGongShouZhi_SJB WHERE SH_YuanGongID = ?")
                              + dialect.limit(1),
                   {operatorId}))
        return std::nullopt;
    // A single row of the operator, on any day, is enough.
    figures.everBooked = query.next();
    if (!Sql::exec(query,
                   QStringLiteral("SELECT SH_LeiBie,SH_JieSuanFangShi,SUM(SH_ShouRuJinE),SUM(SH_ZhiChuJinE) "
                                  "FROM YGZL_YuanGongShouZhi_SJB WHERE SH_YuanGongID = ? AND SH_RiQi = ? "
                                  "AND SH_LeiBie IN (?,?) GROUP BY SH_LeiBie,SH_JieSuanFangShi"),
                   {operatorId, day, Income, Expense}))
        return std::nullopt;
    while (query.next()) {
        const bool income = query.value(0).toString() == Income;
        const Money sum = Money::fromSql(query.value(income ? 2 : 3)).value_or(Money());
        (income ? figures.income : figures.expense)[query.value(1).toString()] += sum;
    }
    return figures;
}

} // namespace AnalysisFigures
