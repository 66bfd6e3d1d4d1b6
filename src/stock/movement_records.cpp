#include "movement_records.h"

#include "database.h"

#include <QSqlQuery>

namespace MovementRecords {

std::optional<QList<MovementLine>> lines(const QString &number)
{
    QSqlQuery query(TTData::instance().Adata());
    if (!Sql::exec(query,
                   QStringLiteral("SELECT XX_BianHaoID,CP_MingCheng,CP_GuiGe,CP_DanWei,XX_ShuLiang,XX_DanJia,XX_HeJi,"
                                  "XX_ShuoMing FROM XSYW_ChanPinKuCunBianDingXiangXi_SJB LEFT JOIN "
                                  "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB ON "
                                  "XSYW_ChanPinKuCunBianDingXiangXi_SJB.XX_BianHaoID="
                                  "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB.CP_BianHao WHERE XX_DanHao=? ORDER BY XX_ID"),
                   {number}))
        return std::nullopt;
    const auto money = [&query](int column) { return Money::fromSql(query.value(column)).value_or(Money()); };
    QList<MovementLine> lines;
    while (query.next())
        lines.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                      query.value(3).toString(), money(4), money(5), money(6), query.value(7).toString()});
    return lines;
}

} // namespace MovementRecords
