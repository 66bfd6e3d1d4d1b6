/*
 * Books a member's top-up or withdrawal as one posting and reads a member's stored balance and
 * expiry. postTopUp and postWithdrawal refuse bad amounts first, then hand a booking lambda to
 * DocumentNumbers::postKeeping, which supplies the Posting and the number actually used. Each
 * booking chains its steps with &&, so the first step that returns false skips every later step
 * and the booking reports false. Points come from the whole part of an amount.
 */
#include "member_money.h"

#include "balances.h"
#include "database.h"
#include "document_numbers.h"
#include "shared_routines.h"
#include "text_formats.h"

#include <QSqlQuery>

namespace MemberMoney {

namespace {

const QString Income = QStringLiteral("收入");
const QString Expense = QStringLiteral("支出");
const QString Cash = QStringLiteral("现金");

// Round-trips the amount through its whole-number text; if that text fails to parse, the points
// become zero instead of stopping the posting.
Money wholePoints(Money amount)
{
    return Money::parse(amount.toWholeString()).value_or(Money());
}

QString logText(const QString &number)
{
    return QStringLiteral("单号：") + number;
}

bool bookTopUpMoney(Posting &p, const TopUp &t)
{
    // Cash is booked to the operator's own amount under operatorId; every other payment goes to
    // the company account named by its channel word.
    if (t.payment == Payment::Cash)
        return TGGShiWu::SW_XiuGaiCaoZuoYuanJinE(p, Income, t.operatorId, t.amount);
    return TGGShiWu::SW_XiuGaiGongSiZhangHuJinE(p, Income, channel(t.payment), t.amount);
}

// Order: money account, staff journal, company journal, member balance, stock document, operation
// log. The journals carry only the paid amount, while the member is credited with the total. For
// example, amount 100 and bonus 20 give journal income 100, a member credit of 120, points taken
// from 120, YouHuiJinE 20, HeJiJinE 120 and ShiShouJinE 100.
bool bookTopUp(Posting &p, const TopUp &t, const QString &number)
{
    // Computed once so both journals and the stock document carry the same channel word.
    const QString word = channel(t.payment);
    const QString item = QStringLiteral("会员充值");
    const QString today = TextFormats::today();
    return bookTopUpMoney(p, t)
           && TGGShiWu::SW_YuanGongLiuShui(p, {.DanHao = number, .LelBie = Income, .YuanGongID = t.operatorId.trimmed(),
                                               .FaPiaoHaoMa = number, .MingCheng = item, .ShouRuJinE = t.amount,
                                               .ZhiChuJine = Money(), .JieSuanFangShi = word, .KaiPiaoRiQi = today,
                                               .KaiPiaoJine = t.amount, .ShuoMing = t.remark, .BeiZhu = {}})
           && TGGShiWu::SW_GongSiLiuShui(p, {.DanHao = number, .LeiBie = Income, .MingCheng = item,
                                             .JSMingCheng = t.memberName, .ShouRuJinE = t.amount,
                                             .ZhiChuJine = Money(), .ChengBenJinE = Money(), .JSFangShi = word,
                                             .ShuoMing = t.remark})
           && TGGShiWu::SW_XiuGqiHuiYuanYuE(p, QStringLiteral("3"), t.memberNumber, t.points(), t.total(), Money())
           && TGGShiWu::SW_KuCunDan(p, {.DanHao = number, .LeiXing = QStringLiteral("充值"),
                                        .YeWuYuanID = t.operatorId, .YeWuID = t.memberNumber.trimmed(),
                                        .FaHuoFangShi = {}, .FaHuoRiQi = today, .ZhiFuFangShi = word,
                                        .YouHuiLu = Money(), .YouHuiJinE = t.bonus, .FeiYong = Money(),
                                        .ShuiShou = Money(), .ShouKuanZhangHu = t.operatorName,
                                        .HeJiShuLiAng = Money(), .HeJiJinE = t.total(), .YouHuiHouJinE = t.amount,
                                        .ShiShouJinE = t.amount, .KaiPiaoJinE = t.amount, .JieSuanQiXian = today,
                                        .JiFen = t.points(), .ShuoMing = t.remark, .BeiZhu = {}})
           && TGGShiWu::SW_CaoZuoJiLu(p, QStringLiteral("会员充值管理"), QStringLiteral("会员充值"),
                                      QStringLiteral("充值成功"), logText(number));
}

// The member's balance goes down only through the guarded debit, so two
// tills withdrawing at once never take it below zero; the points follow as
// the withdrawal mode takes them.
bool takeFromMember(Posting &p, const Withdrawal &w)
{
    // The debit runs first; when the balance is short or the member is missing, it fails with one
    // of these two messages and the points update is never reached. Both money arguments of the
    // points update are zero because the debit has already moved the balance.
    return Balances::debit(p, Balances::MemberBalance, w.memberNumber, w.amount,
                           {QStringLiteral("当前会员余额不足"), QStringLiteral("会员不存在")})
           && TGGShiWu::SW_XiuGqiHuiYuanYuE(p, QStringLiteral("4"), w.memberNumber, w.points(), Money(), Money());
}

// A withdrawal is always cash and is booked as an expense on the operator's amount. The member
// debit comes after both journals, so a short balance stops the chain before the stock document
// and the log.
bool bookWithdrawal(Posting &p, const Withdrawal &w, const QString &number)
{
    const QString item = QStringLiteral("会员提现");
    const QString today = TextFormats::today();
    return TGGShiWu::SW_XiuGaiCaoZuoYuanJinE(p, Expense, w.operatorId, w.amount)
           && TGGShiWu::SW_YuanGongLiuShui(p, {.DanHao = number, .LelBie = Expense, .YuanGongID = w.operatorId.trimmed(),
                                               .FaPiaoHaoMa = number, .MingCheng = item, .ShouRuJinE = Money(),
                                               .ZhiChuJine = w.amount, .JieSuanFangShi = Cash, .KaiPiaoRiQi = today,
                                               .KaiPiaoJine = w.amount, .ShuoMing = w.remark, .BeiZhu = {}})
           && TGGShiWu::SW_GongSiLiuShui(p, {.DanHao = number, .LeiBie = Expense, .MingCheng = item,
                                             .JSMingCheng = w.memberName, .ShouRuJinE = Money(),
                                             .ZhiChuJine = w.amount, .ChengBenJinE = Money(), .JSFangShi = Cash,
                                             .ShuoMing = w.remark})
           && takeFromMember(p, w)
           && TGGShiWu::SW_KuCunDan(p, {.DanHao = number, .LeiXing = QStringLiteral("提现"),
                                        .YeWuYuanID = w.operatorId, .YeWuID = w.memberNumber.trimmed(),
                                        .FaHuoFangShi = {}, .FaHuoRiQi = today, .ZhiFuFangShi = Cash,
                                        .YouHuiLu = Money(), .YouHuiJinE = Money(), .FeiYong = Money(),
                                        .ShuiShou = Money(), .ShouKuanZhangHu = w.operatorName,
                                        .HeJiShuLiAng = Money(), .HeJiJinE = w.amount, .YouHuiHouJinE = w.amount,
                                        .ShiShouJinE = w.amount, .KaiPiaoJinE = w.amount, .JieSuanQiXian = today,
                                        .JiFen = w.points(), .ShuoMing = w.remark, .BeiZhu = {}})
           && TGGShiWu::SW_CaoZuoJiLu(p, QStringLiteral("会员提现管理"), QStringLiteral("会员提现"),
                                      QStringLiteral("提现成功"), logText(number));
}

} // namespace

// The trailing return covers a Payment value outside the four named cases, which then books as
// cash.
QString channel(Payment payment)
{
    switch (payment) {
    case Payment::Cash: return Cash;
    case Payment::WeChat: return QStringLiteral("微信");
    case Payment::Alipay: return QStringLiteral("支付宝");
    case Payment::BankCard: return QStringLiteral("银联");
    }
    return Cash;
}

Money TopUp::points() const
{
    return wholePoints(total());
}

Money Withdrawal::points() const
{
    return wholePoints(amount);
}

// The number is trimmed before the lookup. A missing row and a failed statement both give nothing.
// A balance that does not convert becomes zero, and an expiry text that is empty or not in
// DateFormat gives an invalid QDate.
std::optional<StoredMember> readMember(const QSqlDatabase &db, const QString &number)
{
    QSqlQuery *query = Sql::prepared(
        db, QStringLiteral("SELECT KH_DangQianYuCun,KH_YouXiaoQiXian FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE KH_BianHao=?"));
    // The query is checked for null before finish is called, because the failure branch can be
    // reached without a usable query.
    if (!Sql::run(query, {number.trimmed()}) || !query->next()) {
        if (query)
            query->finish();
        return std::nullopt;
    }
    const StoredMember member{Money::fromSql(query->value(0)).value_or(Money()),
                              QDate::fromString(query->value(1).toString().trimmed(),
                                                QLatin1String(TextFormats::DateFormat))};
    query->finish();
    return member;
}

PostingOutcome postTopUp(const QSqlDatabase &db, const TopUp &topUp)
{
    // These checks run before postKeeping, so a refused top-up takes no number and runs no
    // statement. A bonus of exactly zero is allowed.
    if (topUp.amount <= Money())
        return refusedPosting(QStringLiteral("充值金额不能为空或0"));
    if (topUp.bonus < Money())
        return refusedPosting(QStringLiteral("请输入正确的金额"));
    // The lambda captures topUp by reference, which is only valid because postKeeping runs it
    // before this function returns.
    return DocumentNumbers::postKeeping(db, TopUpPrefix, topUp.shownNumber, [&topUp](Posting &p, const QString &number) {
        return bookTopUp(p, topUp, number);
    });
}

PostingOutcome postWithdrawal(const QSqlDatabase &db, const Withdrawal &withdrawal)
{
    // Only the sign of the amount is checked here; whether the balance covers it is decided by the
    // guarded debit during the posting.
    if (withdrawal.amount <= Money())
        return refusedPosting(QStringLiteral("金额不能为空或0"));
    return DocumentNumbers::postKeeping(db, WithdrawalPrefix, withdrawal.shownNumber,
                                        [&withdrawal](Posting &p, const QString &number) {
                                            return bookWithdrawal(p, withdrawal, number);
                                        });
}

} // namespace MemberMoney
