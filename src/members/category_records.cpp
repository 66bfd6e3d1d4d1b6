/*
 * Reads and writes category rows in GG_GongGongShuXing_SJB on Adata. Every write goes through
 * RecordWrites with the caller's LogEntry.
 */
#include "category_records.h"

#include "database.h"

#include <QSqlQuery>

namespace {

const QString Table = QStringLiteral("GG_GongGongShuXing_SJB");

} // namespace

namespace CategoryRecords {

std::optional<Category> read(qint64 id)
{
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query, QStringLiteral("SELECT PID, LB_MingCheng, LB_BeiZhu FROM GG_GongGongShuXing_SJB WHERE ID = ?"),
                   {id}))
        return std::nullopt;
    // A missing row gives a Category with found false, telling it apart from a read failure.
    if (!query.next())
        return Category{};
    return Category{true, query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString()};
}

bool add(qint64 parent, const QString &kind, const QString &name, const QString &remark, const LogEntry &log)
{
    // LB_LeiBieID keeps rows of every kind apart in the one table.
    return RecordWrites::insert(Table,
                                {{QStringLiteral("PID"), parent},
                                 {QStringLiteral("LB_LeiBieID"), kind},
                                 {QStringLiteral("LB_MingCheng"), name},
                                 {QStringLiteral("LB_BeiZhu"), remark}},
                                log);
}

bool change(qint64 id, const QString &name, const QString &remark, const LogEntry &log)
{
    return RecordWrites::update(Table, {{QStringLiteral("LB_MingCheng"), name}, {QStringLiteral("LB_BeiZhu"), remark}},
                                QStringLiteral("ID"), id, log);
}

bool remove(qint64 id, const LogEntry &log)
{
    // Deletes by ID from this table only; children are not touched here.
    return RecordWrites::remove({{Table, QStringLiteral("ID")}}, id, log);
}

} // namespace CategoryRecords
