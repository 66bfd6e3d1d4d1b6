#include "day_close.h"

#include <QSqlQuery>

#include <algorithm>

namespace DayClose {

namespace {

// Documents by type and payment; top-up bonuses; the operators' cash rows
// since the start (a row without a document header is a cash entry, a
// transfer or a handover by its number); the company's own transfers; the
// handover counts; the cash held now. Grouped once.
const QString Statement = QStringLiteral(
    "SELECT f_day,f_operator,f_kind,f_payment,COUNT(*),SUM(f_amount) FROM ("
    "SELECT BD_RiQi AS f_day,BD_YeWuYuanID AS f_operator,BD_LeiXing AS f_kind,BD_ZhiFuFangShi AS f_payment,"
    "BD_ShiShouJinE AS f_amount FROM XSYW_KuCunBianDing_SJB "
    "WHERE BD_RiQi>=? AND BD_RiQi<=? AND BD_LeiXing IN ('销售','退货','充值','提现') "
    "UNION ALL "
    "SELECT BD_RiQi,BD_YeWuYuanID,'赠送',BD_ZhiFuFangShi,BD_YouHuiJinE FROM XSYW_KuCunBianDing_SJB "
    "WHERE BD_RiQi>=? AND BD_RiQi<=? AND BD_LeiXing='充值' AND BD_YouHuiJinE<>0 "
    "UNION ALL "
    "SELECT SH_RiQi,SH_YuanGongID,"
    "CASE SUBSTR(SH_DanHao,1,2) WHEN 'ZZ' THEN '转账' WHEN 'JB' THEN '交班' "
    "ELSE CASE WHEN SUBSTR(SH_DanHao,1,2)='XJ' AND NOT EXISTS "
    "(SELECT 1 FROM XSYW_KuCunBianDing_SJB WHERE BD_DanHao=SH_DanHao) THEN '现金收支' ELSE '单据现金' END END,"
    "SH_JieSuanFangShi,COALESCE(SH_ShouRuJinE,0)-COALESCE(SH_ZhiChuJinE,0) FROM YGZL_YuanGongShouZhi_SJB "
    "WHERE SH_RiQi>=? AND SH_JieSuanFangShi='现金' "
    "UNION ALL "
    "SELECT LS_RiQi,LS_YuanGongID,'公司转账',LS_JSFangShi,COALESCE(LS_ShouRuJinE,0)-COALESCE(LS_ZhiChuJine,0) "
    "FROM XTWH_GongSiLiuShuiXiangXi_SJB WHERE LS_RiQi>=? AND LS_RiQi<=? AND LS_DanHao LIKE 'ZZ%' "
    "UNION ALL "
    "SELECT DC_RiQi,DC_JiaoBanYuanGongID,'实点','现金',DC_ShiDianJinE FROM YGZL_JiaoBanDianChao_SJB "
    "WHERE DC_RiQi>=? AND DC_RiQi<=? AND DC_ShiDianJinE IS NOT NULL "
    "UNION ALL "
    "SELECT DC_RiQi,DC_JiaoBanYuanGongID,'差额','现金',DC_ChaE FROM YGZL_JiaoBanDianChao_SJB "
    "WHERE DC_RiQi>=? AND DC_RiQi<=? AND DC_ChaE IS NOT NULL "
    "UNION ALL "
    "SELECT '',YG_YuanGongID,'余额','现金',YG_YeWuJinE FROM YGZL_YuanGongJibenXinXi_SJB"
    ") AS figures %1 GROUP BY f_day,f_operator,f_kind,f_payment");

// The statement's range marks in order: whole ranges and the journal's open one.
QVariantList rangeValues(const QString &from, const QString &to)
{
    return {from, to, from, to, from, from, to, from, to, from, to};
}

const QString Cash = QStringLiteral("现金");
const QStringList SalePayments = {QStringLiteral("现金"), QStringLiteral("微信"), QStringLiteral("支付宝"),
                                  QStringLiteral("银联"), QStringLiteral("账户")};

enum Row {
    FirstSale = 0,
    Return = 5,
    TopUp,
    BonusRow,
    Withdrawal,
    CashEntryRow,
    TransferRow,
    HandoverRow,
    Opening,
    Expected,
    CountedRow,
    DifferenceRow,
    RowCount
};

// The row a figure in the range adds to; nothing for the cash rows of documents
// and the company's transfers, which feed other rows or none.
std::optional<int> rowOf(const Figure &f)
{
    static const QHash<QString, int> rows = {
        {QStringLiteral("退货"), Return},  {QStringLiteral("充值"), TopUp},   {Bonus, BonusRow},
        {QStringLiteral("提现"), Withdrawal}, {CashEntry, CashEntryRow},       {Transfer, TransferRow},
        {Handover, HandoverRow},             {Counted, CountedRow},           {Difference, DifferenceRow},
    };
    if (f.kind == u"销售") {
        const int payment = int(SalePayments.indexOf(f.payment));
        return payment < 0 ? std::nullopt : std::optional<int>(FirstSale + payment);
    }
    const auto found = rows.constFind(f.kind);
    return found == rows.cend() ? std::nullopt : std::optional<int>(*found);
}

bool isCashRow(const Figure &f)
{
    return f.kind == DocumentCash || f.kind == CashEntry || f.kind == Transfer || f.kind == Handover;
}

// What one operator's figures add up to.
struct Tally
{
    QList<Cell> cells = QList<Cell>(RowCount);
    Money held;
    Money sinceStart;
    Money inRange;
    bool active = false;
};

} // namespace

std::optional<QList<Figure>> collect(const QSqlDatabase &db, const QDate &from, const QDate &to,
                                     const QString &operatorId)
{
    const QString oneOperator = operatorId.trimmed();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(Statement.arg(oneOperator.isEmpty() ? QString() : QStringLiteral("WHERE f_operator=?")));
    QVariantList values = rangeValues(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
    if (!oneOperator.isEmpty())
        values << oneOperator;
    for (const QVariant &value : std::as_const(values))
        query.addBindValue(value);
    if (!query.exec())
        return std::nullopt;
    QList<Figure> figures;
    while (query.next()) {
        figures << Figure{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                          query.value(3).toString(), query.value(4).toLongLong(),
                          Money::fromSql(query.value(5)).value_or(Money())};
    }
    return figures;
}

QStringList rowCaptions()
{
    QStringList captions;
    for (const QString &payment : SalePayments)
        captions << QStringLiteral("销售（%1）").arg(payment);
    captions << QStringLiteral("退货") << QStringLiteral("充值") << Bonus << QStringLiteral("提现") << CashEntry
             << Transfer << Handover << QStringLiteral("期初现金") << QStringLiteral("应有现金")
             << QStringLiteral("实点现金") << Difference;
    return captions;
}

bool rowHasCount(int row)
{
    return row != Opening && row != Expected;
}

Report report(const QList<Figure> &figures, const QDate &to)
{
    const QString last = to.toString(Qt::ISODate);
    QHash<QString, Tally> tallies;
    for (const Figure &f : figures) {
        Tally &t = tallies[f.operatorId];
        if (f.kind == Balance) {
            t.held += f.amount;
            t.active = t.active || !f.amount.isZero();
            continue;
        }
        const bool inRange = f.day <= last;
        if (isCashRow(f)) {
            t.sinceStart += f.amount;
            if (inRange)
                t.inRange += f.amount;
        }
        const std::optional<int> row = inRange ? rowOf(f) : std::nullopt;
        if (!row)
            continue;
        t.cells[*row].count += f.count;
        t.cells[*row].amount += f.amount;
        t.active = true;
    }
    Report result;
    QList<Cell> total(RowCount);
    QStringList ids = tallies.keys();
    std::sort(ids.begin(), ids.end());
    for (const QString &id : std::as_const(ids)) {
        Tally &t = tallies[id];
        if (!t.active && t.sinceStart.isZero())
            continue;
        t.cells[Opening].amount = t.held - t.sinceStart;
        t.cells[Expected].amount = t.cells[Opening].amount + t.inRange;
        for (int row = 0; row < RowCount; ++row) {
            total[row].count += t.cells[row].count;
            total[row].amount += t.cells[row].amount;
        }
        result.operatorIds << id;
        result.columns << t.cells;
    }
    result.columns << total;
    return result;
}

std::optional<QHash<QString, QString>> operatorNames(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT YG_YuanGongID,YG_XingMing FROM YGZL_YuanGongJibenXinXi_SJB")))
        return std::nullopt;
    QHash<QString, QString> names;
    while (query.next())
        names.insert(query.value(0).toString(), query.value(1).toString());
    return names;
}

} // namespace DayClose
