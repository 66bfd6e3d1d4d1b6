/*
 * Validates and posts stock-in and stocktake documents, looks up products for document lines,
 * reads and deletes stored documents, and rebuilds each operator's low-stock snapshot. A posting
 * checks its figures first and refuses before any statement. It then hands a closure to
 * DocumentNumbers::postKeeping, which supplies the Posting and the number to store. The closure
 * writes the header, then every line through the write helpers, then a log entry, chained with &&
 * so it stops at the first call that returns false. deleteDocument and LowStock::collect drive a
 * Posting themselves, and commit() is reached only when every earlier step returned true.
 */
#include "stock_documents.h"

#include "database.h"
#include "document_numbers.h"
#include "session.h"
#include "shared_routines.h"
#include "text_formats.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace StockDocuments {

namespace {

Money moneyValue(const QVariant &value)
{
    // Anything Money::fromSql gives no result for becomes a default Money, so a column without a
    // usable figure does not fail the whole lookup.
    return Money::fromSql(value).value_or(Money());
}

// For each line this writes a stock change, a document line and a statistics row, in that order.
// The first call that fails returns false at once, so the remaining lines are not written and the
// caller's && chain stops.
bool writeStockInLines(Posting &posting, const QString &number, const StockIn &stockIn)
{
    // The date is read once, so every line of the document carries the same BaoXiuRiQi text.
    const QString today = TextFormats::today();
    for (const DocumentLine &line : stockIn.lines) {
        const Money amount = line.amount();
        if (!TGGShiWu::SW_ChanPinKuCunBianDong(posting, QStringLiteral("入库"), line.code, line.name, line.quantity,
                                               line.price, line.description)
            || !TGGShiWu::SW_BianDongDanXiangXi(posting, {.DanHao = number,
                                                          .BianHao = line.code,
                                                          .ShuLiang = line.quantity,
                                                          .DanJia = line.price,
                                                          .HeJi = amount,
                                                          .SheKou = QStringLiteral("0"),
                                                          .ZhiBaoShiJian = QStringLiteral("0"),
                                                          .BaoXiuRiQi = today,
                                                          .ShuoMing = line.description,
                                                          .BeiZhu = stockIn.remark})
            || !TGGShiWu::SW_ChuRuKuTongJi(posting, {.DanHao = number,
                                                     .CaoZuoYuanID = session().operatorId(),
                                                     .KeHuID = stockIn.supplierId,
                                                     .LeiBieID = QStringLiteral("入库"),
                                                     .BianHao = line.code,
                                                     .ShuLiang = line.quantity,
                                                     .DanJia = line.price,
                                                     .HeJi = amount,
                                                     .ShuoMing = line.description,
                                                     .BeiZhu = stockIn.remark}))
            return false;
    }
    return true;
}

// Unlike stock-in, each line goes through SW_ChanPinKuCunXiuGai, which is handed the counted
// quantity, and no statistics row is written.
bool writeStocktakeLines(Posting &posting, const QString &number, const Stocktake &stocktake)
{
    const QString today = TextFormats::today();
    for (const DocumentLine &line : stocktake.lines) {
        // The line's description goes where other documents keep the discount.
        if (!TGGShiWu::SW_ChanPinKuCunXiuGai(posting, line.code, line.name, line.quantity, line.price,
                                             line.description)
            || !TGGShiWu::SW_BianDongDanXiangXi(posting, {.DanHao = number,
                                                          .BianHao = line.code,
                                                          .ShuLiang = line.quantity,
                                                          .DanJia = line.price,
                                                          .HeJi = line.amount(),
                                                          .SheKou = line.description,
                                                          .ZhiBaoShiJian = QStringLiteral("0"),
                                                          .BaoXiuRiQi = today,
                                                          .BeiZhu = stocktake.description}))
            return false;
    }
    return true;
}

const QString LineRefusal = QStringLiteral("请输入产品数量或金额");

// A quantity or price below zero on any line refuses the whole document; zero values pass.
bool hasNegativeLine(const QList<DocumentLine> &lines)
{
    return std::any_of(lines.cbegin(), lines.cend(),
                       [](const DocumentLine &line) { return line.quantity < Money() || line.price < Money(); });
}

} // namespace

