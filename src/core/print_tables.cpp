/*
 * Reads the local print tables into memory. The field lists name every column, selectAll builds a
 * query over them in that order, and rowOf pairs each result column with the name at the same
 * position. PrintData::load therefore gets one map for the header row and one map per line. The
 * lists must match the tables, since a name the table lacks fails the query.
 */
#include "print_tables.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace PrintTables {

QString contentField(int number)
{
    // For example, 3 gives "内容3".
    return QStringLiteral("内容%1").arg(number);
}

QStringList contentFields()
{
    QStringList fields;
    for (int number = 1; number <= ContentCount; ++number)
        fields << contentField(number);
    return fields;
}

QStringList headerFields()
{
    // Fourteen fixed fields come first, then the fourteen content fields: 28 names in all.
    return QStringList{QStringLiteral("模块名称"), QStringLiteral("总标题名称"), QStringLiteral("子标题名称"),
                       QStringLiteral("编号"),     QStringLiteral("操作员"),     QStringLiteral("时间"),
                       QStringLiteral("名称"),     QStringLiteral("电话"),       QStringLiteral("传真"),
                       QStringLiteral("联系人"),   QStringLiteral("QQ"),         QStringLiteral("电子信箱"),
                       QStringLiteral("地址"),     QStringLiteral("说明")}
           + contentFields();
}

QStringList lineFields()
{
    return contentFields();
}

} // namespace PrintTables

namespace {

QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString selectAll(const QString &table, const QStringList &fields)
{
    QStringList columns;
    for (const QString &field : fields)
        columns << quoted(field);
    // Fields a and b of table T give SELECT "a","b" FROM "T" ORDER BY "ID", so lines come back in
    // key order.
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY \"ID\"").arg(columns.join(QLatin1Char(',')), quoted(table));
}

QHash<QString, QString> rowOf(const QSqlQuery &query, const QStringList &fields)
{
    QHash<QString, QString> row;
    // Result column i holds fields[i] only because selectAll listed this same list in the same
    // order.
    for (int i = 0; i < fields.size(); ++i)
        row.insert(fields.at(i), query.value(i).toString());
    return row;
}

} // namespace

std::optional<PrintData> PrintData::load(const QSqlDatabase &db, QString *error)
{
    QSqlDatabase connection = db;
    // The copy uses the same connection: one already open is reused, and a closed one is opened
    // here.
    if (!connection.isOpen() && !connection.open()) {
        if (error)
            *error = connection.lastError().text();
        return std::nullopt;
    }
    const QStringList headerFields = PrintTables::headerFields();
    const QStringList lineFields = PrintTables::lineFields();
    QSqlQuery query(connection);
    PrintData data;
    if (!query.exec(selectAll(PrintTables::HeaderTable, headerFields))) {
        if (error)
            *error = query.lastError().text();
        return std::nullopt;
    }
    // Only the first header row is read; with no row the header stays empty and load still
    // succeeds.
    if (query.next())
        data.header = rowOf(query, headerFields);
    if (!query.exec(selectAll(PrintTables::LinesTable, lineFields))) {
        if (error)
            *error = query.lastError().text();
        return std::nullopt;
    }
    while (query.next())
        data.lines << rowOf(query, lineFields);
    return data;
}
