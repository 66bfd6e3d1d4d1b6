/*
 * Builds partner numbers and the SQL pieces the partner list reads, and asks the database whether
 * reconciliation rows name a partner number.
 */
#include "partner_records.h"

#include "database.h"
#include "record_writes.h"

#include <QSqlQuery>

namespace {

// Runs the statement with a one-row limit and value bound to its parameter. Returns true if a row
// comes back and nothing if the query fails.
std::optional<bool> anyRow(const QString &statement, const QString &value)
{
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query, statement + TTData::instance().dialect().limit(1), {value}))
        return std::nullopt;
    return query.next();
}

} // namespace

namespace PartnerRecords {

QString numberFor(qint64 number)
{
    // Padded with '0' to width five: 42 gives DW00042, while 123456 stays DW123456.
    return QStringLiteral("DW%1").arg(number, 5, 10, QLatin1Char('0'));
}

QString listFrom()
{
    // The LEFT JOIN keeps partners with no matching category row in the list.
    return Table + QStringLiteral(" LEFT JOIN GG_GongGongShuXing_SJB ON ")
           + TTData::instance().dialect().textIdEquals(QStringLiteral("WLDW_WangLaiDanWeiXianXi_SJB.DW_LeiBieID"),
                                                       QStringLiteral("GG_GongGongShuXing_SJB.ID"));
}

QString listRowStatement()
{
    return QStringLiteral("SELECT ") + ListFields + QStringLiteral(" FROM ") + listFrom()
           + QStringLiteral(" WHERE DW_DanWeiID = ?");
}

std::optional<QString> nextNumber()
{
    const std::optional<qint64> next = RecordWrites::nextIdentity(Table, QStringLiteral("DW_ID"));
    return next ? std::optional(numberFor(*next)) : std::nullopt;
}

std::optional<bool> hasReconciliation(const QString &number)
{
    return anyRow(QStringLiteral("SELECT YW_ID FROM YWGL_YeWuDuiZhang_SJB WHERE YW_LeiXing = ?"), number);
}

} // namespace PartnerRecords
