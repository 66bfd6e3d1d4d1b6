/*
 * Writes table rows together with an operation log entry. insert, update and remove each build a
 * statement with bound values and pass it to write. write runs the statement on one Posting, adds
 * the log entry on the same posting, and commits only when both succeeded. nextIdentity reads the
 * next key value on the main connection, outside any posting.
 */
#include "record_writes.h"

#include "database.h"
#include "posting.h"
#include "shared_routines.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <functional>

namespace {

bool write(const std::function<bool(QSqlQuery &)> &statements, const LogEntry &log)
{
    Posting posting;
    if (!posting.isOpen())
        return false;
    QSqlQuery query(posting.database());
    if (!statements(query)) {
        // A statement that returned false without an SQL error, such as an update that changed no
        // row, still fails the posting with its own message.
        if (query.lastError().isValid())
            posting.fail(query.lastError());
        else
            posting.fail(QStringLiteral("no row written"));
        return false;
    }
    // The log entry is written on the same posting, and commit runs only if that write succeeded.
    return TGGShiWu::SW_CaoZuoJiLu(posting, log.category, log.action, log.result, log.description) && posting.commit();
}

} // namespace

namespace RecordWrites {

bool insert(const QString &table, const RecordValues &values, const LogEntry &log)
{
    QStringList columns;
    QVariantList bound;
    for (const auto &[column, value] : values) {
        columns << column;
        bound << value;
    }
    // Values {名称: "a", 电话: "1"} on table T give INSERT INTO T(名称,电话) VALUES(?,?), with "a" and "1"
    // bound in that order. Table and column names go into the text as given.
    const QString statement = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                                  .arg(table, columns.join(QLatin1Char(',')),
                                       QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    return write([&](QSqlQuery &query) { return Sql::exec(query, statement, bound); }, log);
}

bool update(const QString &table, const RecordValues &values, const QString &keyColumn, const QVariant &key,
            const LogEntry &log)
{
    QStringList assignments;
    QVariantList bound;
    for (const auto &[column, value] : values) {
        assignments << column + QStringLiteral(" = ?");
        bound << value;
    }
    // The key is bound last, matching the WHERE placeholder that follows all the SET ones.
    bound << key;
    const QString statement =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, assignments.join(QLatin1Char(',')), keyColumn);
    // Exactly one row must change; none or several fail the write.
    return write([&](QSqlQuery &query) { return Sql::exec(query, statement, bound) && query.numRowsAffected() == 1; },
                 log);
}

bool remove(const QList<QPair<QString, QString>> &tablesAndKeyColumns, const QVariant &key, const LogEntry &log)
{
    return write(
        [&](QSqlQuery &query) {
            for (const auto &[table, column] : tablesAndKeyColumns) {
                // Tables lose the key's rows in list order, and the first failing statement stops
                // the rest; deleting no row is not a failure.
                if (!Sql::exec(query, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, column), {key}))
                    return false;
            }
            return true;
        },
        log);
}

std::optional<qint64> nextIdentity(const QString &table, const QString &identityColumn)
{
    QSqlQuery query(TTData::instance().Adata());
    const QString statement = QStringLiteral("SELECT %1 FROM %2 ORDER BY %1 DESC").arg(identityColumn, table)
                              + TTData::instance().dialect().limit(1);
    if (!Sql::exec(query, statement))
        return std::nullopt;
    // An empty table gives 1; a highest value of 41 gives 42.
    return query.next() ? query.value(0).toLongLong() + 1 : 1;
}

} // namespace RecordWrites
