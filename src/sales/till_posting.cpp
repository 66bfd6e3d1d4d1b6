/*
 * Books till sales and returns into the store database, one posting each. post checks a document's
 * amounts and, for an account sale, its member, then runs book inside
 * DocumentNumbers::postKeeping, which books money, the stock header, its lines and a log entry in
 * that order. postReturn builds the return itself inside the posting from the stored sale. Guarded
 * counters on each sold line and on the sale's refunded amount are raised first, then read back,
 * so refunds and points are cumulative differences. readSale and returnFigures give the return
 * window the same sale and figures before posting.
 */
#include "till_posting.h"

#include "balances.h"
#include "database.h"
#include "document_numbers.h"
#include "member_money.h"
#include "messages.h"
#include "shared_routines.h"
#include "text_formats.h"

#include <QSqlQuery>

#include <algorithm>

namespace Till {

namespace {

const QString Income = QStringLiteral("收入");
const QString Expense = QStringLiteral("支出");
const QString Cash = QStringLiteral("现金");

// Texts that differ between a sale and a return; words() picks the set by direction.
struct Words
{
    QString item;        // journals' name
    QString type;        // document type
    QString stockKind;   // stock change
    QString logArea;
    QString logAction;
    QString logResult;
};

Words words(Direction direction)
{
    if (direction == Direction::Sale)
        return {QStringLiteral("产品销售"), QStringLiteral("销售"), QStringLiteral("出库"),
                QStringLiteral("产品销售管理"), QStringLiteral("产品销售"), QStringLiteral("销售成功")};
    return {QStringLiteral("产品退货"), QStringLiteral("退货"), QStringLiteral("入库"),
            QStringLiteral("产品退货管理"), QStringLiteral("产品退货管理"), QStringLiteral("退货成功")};
}

// Operator's journal row: a sale books income, a return expense, so one amount field is always
// zero; only a return carries the memo.
bool bookEmployeeJournal(Posting &p, const Document &d, const QString &number)
{
    const bool sale = d.direction == Direction::Sale;
    const Money booked = d.booked();
    return TGGShiWu::SW_YuanGongLiuShui(
        p, {.DanHao = number, .LelBie = sale ? Income : Expense, .YuanGongID = d.operatorId.trimmed(),
            .FaPiaoHaoMa = number, .MingCheng = words(d.direction).item, .ShouRuJinE = sale ? booked : Money(),
            .ZhiChuJine = sale ? Money() : booked, .JieSuanFangShi = paymentText(d.payment),
            .KaiPiaoRiQi = TextFormats::today(), .KaiPiaoJine = booked, .ShuoMing = sale ? QString() : d.memo,
            .BeiZhu = {}});
}

bool bookCompanyJournal(Posting &p, const Document &d, const QString &number)
{
    const bool sale = d.direction == Direction::Sale;
    const Money booked = d.booked();
    return TGGShiWu::SW_GongSiLiuShui(
        p, {.DanHao = number, .LeiBie = sale ? Income : Expense, .MingCheng = words(d.direction).item,
            .JSMingCheng = d.hasMember() ? d.memberName : QString(), .ShouRuJinE = sale ? booked : Money(),
            .ZhiChuJine = sale ? Money() : booked, .ChengBenJinE = Money(),
            .JSFangShi = paymentText(d.payment), .ShuoMing = sale ? QString() : d.memo});
}

// The document's own points when set, as a receipt return sets them; otherwise the whole points of
// what is booked.
Money pointsOf(const Document &d)
{
    return d.points.value_or(wholePoints(d.booked()));
}

// Points change only for a member; a sale adds them to the current and total
// points, a return takes them from the current points only. A return against
// a receipt has worked out its own, none when its member is gone.
bool bookPoints(Posting &p, const Document &d)
{
    // An explicit zero skips the call; an unset value still books the derived points.
    if (!d.hasMember() || (d.points && d.points->isZero()))
        return true;
    const bool sale = d.direction == Direction::Sale;
    const Money points = pointsOf(d);
    return TGGShiWu::SW_XiuGqiHuiYuanYuE(p, sale ? QStringLiteral("1") : QStringLiteral("2"), d.memberNumber, points,
                                         d.booked(), Money());
}

// The balance goes down only through the guarded debit, so two tills never
// take it below zero; the points follow as the account mode adds them.
bool bookAccount(Posting &p, const Document &d)
{
    // A refused debit, for a short balance or a missing member, skips the points update.
    return Balances::debit(p, Balances::MemberBalance, d.memberNumber, d.booked(),
                           {QStringLiteral("当前会员余额不足"), QStringLiteral("会员不存在")})
           && TGGShiWu::SW_XiuGqiHuiYuanYuE(p, QStringLiteral("7"), d.memberNumber, d.totals().points, Money(),
                                            Money());
}

// A refund goes back the way the sale was paid: the cashier's takings, the
// company account of the channel, or the member's balance (no journals).
bool bookRefund(Posting &p, const Document &d, const QString &number)
{
    // Each branch chains its steps with &&, so the first failing step ends the refund and later
    // journals are not written.
    switch (d.payment) {
    case Payment::Account:
        return Balances::credit(p, Balances::MemberBalance, d.memberNumber, d.booked(), QStringLiteral("会员不存在"))
               && bookPoints(p, d);
    case Payment::Cash:
        // Cash leaves the operator's running amount as an expense; other channels take it from the
        // company account named by paymentText.
        return TGGShiWu::SW_XiuGaiCaoZuoYuanJinE(p, Expense, d.operatorId, d.booked())
               && bookEmployeeJournal(p, d, number) && bookPoints(p, d) && bookCompanyJournal(p, d, number);
    default:
        return TGGShiWu::SW_XiuGaiGongSiZhangHuJinE(p, Expense, paymentText(d.payment), d.booked())
               && bookPoints(p, d) && bookEmployeeJournal(p, d, number) && bookCompanyJournal(p, d, number);
    }
}

// Returns always go through bookRefund; a sale mirrors those branches with income in place of
// expense.
bool bookMoney(Posting &p, const Document &d, const QString &number)
{
    if (d.direction == Direction::Return)
        return bookRefund(p, d, number);
    switch (d.payment) {
    case Payment::Account:
        return bookAccount(p, d);
    case Payment::Cash:
        return TGGShiWu::SW_XiuGaiCaoZuoYuanJinE(p, Income, d.operatorId, d.booked())
               && bookEmployeeJournal(p, d, number) && bookPoints(p, d) && bookCompanyJournal(p, d, number);
    default:
        return TGGShiWu::SW_XiuGaiGongSiZhangHuJinE(p, Income, paymentText(d.payment), d.booked())
               && bookPoints(p, d) && bookEmployeeJournal(p, d, number) && bookCompanyJournal(p, d, number);
    }
}

// Header with the booked amount in all three money fields; a receipt return then stores the sale's
// number as its original document on the row just written.
bool bookHeader(Posting &p, const Document &d, const QString &number)
{
    const Totals t = d.totals();
    const bool sale = d.direction == Direction::Sale;
    const QString today = TextFormats::today();
    const Money booked = d.booked();
    return TGGShiWu::SW_KuCunDan(
        p, {.DanHao = number, .LeiXing = words(d.direction).type, .YeWuYuanID = d.operatorId,
            .YeWuID = d.memberNumber.trimmed(), .FaHuoFangShi = {}, .FaHuoRiQi = today,
            .ZhiFuFangShi = paymentText(d.payment), .YouHuiLu = Money(), .YouHuiJinE = t.discount,
            .FeiYong = Money(), .ShuiShou = Money(), .ShouKuanZhangHu = d.operatorName, .HeJiShuLiAng = t.quantity,
            .HeJiJinE = t.amount, .YouHuiHouJinE = booked, .ShiShouJinE = booked, .KaiPiaoJinE = booked,
            .JieSuanQiXian = today, .JiFen = pointsOf(d), .ShuoMing = sale ? QString() : d.memo,
            .BeiZhu = {}})
           && (d.saleNumber.isEmpty()
               || p.run(QStringLiteral("UPDATE XSYW_KuCunBianDing_SJB SET BD_YuanDanHao=? WHERE BD_DanHao=?"),
                        {d.saleNumber, number})
                      .has_value());
}

// Stock change, detail row and in/out statistics row for each line in order; the first failure
// stops the loop.
bool bookLines(Posting &p, const Document &d, const QString &number)
{
    const Words w = words(d.direction);
    const QString today = TextFormats::today();
    for (const Line &line : d.lines) {
        const QString discount = line.discount.toString();
        const bool ok =
            TGGShiWu::SW_ChanPinKuCunBianDong(p, w.stockKind, line.code, line.name, line.quantity, line.price, discount)
            && TGGShiWu::SW_BianDongDanXiangXi(p, {.DanHao = number, .BianHao = line.code, .ShuLiang = line.quantity,
                                                   .DanJia = line.price, .HeJi = line.amount(), .SheKou = discount,
                                                   .ZhiBaoShiJian = QStringLiteral("0"), .BaoXiuRiQi = today,
                                                   .ShuoMing = line.label, .BeiZhu = {}})
            && TGGShiWu::SW_ChuRuKuTongJi(p, {.DanHao = number, .CaoZuoYuanID = d.operatorId,
                                              .KeHuID = d.memberNumber.trimmed(), .LeiBieID = w.type,
                                              .BianHao = line.code, .ShuLiang = line.quantity, .DanJia = line.price,
                                              .HeJi = line.amount(), .ShuoMing = discount, .BeiZhu = {}});
        if (!ok)
            return false;
    }
    return true;
}

// Money comes first, so a refused debit or credit stops the posting before any stock or document
// row is written.
bool book(Posting &p, const Document &d, const QString &number)
{
    const Words w = words(d.direction);
    const bool byReceipt = !d.saleNumber.isEmpty();
    return bookMoney(p, d, number) && bookHeader(p, d, number) && bookLines(p, d, number)
           && TGGShiWu::SW_CaoZuoJiLu(p, w.logArea, byReceipt ? QStringLiteral("按单退货") : w.logAction, w.logResult,
                                      QStringLiteral("单号：") + number
                                          + (byReceipt ? QStringLiteral("，原单：") + d.saleNumber : QString()));
}

// Lines below zero would move stock and money the wrong way; a return pays
// out what the cashier typed, never a negative refund.
std::optional<QString> amountRefusal(const Document &d)
{
    const bool sale = d.direction == Direction::Sale;
    const auto negative = [](const Line &line) {
        return line.quantity < Money() || line.price < Money() || line.discount < Money();
    };
    if (std::any_of(d.lines.cbegin(), d.lines.cend(), negative) || d.totals().payable < Money())
        return sale ? QStringLiteral("销售数量金额不能为空") : QStringLiteral("退货数量金额不能为空");
    if (!sale && d.refund < Money())
        return QStringLiteral("请输入正确的金额");
    return std::nullopt;
}

} // namespace

QString paymentText(Payment payment)
{
    switch (payment) {
    case Payment::Cash: return Cash;
    case Payment::WeChat: return QStringLiteral("微信");
    case Payment::Alipay: return QStringLiteral("支付宝");
    case Payment::BankCard: return QStringLiteral("银联");
    case Payment::Account: return QStringLiteral("账户");
    }
    return Cash;
}

QString prefix(Direction direction)
{
    return direction == Direction::Sale ? SalePrefix : ReturnPrefix;
}

// The amount's whole-number text parsed back; text that does not parse gives zero points.
Money wholePoints(Money amount)
{
    return Money::parse(amount.toWholeString()).value_or(Money());
}

// Starts as one unit (100 hundredths) at retail price; a price label fixes the amount, a weight
// label prices its grams.
Line scaleLine(const ProductForLine &product, const ScaleLabel &label, bool member)
{
    Line line{product.code, product.name, product.size, product.unit, Money::fromCents(100), product.retailPrice,
              Money()};
    line.label = label.digits;
    if (label.value == ScaleFormat::Value::Price) {
        line.fixedAmount = label.price;
        // Grams are worked back from the price only for a weighed product; otherwise the line
        // keeps one unit.
        line.grams = product.weighed ? ScaleCodes::gramsFor(label.price, product.retailPrice) : 0;
    } else {
        line.grams = label.grams;
        line.fixedAmount = ScaleCodes::weighedAmount(product.retailPrice, label.grams);
        // A zero member price means none: the retail amount stands without discount.
        if (member && !product.memberPrice.isZero())
            line.discount = *line.fixedAmount - ScaleCodes::weighedAmount(product.memberPrice, label.grams);
    }
    if (line.grams > 0)
        line.quantity = ScaleCodes::kilograms(line.grams);
    return line;
}

// Sums quantity, gross amount and discount; payable is gross less discount, points its whole part.
Totals Document::totals() const
{
    Totals t;
    for (const Line &line : lines) {
        t.quantity += line.quantity;
        t.amount += line.amount();
        t.discount += line.discount;
    }
    t.payable = t.amount - t.discount;
    t.points = wholePoints(t.payable);
    return t;
}

// A sale books its payable; a return books the refund set on it, which for a receipt return is its
// lines' payable.
Money Document::booked() const
{
    return direction == Direction::Sale ? totals().payable : refund;
}

// Only an account sale is checked: member chosen, member stored, not expired, then optionally the
// balance. An invalid expiry means none.
std::optional<QString> accountRefusal(const QSqlDatabase &db, const Document &d, bool withBalance)
{
    if (d.direction != Direction::Sale || d.payment != Payment::Account)
        return std::nullopt;
    if (!d.hasMember())
        return QStringLiteral("请选择会员");
    const std::optional<MemberMoney::StoredMember> member = MemberMoney::readMember(db, d.memberNumber);
    if (!member)
        return QStringLiteral("会员不存在");
    if (member->expiry.isValid() && TextFormats::currentDateTime().date() > member->expiry)
        return QStringLiteral("当前会员已过期，不能进行账户结算");
    // The window passes true to warn early; post passes false and leaves the balance to the
    // guarded debit.
    if (withBalance && member->balance < d.totals().payable)
        return QStringLiteral("当前会员余额不足");
    return std::nullopt;
}

// Refusals are returned before any number is taken.
PostingOutcome post(const QSqlDatabase &db, const Document &document)
{
    if (const std::optional<QString> refusal = amountRefusal(document))
        return refusedPosting(*refusal);
    if (const std::optional<QString> refusal = accountRefusal(db, document, false))
        return refusedPosting(*refusal);
    return DocumentNumbers::postKeeping(db, prefix(document.direction), document.shownNumber,
                                        [&document](Posting &p, const QString &number) {
                                            return book(p, document, number);
                                        });
}

namespace {

const QString OverReturn = QStringLiteral("退货数量超过可退数量，可能已在其他收银台退货");

// Trimmed exact match on stored payment text; unknown text reads as cash, so its refund follows
// the cash branch.
Payment paymentOf(const QString &text)
{
    for (Payment payment : {Payment::Cash, Payment::WeChat, Payment::Alipay, Payment::BankCard, Payment::Account}) {
        if (paymentText(payment) == text.trimmed())
            return payment;
    }
    return Payment::Cash;
}

Money stored(const QVariant &value)
{
    return Money::fromSql(value).value_or(Money());
}

// whole × part ÷ of, rounded half away from zero to the cent.
Money share(Money whole, Quantity part, Quantity of)
{
    // A zero total quantity shares out nothing instead of dividing by zero.
    if (of.isZero())
        return Money();
    // Cents times hundredths of a unit: far inside 64 bits for any till's amounts.
    const qint64 product = whole.cents() * part.cents();
    const qint64 half = of.cents() / 2;
    // Integer division truncates toward zero, so the half is added by hand: 10.00 × 1 of 3 units
    // is 1000 × 100 = 100000, plus 150 is 100150, ÷ 300 = 333, so 3.33.
    return Money::fromCents(product >= 0 ? (product + half) / of.cents() : (product - half) / of.cents());
}

// Points taken back: what the refunds so far would have earned, never more
// than the sale gave.
Money pointsBack(Money salePoints, Money refundedBefore, Money refundedAfter)
{
    // With sale points 50 and refunds whose whole points are 30 before and 60 after: min(60,50) −
    // min(30,50) = 20.
    return std::min(wholePoints(refundedAfter), salePoints) - std::min(wholePoints(refundedBefore), salePoints);
}

// Column order is the order soldLine reads by index; the trailing space lets callers append their
// WHERE clause.
const QString SoldLinesStatement = QStringLiteral(
    "SELECT XX_ID,XX_BianHaoID,CP_MingCheng,CP_GuiGe,CP_DanWei,XX_ShuLiang,XX_YiTuiShuLiang,XX_DanJia,XX_SheKou,"
    "XX_HeJi,XX_ShuoMing FROM XSYW_ChanPinKuCunBianDingXiangXi_SJB "
    "LEFT JOIN XSYW_ChanPinjiBenZiLiaoXiangXi_SJB ON CP_BianHao=XX_BianHaoID ");

// The name falls back to the code when the joined product row is NULL; an unreadable discount text
// gives zero.
SoldLine soldLine(const QSqlQuery &q)
{
    SoldLine line;
    line.id = q.value(0).toLongLong();
    line.code = q.value(1).toString();
    line.name = q.value(2).isNull() ? line.code : q.value(2).toString();
    line.size = q.value(3).toString();
    line.unit = q.value(4).toString();
    line.sold = stored(q.value(5));
    line.returned = stored(q.value(6));
    line.price = stored(q.value(7));
    line.discount = Money::parse(q.value(8).toString().trimmed()).value_or(Money());
    line.amount = stored(q.value(9));
    line.label = q.value(10).toString();
    return line;
}

// Only rows of type 销售 match, so a return's own number never loads as a sale.
const QString SaleStatement =
    QStringLiteral("SELECT BD_DanHao,BD_RiQi,BD_ZhiFuFangShi,BD_YeWuID,KH_MingCheng,BD_ShiShouJinE,BD_YiTuiJinE,BD_JiFen,"
                   "KH_BianHao FROM XSYW_KuCunBianDing_SJB LEFT JOIN KHZL_KeHuZiLiaoXiangXi_SJB ON KH_BianHao=BD_YeWuID "
                   "WHERE BD_DanHao=? AND BD_LeiXing='销售'");

Sale saleHeader(const QSqlQuery &q)
{
    Sale sale;
    sale.number = q.value(0).toString();
    sale.date = q.value(1).toString();
    sale.payment = paymentOf(q.value(2).toString());
    sale.memberNumber = q.value(3).toString().trimmed();
    sale.memberName = q.value(4).toString();
    sale.paid = stored(q.value(5));
    sale.refunded = stored(q.value(6));
    sale.points = stored(q.value(7));
    // memberFound rests on the joined member row, not BD_YeWuID, so a sale whose member was
    // deleted has no points taken back.
    sale.memberFound = !q.value(8).toString().trimmed().isEmpty();
    return sale;
}

bool refuse(Posting &p, const QString &message)
{
    p.rollback();
    Messages::warning(message);
    return false;
}

// Inside the posting, after its guarded statement: the line as stored now.
std::optional<SoldLine> readLine(Posting &p, qint64 id, const QString &saleNumber)
{
    // Filtering by sale number as well makes a line id from another sale read as absent.
    QSqlQuery *q = Sql::prepared(p.database(), SoldLinesStatement + QStringLiteral("WHERE XX_ID=? AND XX_DanHao=?"));
    // A statement failure marks the posting failed; a missing row returns empty without failing,
    // which takeLineBack tells apart by hasFailed().
    if (!Sql::run(q, {id, saleNumber})) {
        p.fail(q ? q->lastError() : QSqlError());
        return std::nullopt;
    }
    std::optional<SoldLine> line;
    if (q->next())
        line = soldLine(*q);
    q->finish();
    return line;
}

std::optional<Sale> readHeader(Posting &p, const QString &number)
{
    QSqlQuery *q = Sql::prepared(p.database(), SaleStatement);
    if (!Sql::run(q, {number})) {
        p.fail(q ? q->lastError() : QSqlError());
        return std::nullopt;
    }
    std::optional<Sale> sale;
    if (q->next())
        sale = saleHeader(*q);
    q->finish();
    if (!sale)
        refuse(p, QStringLiteral("销售单不存在"));
    return sale;
}

// The refunded amount after this return's guarded statement: the row is
// this posting's now, so no other till's return falls between.
std::optional<Money> readRefunded(Posting &p, const QString &number)
{
    QSqlQuery *q = Sql::prepared(p.database(),
                                 QStringLiteral("SELECT BD_YiTuiJinE FROM XSYW_KuCunBianDing_SJB WHERE BD_DanHao=?"));
    if (!Sql::run(q, {number}) || !q->next()) {
        p.fail(q ? q->lastError() : QSqlError());
        return std::nullopt;
    }
    const Money refunded = stored(q->value(0));
    q->finish();
    return refunded;
}

// One line taken back: its returned quantity grows under the guard, then the
// line is read as it stands, so the refund counts every earlier return.
std::optional<Line> takeLineBack(Posting &p, const QString &saleNumber, const ReturnedLine &returned)
{
    // The guard must run before the read, so the line read back already includes this return.
    if (!Balances::takeUpTo(p, Balances::ReturnedQuantity, returned.lineId, returned.quantity, OverReturn))
        return std::nullopt;
    const std::optional<SoldLine> sold = readLine(p, returned.lineId, saleNumber);
    if (!sold) {
        // No row and no failure means the line is not in this sale: a refusal rather than an
        // error.
        if (!p.hasFailed())
            refuse(p, OverReturn);
        return std::nullopt;
    }
    // The returned count ahead of this return, worked back from the stored total that now includes
    // it.
    const Quantity before = sold->returned - returned.quantity;
    Line line{sold->code, sold->name, sold->size, sold->unit, returned.quantity, sold->price, Money()};
    // Cumulative differences keep rounding from drifting: 10.00 sold as 3 and returned one at a
    // time gives 3.33, 3.34 and 3.33, exactly 10.00. The discount is the gap to lineRefund's paid
    // slice.
    line.fixedAmount = share(sold->amount, sold->returned, sold->sold) - share(sold->amount, before, sold->sold);
    line.discount = *line.fixedAmount - lineRefund(*sold, before, sold->returned);
    line.label = sold->label;
    return line;
}

// The return as the stored sale makes it, with the guarded counters moved.
std::optional<Document> takeBack(Posting &p, const SaleReturn &r)
{
    // Payment kind and member come from the stored sale read inside the posting, not from the
    // window.
    const std::optional<Sale> sale = readHeader(p, r.saleNumber);
    if (!sale)
        return std::nullopt;
    Document d;
    d.direction = Direction::Return;
    d.payment = sale->payment;
    d.saleNumber = sale->number;
    d.memberNumber = sale->memberNumber;
    d.memberName = sale->memberName;
    d.memo = r.memo;
    d.operatorId = r.operatorId;
    d.operatorName = r.operatorName;
    for (const ReturnedLine &returned : r.lines) {
        const std::optional<Line> line = takeLineBack(p, sale->number, returned);
        if (!line)
            return std::nullopt;
        d.lines << *line;
    }
    // The refund is the lines' payable; the sale's refunded amount is then raised by it under its
    // own guard.
    d.refund = d.totals().payable;
    if (!Balances::takeUpTo(p, Balances::RefundedAmount, sale->number, d.refund, OverReturn))
        return std::nullopt;
    // Read after the guard, so refunded − refund is the total before this return even if other
    // tills returned meanwhile.
    const std::optional<Money> refunded = readRefunded(p, sale->number);
    if (!refunded)
        return std::nullopt;
    // A member deleted since keeps nothing to take points from.
    d.points = sale->memberFound ? pointsBack(sale->points, *refunded - d.refund, *refunded) : Money();
    return d;
}

} // namespace

// Every line has nothing left to return; a sale without lines counts as fully returned.
bool Sale::fullyReturned() const
{
    return std::all_of(lines.cbegin(), lines.cend(), [](const SoldLine &line) { return line.left() <= Money(); });
}

// failed is set only for a statement error; a number with no sale gives no value with failed
// false. Lines are queried only when the header was found.
std::optional<Sale> readSale(const QSqlDatabase &db, const QString &number, bool *failed)
{
    if (failed)
        *failed = false;
    QSqlQuery header(db);
    QSqlQuery lines(db);
    if (!Sql::exec(header, SaleStatement, {number.trimmed()})
        || (header.next()
            && !Sql::exec(lines, SoldLinesStatement + QStringLiteral("WHERE XX_DanHao=? ORDER BY XX_ID"),
                          {number.trimmed()}))) {
        if (failed)
            *failed = true;
        return std::nullopt;
    }
    if (!header.isValid())
        return std::nullopt;
    Sale sale = saleHeader(header);
    while (lines.next())
        sale.lines << soldLine(lines);
    return sale;
}

// The paid slice between two cumulative returned counts, by the same difference of shares as
// takeLineBack's gross slice.
Money lineRefund(const SoldLine &line, Quantity before, Quantity after)
{
    return share(line.paid(), after, line.sold) - share(line.paid(), before, line.sold);
}

// Previews with the formulas takeBack uses inside the posting, so both agree while the stored
// counters are unchanged.
ReturnFigures returnFigures(const Sale &sale, const QList<ReturnedLine> &lines)
{
    ReturnFigures figures;
    for (const ReturnedLine &returned : lines) {
        for (const SoldLine &line : sale.lines) {
            if (line.id == returned.lineId)
                figures.refund += lineRefund(line, line.returned, line.returned + returned.quantity);
        }
    }
    if (sale.memberFound)
        figures.points = pointsBack(sale.points, sale.refunded, sale.refunded + figures.refund);
    return figures;
}

// An empty return or any quantity of zero or less is refused before a number is taken.
PostingOutcome postReturn(const QSqlDatabase &db, const SaleReturn &r, ReturnFigures *figures)
{
    const auto nothing = [](const ReturnedLine &line) { return line.quantity <= Money(); };
    if (r.lines.isEmpty() || std::any_of(r.lines.cbegin(), r.lines.cend(), nothing))
        return refusedPosting(QStringLiteral("退货数量金额不能为空"));
    return DocumentNumbers::postKeeping(db, ReturnPrefix, r.shownNumber, [&](Posting &p, const QString &number) {
        const std::optional<Document> d = takeBack(p, r);
        if (!d)
            return false;
        if (figures)
            *figures = {d->refund, *d->points};
        return book(p, *d, number);
    });
}

} // namespace Till
