/*
 * Reads and writes the custom names kept in the shared custom-information table, all under the one
 * category value Kind. Queries run through Sql::exec on TTData's Adata connection, and writes go
 * through RecordWrites with a log entry. Reads return no value when the query fails, so callers
 * can tell a failure from an empty result.
 */
#include "custom_name_records.h"

#include "database.h"

#include <QSqlQuery>

namespace {

const QString Table = QStringLiteral("GG_GongGongZiDingXinXi_SJB");
const QString Kind = QStringLiteral("自定名称");

// The condition is appended after the category filter, and the parameters are bound in order, Kind
// first and then value. The result tells whether at least one row matched, or is empty when the
// query failed.
std::optional<bool> anyRow(const QString &condition, const QVariant &value)
{
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query, QStringLiteral("SELECT ZD_ID FROM GG_GongGongZiDingXinXi_SJB WHERE ZD_LeiBieID = ? AND ") + condition,
                   {Kind, value}))
        return std::nullopt;
    return query.next();
}

} // namespace

namespace CustomNameRecords {

std::optional<QList<Name>> all()
{
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query,
                   QStringLiteral("SELECT ZD_ID,ZD_MingCheng FROM GG_GongGongZiDingXinXi_SJB WHERE ZD_LeiBieID = ? "
                                  "ORDER BY ZD_ID"),
                   {Kind}))
        return std::nullopt;
    QList<Name> names;
    while (query.next())
        names.append({query.value(0).toString(), query.value(1).toString()});
    return names;
}

std::optional<bool> nameTaken(const QString &name)
{
    // Only the stored side is trimmed here; the window passes the name it has already trimmed.
    return anyRow(QStringLiteral("TRIM(ZD_MingCheng) = ?"), name);
}

std::optional<bool> exists(qint64 id)
{
    return anyRow(QStringLiteral("ZD_ID = ?"), id);
}

bool add(const QString &name, const LogEntry &log)
{
    return RecordWrites::insert(Table, {{QStringLiteral("ZD_LeiBieID"), Kind}, {QStringLiteral("ZD_MingCheng"), name}},
                                log);
}

bool rename(qint64 id, const QString &name, const LogEntry &log)
{
    return RecordWrites::update(Table, {{QStringLiteral("ZD_MingCheng"), name}}, QStringLiteral("ZD_ID"), id, log);
}

bool remove(qint64 id, const LogEntry &log)
{
    // The remove call takes a list of table and key-column pairs; here it holds just this table.
    return RecordWrites::remove({{Table, QStringLiteral("ZD_ID")}}, id, log);
}

} // namespace CustomNameRecords
