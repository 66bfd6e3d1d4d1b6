/*
 * Runs the SQL behind the call records window. The Filter builders return a condition with ?
 * placeholders plus the values to bind, which the window passes to its search. read and handle
 * look up one record by LD_ID, and handle updates its handling columns through LoggedWrite so the
 * change is logged under the window's name. remove deletes several records and writes one log
 * entry inside a single Posting, and findMember maps a phone number to one matching member's
 * number.
 */
#include "call_record_queries.h"

#include "database.h"
#include "logged_write.h"
#include "posting.h"
#include "shared_routines.h"
#include "text_formats.h"

#include <QSqlQuery>

namespace {

// The dialect's one-row limit clause, appended after each WHERE condition.
QString limitOne()
{
    return TTData::instance().dialect().limit(1);
}

// The record, looked up by its ID, still exists.
bool exists(qint64 id)
{
    QSqlQuery query(TTData::instance().Adata());
    // Only whether a row comes back matters; the selected columns are never read.
    return Sql::exec(query,
                     QStringLiteral("SELECT LD_ChuLiFangShi,LD_ChuLiShuoMing,LD_ChuLiShjJian FROM ")
                         + CallRecordQueries::Table + QStringLiteral(" WHERE LD_ID = ?") + limitOne(),
                     {id})
           && query.next();
}

} // namespace

namespace CallRecordQueries {

Filter betweenDays(const QString &start, const QString &end)
{
    return {QStringLiteral("LD_RiQi >= ? AND LD_RiQi <= ?"), {start, end}};
}

Filter onDay(const QString &day)
{
    return {QStringLiteral("LD_RiQi = ?"), {day}};
}

Filter numberContains(const QString &text)
{
    // The column condition comes from the dialect, and the typed text becomes its contains
    // pattern.
    return {TTData::instance().dialect().containsCondition(QStringLiteral("LD_LaiDianHaoMa")),
            {SqlDialect::containsPattern(text)}};
}

Filter ofKind(const QString &kind)
{
    return {QStringLiteral("LD_DianHuaLeiXing = ?"), {kind}};
}

Filter ofImportance(const QString &importance)
{
    return {QStringLiteral("LD_ZhongYaoDengJi = ?"), {importance}};
}

bool read(qint64 id, QSqlRecord &record)
{
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query, QStringLiteral("SELECT * FROM ") + Table + QStringLiteral(" WHERE LD_ID = ?") + limitOne(),
                   {id}))
        return false;
    // No matching row still counts as success, with an empty record.
    record = query.next() ? query.record() : QSqlRecord();
    return true;
}

Handling handle(qint64 id, const QString &handling, const QString &note, const QString &number)
{
    // A record that is already gone gives NotFound before anything is written. The handled time is
    // TextFormats::now at the moment of the update.
    if (!exists(id))
        return Handling::NotFound;
    const bool stored = LoggedWrite::run(
        QStringLiteral("UPDATE ") + Table
            + QStringLiteral(" SET LD_ChuLiFangShi = ?, LD_ChuLiShuoMing = ?, LD_ChuLiShjJian = ? WHERE LD_ID = ?"),
        {handling, note, TextFormats::now(), id},
        {WindowName, QStringLiteral("处理通话记录"), QStringLiteral("处理成功"), QStringLiteral("处理号：") + number});
    return stored ? Handling::Stored : Handling::Failed;
}

bool remove(const QList<qint64> &ids)
{
    Posting posting;
    // Each delete runs only while everything before it succeeded; the first failure skips the
    // remaining deletes, the log entry and the commit. An empty id list deletes nothing but still
    // writes the log entry and commits.
    bool ok = posting.isOpen();
    QSqlQuery query(posting.database());
    for (const qint64 id : ids)
        ok = ok && Sql::exec(query, QStringLiteral("DELETE FROM ") + Table + QStringLiteral(" WHERE LD_ID = ?"), {id});
    return ok
           && TGGShiWu::SW_CaoZuoJiLu(posting, WindowName, QStringLiteral("批量删除通话记录"),
                                      QStringLiteral("删除成功"), QStringLiteral("批量通话记录"))
           && posting.commit();
}

bool findMember(const QString &telephone, Member &member)
{
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query,
                   QStringLiteral("SELECT KH_BianHao FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE KH_DianHua = ? "
                                  "OR KH_ShouJi = ? OR KH_ChuanZhen = ?")
                       + limitOne(),
                   {telephone, telephone, telephone}))
        return false;
    // member is reset before the row is read, so a successful query with no match leaves found
    // false; when several members match, the limit keeps one.
    member = {};
    if (query.next())
        member = {true, query.value(0).toString().trimmed()};
    return true;
}

} // namespace CallRecordQueries
