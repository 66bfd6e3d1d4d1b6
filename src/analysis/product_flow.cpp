/*
 * Rebuilds one operator's rows of the scratch table GG_GongGongTongJiLinShi_SJB inside one
 * Posting. The old rows are deleted, and one row per product is inserted from a left join of the
 * product table with per-product sums of the matching statistics rows. The action is then logged
 * and the posting committed. documentTypes gives the statistics types a direction sums, and
 * collect reports Collected, NoProducts or Failed.
 */
#include "product_flow.h"

#include "database.h"
#include "posting.h"
#include "shared_routines.h"

namespace ProductFlow {

QStringList documentTypes(Direction direction)
{
    if (direction == Direction::In)
        return {QStringLiteral("入库")};
    return {QStringLiteral("销售"), QStringLiteral("出库")};
}

Collection collect(const QSqlDatabase &db, const QString &operatorId, Direction direction, const QString &start,
                   const QString &end)
{
    Posting posting(db);
    if (!posting.isOpen())
        return Collection::Failed;
    const QStringList types = documentTypes(direction);
    // One placeholder per document type: Out gives "?,?". The values then run operatorId, 销售, 出库,
    // start, end, the order in which the placeholders appear in the statement.
    QStringList marks(types.size(), QStringLiteral("?"));
    QVariantList values = {operatorId};
    for (const QString &type : types)
        values << type;
    values << start << end;
    const QString insert =
        QStringLiteral("INSERT INTO GG_GongGongTongJiLinShi_SJB(TJ_CaoZuoYuanID,TJ_BianHao,TJ_MingCheng,TJ_ShuLiang,"
                       "TJ_ShuoMing) SELECT ?,p.CP_BianHao,p.CP_MingCheng,COALESCE(s.total,0),p.CP_ShuoMing "
                       "FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB p LEFT JOIN (SELECT TJ_BianHao,SUM(TJ_ShuLiang) AS total "
                       "FROM XSYW_ChanPinChuRuKuTongJi_SJB WHERE TJ_LeiBieID IN (%1) AND TJ_RiQi >= ? AND TJ_RiQi <= ? "
                       "GROUP BY TJ_BianHao) s ON s.TJ_BianHao = p.CP_BianHao ORDER BY p.CP_ID")
            .arg(marks.join(QLatin1Char(',')));
    const QString action = direction == Direction::In ? QStringLiteral("入库分析") : QStringLiteral("出库分析");
    // Deleting first leaves the operator with exactly the rows this run inserts.
    if (!posting.run(QStringLiteral("DELETE FROM GG_GongGongTongJiLinShi_SJB WHERE TJ_CaoZuoYuanID=?"), {operatorId}))
        return Collection::Failed;
    const std::optional<int> inserted = posting.run(insert, values);
    if (!inserted)
        return Collection::Failed;
    // No product at all: the previous snapshot stays, as the delete rolls back.
    if (*inserted == 0)
        return Collection::NoProducts;
    // The log entry and the commit must both succeed; if either fails the result is Failed.
    const bool done = TGGShiWu::SW_CaoZuoJiLu(posting, QStringLiteral("产品出入分析"), action,
                                              QStringLiteral("分析成功"), QString())
                      && posting.commit();
    return done ? Collection::Collected : Collection::Failed;
}

} // namespace ProductFlow
