#include "day_close.h"

#include <QSqlQuery>

#include <algorithm>

namespace DayClose {

namespace {

// The count and the cash amount of an operator's journal rows that meet a condition.
QString journalPart(const QString &condition, const QString &countName, const QString &amountName)
{
    const QString amount = QStringLiteral("COALESCE(SH_ShouRuJinE,0)-COALESCE(SH_ZhiChuJinE,0)");
    return QStringLiteral("COUNT(CASE WHEN %1 THEN 1 END) AS %2,SUM(CASE WHEN %1 THEN %3 END) AS %4")
        .arg(condition, countName, amount, amountName);
}

// Documents by type and payment, a top-up's bonus beside its amount; the
// operators' cash rows since the start, grouped by plain columns and then
// spread over the kinds (a row is a transfer or a handover by its number, a
// cash entry when it has no document header; the header is sought from the
// day before the start only, as it is written with its row); the company's
// own transfers; the handover counts with their differences; the cash held
// now. Every part is grouped where it is read, so the engine aggregates the
// big tables once and by plain columns.
QString statement(bool oneOperator)
{
    const QString journal =
        QStringLiteral("SELECT SH_RiQi AS j_day,SH_YuanGongID AS j_operator,%1,%2,%3,%4 "
                       "FROM YGZL_YuanGongShouZhi_SJB LEFT JOIN XSYW_KuCunBianDing_SJB "
                       "ON BD_DanHao=SH_DanHao AND BD_RiQi>=? AND BD_DanHao LIKE 'XJ%' "
                       "WHERE SH_RiQi>=? AND SH_JieSuanFangShi='现金' GROUP BY SH_RiQi,SH_YuanGongID")
            .arg(journalPart(QStringLiteral("1=1"), QStringLiteral("j_rows"), QStringLiteral("j_amount")),
                 journalPart(QStringLiteral("SUBSTR(SH_DanHao,1,2)='ZZ'"), QStringLiteral("j_transfers"),
                             QStringLiteral("j_transferred")),
                 journalPart(QStringLiteral("SUBSTR(SH_DanHao,1,2)='JB'"), QStringLiteral("j_handovers"),
                             QStringLiteral("j_handed")),
                 journalPart(QStringLiteral("SUBSTR(SH_DanHao,1,2)='XJ' AND BD_DanHao IS NULL"),
                             QStringLiteral("j_entries"), QStringLiteral("j_entered")));
    return QStringLiteral(
               "SELECT f_day,f_operator,f_kind,f_payment,f_count,f_amount,f_more,f_more_amount FROM ("
               "SELECT BD_RiQi AS f_day,BD_YeWuYuanID AS f_operator,BD_LeiXing AS f_kind,BD_ZhiFuFangShi AS f_payment,"
               "COUNT(*) AS f_count,SUM(BD_ShiShouJinE) AS f_amount,"
               "COUNT(CASE WHEN BD_LeiXing='充值' AND BD_YouHuiJinE<>0 THEN 1 END) AS f_more,"
               "SUM(CASE WHEN BD_LeiXing='充值' AND BD_YouHuiJinE<>0 THEN BD_YouHuiJinE END) AS f_more_amount "
               "FROM XSYW_KuCunBianDing_SJB WHERE BD_RiQi>=? AND BD_RiQi<=? AND BD_LeiXing IN ('销售','退货','充值','提现') "
               "GROUP BY BD_RiQi,BD_YeWuYuanID,BD_LeiXing,BD_ZhiFuFangShi "
               "UNION ALL "
               "SELECT j_day,j_operator,kinds.kind,'现金',"
               "CASE kinds.kind WHEN '转账' THEN j_transfers WHEN '交班' THEN j_handovers "
               "WHEN '现金收支' THEN j_entries ELSE j_rows END,"
               "CASE kinds.kind WHEN '转账' THEN j_transferred WHEN '交班' THEN j_handed "
               "WHEN '现金收支' THEN j_entered ELSE j_amount END,0,NULL "
               "FROM (%1) AS journal CROSS JOIN (SELECT '转账' AS kind UNION ALL SELECT '交班' "
               "UNION ALL SELECT '现金收支' UNION ALL SELECT '现金流水') AS kinds "
               "UNION ALL "
               "SELECT LS_RiQi,LS_YuanGongID,'公司转账',LS_JSFangShi,COUNT(*),"
               "SUM(COALESCE(LS_ShouRuJinE,0)-COALESCE(LS_ZhiChuJine,0)),0,NULL "
               "FROM XTWH_GongSiLiuShuiXiangXi_SJB WHERE LS_RiQi>=? AND LS_RiQi<=? AND LS_DanHao LIKE 'ZZ%' "
               "GROUP BY LS_RiQi,LS_YuanGongID,LS_JSFangShi "
               "UNION ALL "
               "SELECT DC_RiQi,DC_JiaoBanYuanGongID,'实点','现金',COUNT(DC_ShiDianJinE),SUM(DC_ShiDianJinE),"
               "COUNT(DC_ChaE),SUM(DC_ChaE) FROM YGZL_JiaoBanDianChao_SJB WHERE DC_RiQi>=? AND DC_RiQi<=? "
               "GROUP BY DC_RiQi,DC_JiaoBanYuanGongID "
               "UNION ALL "
               "SELECT '',YG_YuanGongID,'余额','现金',1,YG_YeWuJinE,0,NULL FROM YGZL_YuanGongJibenXinXi_SJB"
               ") AS figures%2")
        .arg(journal, oneOperator ? QStringLiteral(" WHERE f_operator=?") : QString());
}

// The statement's range marks in order: the documents' range, the day
// before the start for the journal's headers, the journal's open range, and
// the company's and the handovers' ranges.
QVariantList rangeValues(const QDate &from, const QDate &to)
{
    const QString start = from.toString(Qt::ISODate);
    const QString end = to.toString(Qt::ISODate);
    return {start, end, from.addDays(-1).toString(Qt::ISODate), start, start, end, start, end};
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
    return f.kind == JournalCash;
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
    query.prepare(statement(!oneOperator.isEmpty()));
    QVariantList values = rangeValues(from, to);
    if (!oneOperator.isEmpty())
        values << oneOperator;
    for (const QVariant &value : std::as_const(values))
        query.addBindValue(value);
    if (!query.exec())
        return std::nullopt;
    QList<Figure> figures;
    while (query.next()) {
        const Figure figure{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                            query.value(3).toString(), query.value(4).toLongLong(),
                            Money::fromSql(query.value(5)).value_or(Money())};
        if (figure.count > 0)
            figures << figure;
        // A top-up's bonus and a count's difference come beside it.
        const qint64 more = query.value(6).toLongLong();
        if (more > 0)
            figures << Figure{figure.day, figure.operatorId, figure.kind == Counted ? Difference : Bonus,
                              figure.payment, more, Money::fromSql(query.value(7)).value_or(Money())};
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