namespace {

// Runs the product SELECT with the caller's condition and one bound key, and maps the first row
// found. When failed is given, *failed tells a failing query (true) from a missing product
// (false); in both cases the result is nullopt.
std::optional<ProductForLine> productWhere(const QSqlDatabase &db, const QString &condition, const QVariant &key,
                                           bool *failed)
{
    if (failed)
        *failed = false;
    // The condition is concatenated into the SQL, so it has to be a fixed fragment with exactly
    // one placeholder; the key itself is always bound.
    QSqlQuery *query = Sql::prepared(
        db, QStringLiteral("SELECT CP_BianHao,CP_MingCheng,CP_GuiGe,CP_DanWei,CP_JinHuoJia,CP_XiaoShouJia,CP_ShuLiang,"
                           "CP_ShuoMing,CP_PiFaJia,CP_ChengZhong FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB WHERE ")
                + condition);
    if (!Sql::run(query, {key})) {
        // Sql::prepared may hand back no query, so finish() is called only when there is one.
        if (query)
            query->finish();
        if (failed)
            *failed = true;
        return std::nullopt;
    }
    // No matching row is not a failure: *failed stays false.
    if (!query->next()) {
        query->finish();
        return std::nullopt;
    }
    // The positions follow the SELECT list. Every text column except the description is trimmed,
    // and any nonzero CP_ChengZhong counts as weighed.
    ProductForLine product{query->value(0).toString().trimmed(), query->value(1).toString().trimmed(),
                           query->value(2).toString().trimmed(), query->value(3).toString().trimmed(),
                           moneyValue(query->value(4)),          moneyValue(query->value(5)),
                           moneyValue(query->value(6)),          query->value(7).toString(),
                           moneyValue(query->value(8)),          query->value(9).toInt() != 0};
    // finish() tells the driver no more rows will be fetched, so the prepared statement can run
    // again.
    query->finish();
    return product;
}

} // namespace

std::optional<ProductForLine> productByCode(const QSqlDatabase &db, const QString &code, bool *failed)
{
    // The code is trimmed before binding, so blanks around typed input still find the product.
    return productWhere(db, QStringLiteral("CP_BianHao=?"), code.trimmed(), failed);
}

std::optional<ProductForLine> productByScaleItem(const QSqlDatabase &db, int item, bool *failed)
{
    return productWhere(db, QStringLiteral("CP_ChengMa=?"), item, failed);
}

// Sums every line without rounding; an empty list gives default totals.
DocumentTotals totals(const QList<DocumentLine> &lines)
{
    DocumentTotals sum;
    for (const DocumentLine &line : lines) {
        sum.quantity += line.quantity;
        sum.amount += line.amount();
    }
    return sum;
}

// Example: rate 8.55 is 855 cents, so tenth is (855 + 5) / 10 = 86 and the factor is 100 − 86 = 14
// cents, or 0.14. On a total of 200.00 the discount is 0.14 × 200.00 = 28.00, computed by
// lineAmount.
Money discountForRate(Money rate, Money total)
{
    // rate × 0.1 in cents is rate's cents / 10, rounded half away from zero.
    const qint64 rateCents = rate.cents();
    // Integer division truncates toward zero, so the +5 is added to the magnitude and the sign put
    // back afterwards. This rounds halves away from zero for negative rates too: −855 gives −86.
    const qint64 tenth = rateCents >= 0 ? (rateCents + 5) / 10 : -((-rateCents + 5) / 10);
    return lineAmount(Money::fromCents(100 - tenth), total);
}

Money payable(Money total, Money discount, Money fees, Money tax)
{
    // Example: a total of 100.00, discount 10.00, fees 5.00 and tax 2.00 gives 97.00.
    return total - discount + fees + tax;
}

