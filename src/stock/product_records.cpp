/*
 * Reads the product table for the product and stock windows. Each query runs on the shared
 * connection through Sql::exec, and a failed statement becomes an empty outer optional, so callers
 * can tell an unreadable table apart from a missing row or a missing picture.
 */
#include "product_records.h"

#include "database.h"
#include "record_writes.h"

#include <QSqlQuery>

namespace ProductRecords {

QString codeFor(qint64 number)
{
    // The width of five is a minimum, not a cap: 42 gives "CP00042" and 123456 gives "CP123456".
    return QStringLiteral("CP%1").arg(number, 5, 10, QLatin1Char('0'));
}

QString listRowStatement()
{
    return QStringLiteral("SELECT ") + ListFields + QStringLiteral(" FROM ") + Table + QStringLiteral(" WHERE CP_BianHao = ?");
}

std::optional<QString> nextCode()
{
    const std::optional<qint64> next = RecordWrites::nextIdentity(Table, QStringLiteral("CP_ID"));
    return next ? std::optional(codeFor(*next)) : std::nullopt;
}

std::optional<bool> scaleItemTaken(int item, const QString &code)
{
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query, QStringLiteral("SELECT 1 FROM ") + Table + QStringLiteral(" WHERE CP_ChengMa=? AND CP_BianHao<>?"),
                   {item, code.trimmed()}))
        return std::nullopt;
    return query.next();
}

std::optional<std::optional<QByteArray>> mainPicture(const QString &code)
{
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query, QStringLiteral("SELECT CP_ZhuTu FROM ") + Table + QStringLiteral(" WHERE CP_BianHao = ?")
                              + TTData::instance().dialect().limit(1),
                   {code}))
        return std::nullopt;
    if (!query.next())
        return std::optional<QByteArray>();
    // A product whose picture column is null yields an empty array, still wrapped as found.
    return query.value(0).isNull() ? QByteArray() : query.value(0).toByteArray();
}

} // namespace ProductRecords
