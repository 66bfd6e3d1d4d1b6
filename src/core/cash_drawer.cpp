/*
 * Logs each drawer opening as a row committed in its own posting, then queues a pulse through the
 * shared ReceiptPrinter. The pulse's later outcome callback updates that row. A row starts as
 * Waiting and becomes Sent, or FailedPrefix plus the reason. open decides whether a failed log
 * still pulses. count and openers read the log back.
 */
#include "cash_drawer.h"

#include "app_settings.h"
#include "database.h"
#include "posting.h"
#include "receipt_printer.h"
#include "text_formats.h"

#include <QSqlError>
#include <QSqlQuery>

namespace CashDrawer {

namespace {

const QString Table = QStringLiteral("XSYW_QianXiangJiLu_SJB");

// The row is committed before the pulse is queued, and RETURNING supplies the id the callback
// later updates. On failure, the posting's error is preferred, then the query's error, then a
// fixed text, so failure is never left blank. QJ_RiQi gets the first ten characters of the same
// timestamp.
std::optional<qint64> writeRow(const QSqlDatabase &db, const Opening &opening, QString *failure)
{
    Posting posting(db);
    QSqlQuery query(posting.database());
    const QString now = TextFormats::now();
    const bool written = posting.isOpen()
                         && Sql::exec(query,
                                      QStringLiteral("INSERT INTO XSYW_QianXiangJiLu_SJB(QJ_ShiJian,QJ_RiQi,QJ_YuanGongID,"
                                                     "QJ_ShouYinTai,QJ_FangShi,QJ_YuanYin,QJ_DanHao,QJ_JieGuo) "
                                                     "VALUES(?,?,?,?,?,?,?,?) RETURNING QJ_ID"),
                                      {now, now.left(10), opening.operatorId, opening.till,
                                       opening.way == Way::Automatic ? Automatic : Manual, opening.reason,
                                       opening.number, Waiting})
                         && query.next();
    // id stays 0 when nothing was written. It reaches the caller only when the commit also
    // succeeds.
    const qint64 id = written ? query.value(0).toLongLong() : 0;
    query.finish();
    if (written && posting.commit())
        return id;
    *failure = posting.error().isEmpty() ? query.lastError().text() : posting.error();
    if (failure->trimmed().isEmpty())
        *failure = QStringLiteral("数据库写入失败");
    return std::nullopt;
}

// The pulse's outcome becomes the row's result. The connection is looked up
// by name when the outcome arrives: the window that opened the drawer may be gone.
void recordResult(const QString &connection, std::optional<qint64> row, const ReceiptPrinter::Outcome &outcome)
{
    // The failure notice is shown even when there is no row or the connection is closed, since it
    // does not depend on the log.
    if (!outcome.sent)
        ReceiptPrinter::instance().announce(QStringLiteral("钱箱未打开：") + outcome.reason);
    // Passing false fetches the registered connection without opening it. A closed or removed
    // connection skips the update.
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!row || !db.isOpen())
        return;
    Posting posting(db);
    posting.run(QStringLiteral("UPDATE XSYW_QianXiangJiLu_SJB SET QJ_JieGuo=? WHERE QJ_ID=?"),
                {outcome.sent ? Sent : FailedPrefix + outcome.reason, *row});
    // A failed commit is rolled back so the posting does not stay open.
    if (!posting.commit())
        posting.rollback();
}

} // namespace

Opening afterPosting(const QString &operatorId, const QString &reason, const QString &number)
{
    // The till name is read from this workstation's settings at the time of the call.
    return {operatorId, AppSettings::tillName(), Way::Automatic, reason, number};
}

bool isSet()
{
    return TillDevices::load().drawerSet();
}

Opened open(const QSqlDatabase &db, const Opening &opening, const TillDevices &devices)
{
    Opened opened;
    // Returning the default Opened (pulsed false, logFailure empty) is how callers see that no
    // drawer is configured, as distinct from a failed log.
    if (!devices.drawerSet())
        return opened;
    const std::optional<qint64> row = writeRow(db, opening, &opened.logFailure);
    // A manual opening needs its log: with no row it returns with logFailure set and pulsed false.
    // An automatic opening announces the missing record and pulses anyway.
    if (!row && opening.way == Way::Manual)
        return opened;
    if (!row)
        ReceiptPrinter::instance().announce(QStringLiteral("钱箱已打开，但钱箱记录未写入：") + opened.logFailure);
    // Only the connection name and row id are captured, not the database handle, so the callback
    // still works after the caller and its handle are gone.
    const QString connection = db.connectionName();
    ReceiptPrinter::instance().pulse(
        QStringLiteral("钱箱"), [connection, row](const ReceiptPrinter::Outcome &outcome) { recordResult(connection, row, outcome); },
        devices);
    opened.pulsed = true;
    return opened;
}

QString withoutDocumentCondition()
{
    return QStringLiteral("COALESCE(QJ_DanHao,'')=''");
}

std::optional<Counts> count(const QSqlDatabase &db, const QString &condition, const QVariantList &values)
{
    // An empty condition counts every row. The values bind only to placeholders in condition,
    // since the withoutDocument expression and the table name contain none.
    const QString where = condition.isEmpty() ? QStringLiteral("1=1") : condition;
    QSqlQuery query(db);
    if (!Sql::exec(query,
                   QStringLiteral("SELECT COUNT(*), COALESCE(SUM(CASE WHEN %1 THEN 1 ELSE 0 END),0) FROM %2 WHERE %3")
                       .arg(withoutDocumentCondition(), Table, where),
                   values)
        || !query.next())
        return std::nullopt;
    return Counts{query.value(0).toLongLong(), query.value(1).toLongLong()};
}

std::optional<QList<std::pair<QString, QString>>> openers(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    // LEFT JOIN keeps openers whose employee row is gone, with an empty name. DISTINCT yields one
    // pair per id and name.
    if (!Sql::exec(query, QStringLiteral("SELECT DISTINCT QJ_YuanGongID, YG_XingMing FROM XSYW_QianXiangJiLu_SJB "
                                         "LEFT JOIN YGZL_YuanGongJibenXinXi_SJB ON QJ_YuanGongID=YG_YuanGongID "
                                         "ORDER BY QJ_YuanGongID")))
        return std::nullopt;
    QList<std::pair<QString, QString>> found;
    while (query.next())
        found << std::pair{query.value(0).toString(), query.value(1).toString()};
    return found;
}

} // namespace CashDrawer