PostingOutcome postStockIn(const QSqlDatabase &db, const StockIn &stockIn)
{
    if (hasNegativeLine(stockIn.lines))
        return refusedPosting(LineRefusal);
    // A zero rate, discount, fee or tax passes; only a value below zero refuses.
    const QList<Money> figures = {stockIn.rate, stockIn.discount, stockIn.fees, stockIn.tax};
    if (std::any_of(figures.cbegin(), figures.cend(), [](Money figure) { return figure < Money(); }))
        return refusedPosting(QStringLiteral("请输入正确的金额"));
    const DocumentTotals sum = totals(stockIn.lines);
    const Money paid = payable(sum.amount, stockIn.discount, stockIn.fees, stockIn.tax);
    // This check follows the discount, so a discount that eats the whole total is refused even
    // though each figure is valid. For example, a total of 100.00 with a discount of 100.00 pays
    // 0.
    if (paid <= Money())
        return refusedPosting(QStringLiteral("实付金额不能为空或0"));
    // The points are the paid amount written as whole text and parsed back. The dereference
    // requires Money::parse to accept what toWholeString produces.
    const Money points = *Money::parse(paid.toWholeString());
    // The closure's number is the one postKeeping chose, which may differ from shownNumber.
    // Header, lines and log all use that number.
    return DocumentNumbers::postKeeping(
        db, StockInPrefix, stockIn.shownNumber, [&](Posting &posting, const QString &number) {
            // The date is read when postKeeping runs the closure, for both FaHuoRiQi and
            // JieSuanQiXian.
            const QString today = TextFormats::today();
            return TGGShiWu::SW_KuCunDan(posting, {.DanHao = number,
                                                   .LeiXing = QStringLiteral("入库"),
                                                   .YeWuYuanID = session().operatorId(),
                                                   .YeWuID = stockIn.supplierId,
                                                   .FaHuoRiQi = today,
                                                   .YouHuiLu = stockIn.rate,
                                                   .YouHuiJinE = stockIn.discount,
                                                   .FeiYong = stockIn.fees,
                                                   .ShuiShou = stockIn.tax,
                                                   .ShouKuanZhangHu = session().CaoZuoYuan,
                                                   .HeJiShuLiAng = sum.quantity,
                                                   .HeJiJinE = sum.amount,
                                                   .YouHuiHouJinE = paid,
                                                   .ShiShouJinE = paid,
                                                   .KaiPiaoJinE = paid,
                                                   .JieSuanQiXian = today,
                                                   .JiFen = points,
                                                   .ShuoMing = stockIn.description,
                                                   .BeiZhu = stockIn.remark})
                   && writeStockInLines(posting, number, stockIn)
                   && TGGShiWu::SW_CaoZuoJiLu(posting, QStringLiteral("产品入库管理"), QStringLiteral("产品批量入库"),
                                              QStringLiteral("入库成功"), QStringLiteral("单号：") + number);
        });
}

// A stocktake carries no discount, fees or tax. Its header writes zeros for those, and the counted
// amount serves as the total, the discounted total, the amount received and the invoiced amount.
PostingOutcome postStocktake(const QSqlDatabase &db, const Stocktake &stocktake)
{
    // A count below zero is no stock anyone can hold.
    if (hasNegativeLine(stocktake.lines))
        return refusedPosting(LineRefusal);
    // The totals are computed before posting and captured by reference; the closure only runs
    // inside postKeeping, while sum still exists.
    const DocumentTotals sum = totals(stocktake.lines);
    return DocumentNumbers::postKeeping(
        db, StocktakePrefix, stocktake.shownNumber, [&](Posting &posting, const QString &number) {
            const QString today = TextFormats::today();
            return TGGShiWu::SW_KuCunDan(posting, {.DanHao = number,
                                                   .LeiXing = QStringLiteral("盘点"),
                                                   .YeWuYuanID = session().operatorId(),
                                                   .FaHuoRiQi = today,
                                                   .YouHuiLu = Money(),
                                                   .YouHuiJinE = Money(),
                                                   .FeiYong = Money(),
                                                   .ShuiShou = Money(),
                                                   .ShouKuanZhangHu = session().CaoZuoYuan,
                                                   .HeJiShuLiAng = sum.quantity,
                                                   .HeJiJinE = sum.amount,
                                                   .YouHuiHouJinE = sum.amount,
                                                   .ShiShouJinE = sum.amount,
                                                   .KaiPiaoJinE = sum.amount,
                                                   .JieSuanQiXian = today,
                                                   .JiFen = Money(),
                                                   .ShuoMing = stocktake.description})
                   && writeStocktakeLines(posting, number, stocktake)
                   && TGGShiWu::SW_CaoZuoJiLu(posting, QStringLiteral("公司库存盘点"), QStringLiteral("产品库存修改"),
                                              QStringLiteral("修改成功"), QStringLiteral("单号：") + number);
        });
}

