#include "till_posting.h"

#include "balances.h"
#include "document_numbers.h"
#include "member_money.h"
#include "messages.h"
#include "shared_routines.h"
#include "text_formats.h"

#include <algorithm>

namespace Till {

namespace {

const QString Income = QStringLiteral("收入");
const QString Expense = QStringLiteral("支出");
const QString Cash = QStringLiteral("现金");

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

bool bookEmployeeJournal(Posting &p, const Document &d, const QString &number)
{
    const bool sale = d.direction == Direction::Sale;
    const Money booked = d.booked();
    return TGGShiWu::SW_YuanGongLiuShui(
        p, {.DanHao = number, .LelBie = sale ? Income : Expense, .YuanGongID = d.operatorId.trimmed(),
            .FaPiaoHaoMa = number, .MingCheng = words(d.direction).item, .ShouRuJinE = sale ? booked : Money(),
            .ZhiChuJine = sale ? Money() : booked, .JieSuanFangShi = sale ? paymentText(d.payment) : Cash,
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
            .JSFangShi = sale ? paymentText(d.payment) : Cash, .ShuoMing = sale ? QString() : d.memo});
}

// Points change only for a member; a sale adds them to the current and total
// points, a return takes them from the current points only.
bool bookPoints(Posting &p, const Document &d)
{
    if (!d.hasMember())
        return true;
    const bool sale = d.direction == Direction::Sale;
    const Money points = wholePoints(d.booked());
    return TGGShiWu::SW_XiuGqiHuiYuanYuE(p, sale ? QStringLiteral("1") : QStringLiteral("2"), d.memberNumber, points,
                                         d.booked(), Money());
}

// The balance goes down only through the guarded debit, so two tills never
// take it below zero; the points follow as the account mode adds them.
bool bookAccount(Posting &p, const Document &d)
{
    return Balances::debit(p, Balances::MemberBalance, d.memberNumber, d.booked(),
                           {QStringLiteral("当前会员余额不足"), QStringLiteral("会员不存在")})
           && TGGShiWu::SW_XiuGqiHuiYuanYuE(p, QStringLiteral("7"), d.memberNumber, d.totals().points, Money(),
                                            Money());
}

bool bookMoney(Posting &p, const Document &d, const QString &number)
{
    if (d.direction == Direction::Return)
        return TGGShiWu::SW_XiuGaiCaoZuoYuanJinE(p, Expense, d.operatorId, d.booked())
               && bookEmployeeJournal(p, d, number) && bookPoints(p, d) && bookCompanyJournal(p, d, number);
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

bool bookHeader(Posting &p, const Document &d, const QString &number)
{
    const Totals t = d.totals();
    const bool sale = d.direction == Direction::Sale;
    const QString today = TextFormats::today();
    const Money booked = d.booked();
    return TGGShiWu::SW_KuCunDan(
        p, {.DanHao = number, .LeiXing = words(d.direction).type, .YeWuYuanID = d.operatorId,
            .YeWuID = d.memberNumber.trimmed(), .FaHuoFangShi = {}, .FaHuoRiQi = today,
            .ZhiFuFangShi = sale ? paymentText(d.payment) : Cash, .YouHuiLu = Money(), .YouHuiJinE = t.discount,
            .FeiYong = Money(), .ShuiShou = Money(), .ShouKuanZhangHu = d.operatorName, .HeJiShuLiAng = t.quantity,
            .HeJiJinE = t.amount, .YouHuiHouJinE = booked, .ShiShouJinE = booked, .KaiPiaoJinE = booked,
            .JieSuanQiXian = today, .JiFen = wholePoints(booked), .ShuoMing = sale ? QString() : d.memo,
            .BeiZhu = {}});
}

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
                                                   .ShuoMing = {}, .BeiZhu = {}})
            && TGGShiWu::SW_ChuRuKuTongJi(p, {.DanHao = number, .CaoZuoYuanID = d.operatorId,
                                              .KeHuID = d.memberNumber.trimmed(), .LeiBieID = w.type,
                                              .BianHao = line.code, .ShuLiang = line.quantity, .DanJia = line.price,
                                              .HeJi = line.amount(), .ShuoMing = discount, .BeiZhu = {}});
        if (!ok)
            return false;
    }
    return true;
}

bool book(Posting &p, const Document &d, const QString &number)
{
    const Words w = words(d.direction);
    return bookMoney(p, d, number) && bookHeader(p, d, number) && bookLines(p, d, number)
           && TGGShiWu::SW_CaoZuoJiLu(p, w.logArea, w.logAction, w.logResult, QStringLiteral("单号：") + number);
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

Money wholePoints(Money amount)
{
    return Money::parse(amount.toWholeString()).value_or(Money());
}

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

Money Document::booked() const
{
    return direction == Direction::Sale ? totals().payable : refund;
}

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
    if (withBalance && member->balance < d.totals().payable)
        return QStringLiteral("当前会员余额不足");
    return std::nullopt;
}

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

} // namespace Till
