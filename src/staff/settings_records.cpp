/*
 * Reads and writes the first row of two settings tables: the company table through Adata and the
 * options table through Bdata. firstRow runs one query and keeps only its first result.
 * writeFirstRow looks up the first row's id inside a Posting, either updates that row or inserts
 * one, then adds the optional log entry and commits.
 */
#include "settings_records.h"

#include "database.h"
#include "posting.h"
#include "shared_routines.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

const QString Company = QStringLiteral("XTWH_GongSiJiBenXinXi_SJB");
const QString Options = QStringLiteral("QH_XiTongPeiZhi_SJB");

std::optional<QSqlRecord> firstRow(const QSqlDatabase &db, const QString &statement)
{
    QSqlQuery query(db);
    if (!Sql::exec(query, statement))
        return std::nullopt;
    // nullopt means the query failed; an empty record means it ran but returned no rows.
    return query.next() ? query.record() : QSqlRecord();
}

// Updates the table's first row, or adds one when there is none, in one
// transaction with the log entry when there is one.
bool writeFirstRow(const QSqlDatabase &db, const QString &table, const QString &idColumn, const RecordValues &values,
                   const std::optional<LogEntry> &log)
{
    Posting posting(db);
    QSqlQuery query(posting.database());
    if (!posting.isOpen()
        || !Sql::exec(query, QStringLiteral("SELECT %2 FROM %1 ORDER BY %2 LIMIT 1").arg(table, idColumn)))
        return false;
    QStringList columns;
    QVariantList bound;
    for (const auto &[column, value] : values) {
        columns << column;
        bound << value;
    }
    QString statement = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                            .arg(table, columns.join(QLatin1Char(',')),
                                 QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    // When a row exists, the insert becomes an update keyed by its id, which is bound last. For
    // example, the columns C_BiaoTi, C_PeiZhi1 and I_ShuLiang give SET C_BiaoTi = ?, C_PeiZhi1 =
    // ?, I_ShuLiang = ? WHERE ID = ?.
    if (query.next()) {
        statement = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                        .arg(table, columns.join(QStringLiteral(" = ?, ")), idColumn);
        bound << query.value(0);
    }
    // Each step runs only when the one before it succeeded, so a failed write adds no log entry
    // and skips the commit.
    return Sql::exec(query, statement, bound)
           && (!log || TGGShiWu::SW_CaoZuoJiLu(posting, log->category, log->action, log->result, log->description))
           && posting.commit();
}

} // namespace

namespace SettingsRecords {

std::optional<QSqlRecord> company()
{
    return firstRow(TTData::instance().Adata(), QStringLiteral("SELECT * FROM ") + Company + QStringLiteral(" ORDER BY GS_ID LIMIT 1"));
}

// Only the given columns are written: the balances stay as they are,
// whatever postings other workstations made meanwhile.
bool writeCompany(const RecordValues &values, const LogEntry &log)
{
    return writeFirstRow(TTData::instance().Adata(), Company, QStringLiteral("GS_ID"), values, log);
}

std::optional<QSqlRecord> options()
{
    // The three columns are selected in the order load reads them back by index: title, colouring,
    // rows per page.
    return firstRow(TTData::instance().Bdata(), QStringLiteral("SELECT C_BiaoTi,C_PeiZhi1,I_ShuLiang FROM ") + Options
                                                    + QStringLiteral(" ORDER BY ID LIMIT 1"));
}

bool writeOptions(const RecordValues &values)
{
    return writeFirstRow(TTData::instance().Bdata(), Options, QStringLiteral("ID"), values, std::nullopt);
}

} // namespace SettingsRecords