// Deletes the lines, then the header, then writes the log entry, each step only if the one before
// returned true. commit() is last, so any failing step leaves the Posting uncommitted.
bool deleteDocument(const QSqlDatabase &db, const QString &number)
{
    Posting posting(db);
    return posting.run(QStringLiteral("DELETE FROM XSYW_ChanPinKuCunBianDingXiangXi_SJB WHERE XX_DanHao=?"), {number})
           && posting.run(QStringLiteral("DELETE FROM XSYW_KuCunBianDing_SJB WHERE BD_DanHao=?"), {number})
           && TGGShiWu::SW_CaoZuoJiLu(posting, QStringLiteral("库存变动情况"), QStringLiteral("删除变动信息"),
                                      QStringLiteral("删除成功"), QStringLiteral("编号：") + number)
           && posting.commit();
}

// The LEFT JOIN keeps lines whose product row no longer exists; their name, size and unit then
// come back NULL. An unknown number gives an empty list, not nullopt; nullopt means the query
// failed.
std::optional<QList<QSqlRecord>> documentLines(const QSqlDatabase &db, const QString &number)
{
    QSqlQuery query(db);
    if (!Sql::exec(query,
                   QStringLiteral("SELECT XX_BianHaoID,CP_MingCheng,CP_GuiGe,CP_DanWei,XX_ShuLiang,XX_DanJia,XX_HeJi,"
                                  "XX_SheKou,XX_ShuoMing FROM XSYW_ChanPinKuCunBianDingXiangXi_SJB LEFT JOIN "
                                  "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB ON "
                                  "XSYW_ChanPinKuCunBianDingXiangXi_SJB.XX_BianHaoID="
                                  "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB.CP_BianHao WHERE XX_DanHao=? ORDER BY XX_ID"),
                   {number}))
        return std::nullopt;
    QList<QSqlRecord> lines;
    while (query.next())
        lines << query.record();
    return lines;
}

} // namespace StockDocuments

namespace LowStock {

Collection collect(const QSqlDatabase &db, const QString &operatorId)
{
    // The Posting is opened before anything is read, so a connection that cannot start it fails
    // before any statement.
    Posting posting(db);
    if (!posting.isOpen())
        return Collection::Failed;
    // LIMIT 1 comes from the dialect, because only whether any product row exists matters here.
    QSqlQuery *any = Sql::prepared(db, QStringLiteral("SELECT CP_ID FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB")
                                           + SqlDialect::of(db).limit(1));
    if (!Sql::run(any, {})) {
        if (any)
            any->finish();
        return Collection::Failed;
    }
    const bool hasProducts = any->next();
    any->finish();
    // With no products, the operator's previous snapshot is left as it is and nothing is logged.
    if (!hasProducts)
        return Collection::NoProducts;
    // Only this operator's rows are deleted, so other operators' snapshots stay. NULL limits and
    // stocks count as 0. A product with limit 5 and stock 5 is collected, one with limit 5 and
    // stock 6 is not, and one with both NULL is. TJ_DanJia gets the purchase price, TJ_ShuLiang
    // the stock and TJ_HeJi the limit.
    const bool done =
        posting.run(QStringLiteral("DELETE FROM GG_GongGongTongJiLinShi_SJB WHERE TJ_CaoZuoYuanID=?"), {operatorId})
        && posting.run(QStringLiteral("INSERT INTO GG_GongGongTongJiLinShi_SJB(TJ_CaoZuoYuanID,TJ_LeiBie,TJ_BianHao,"
                                      "TJ_MingCheng,TJ_GuiGe,TJ_DanWei,TJ_DanJia,TJ_ShuLiang,TJ_HeJi,TJ_ShuoMing,"
                                      "TJ_ShiJian) SELECT ?,CP_LeiBieID,CP_BianHao,CP_MingCheng,CP_GuiGe,CP_DanWei,"
                                      "CP_JinHuoJia,COALESCE(CP_ShuLiang,0),COALESCE(CP_XiaXian,0),CP_ShuoMing,? "
                                      "FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB "
                                      "WHERE COALESCE(CP_XiaXian,0) >= COALESCE(CP_ShuLiang,0) ORDER BY CP_ID"),
                       {operatorId, TextFormats::now()})
        && TGGShiWu::SW_CaoZuoJiLu(posting, QStringLiteral("库存产品预警"), QStringLiteral("产品预警分析"),
                                   QStringLiteral("分析成功"), QString())
        && posting.commit();
    return done ? Collection::Collected : Collection::Failed;
}

} // namespace LowStock
