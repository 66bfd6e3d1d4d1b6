/*
 * Groups multi-row staff writes into one Posting together with their operation log entry.
 */
#include "staff_records.h"

#include "database.h"
#include "posting.h"
#include "shared_routines.h"

#include <QSqlQuery>

namespace StaffRecords {

bool write(const std::function<bool(QSqlQuery &)> &statements, const LogEntry &log)
{
    Posting posting;
    QSqlQuery query(posting.database());
    // The log entry is written only after every statement has succeeded, and the commit comes
    // last.
    return posting.isOpen() && statements(query)
           && TGGShiWu::SW_CaoZuoJiLu(posting, log.category, log.action, log.result, log.description) && posting.commit();
}

bool removeEach(const QString &table, const QString &keyColumn, const QList<qint64> &keys, const LogEntry &log)
{
    const QString statement = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, keyColumn);
    return write(
        [&](QSqlQuery &query) {
            // The same DELETE runs once per key and stops at the first failure; an empty key list
            // still writes the log entry and commits.
            for (const qint64 key : keys) {
                if (!Sql::exec(query, statement, {key}))
                    return false;
            }
            return true;
        },
        log);
}

bool removeLogEntries(const QList<qint64> &ids, const LogEntry &log)
{
    return removeEach(QStringLiteral("YGZL_YuanGongCaoZuoJiLu_SJB"), QStringLiteral("JL_ID"), ids, log);
}

} // namespace StaffRecords
