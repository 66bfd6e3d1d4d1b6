/*
 * Builds the withdrawal window on MemberMoneyWindow with a single amount box. settle checks that a
 * member is loaded, then runs allowed against the member row as stored now, not the panel's copy.
 * It then asks for confirmation and requires the member's password through THMiMaYanZheng before
 * posting a MemberMoney::Withdrawal. The outcome goes to the base's finishCommitted or
 * finishUncommitted, and receipt reads the stored balance again after the commit.
 */
#include "withdrawal_window.h"

#include "database.h"
#include "enter_as_tab.h"
#include "member_panel.h"
#include "messages.h"
#include "password_window.h"
#include "session.h"
#include "shared_routines.h"
#include "text_formats.h"

#include <QLineEdit>

namespace {

QString yuan(Money amount)
{
    return amount.toString() + QStringLiteral("元");
}

} // namespace

THHuiYuanTiXianGuanLi::THHuiYuanTiXianGuanLi(QWidget *parent)
    : MemberMoneyWindow({QStringLiteral("会员提现管理"), QStringLiteral("提现信息"), QStringLiteral("提现单号："),
                         QStringLiteral("提现时间："), MemberMoney::WithdrawalPrefix, QStringLiteral("确定提现  F1")},
                        parent)
{
    setObjectName(QStringLiteral("THHuiYuanTiXianGuanLi"));
    m_amount = amountBox(QStringLiteral("ETiXianJinE"));
    buildLayout({{QStringLiteral("提现金额"), m_amount}});
    enterAsTab()->setAction(m_amount, [this] { settleOnce(); });
    connect(panel(), &MemberPanel::memberFound, this, [this](MemberPanel::Found how) {
        if (how != MemberPanel::Found::ByPicker)
            return;
        setRemark(panel()->memberRemark());
        m_amount->setFocus();
    });
}

// Checks in order, each ending with a warning: a zero amount, a member row that can no longer be
// read, a passed expiry, and a balance below the amount. An invalid expiry date means no expiry,
// and only a later day refuses, so the expiry day itself still passes. Example: with a stored
// balance of 50 and an amount of 80, the withdrawal is refused and the panel reloads to show the
// stored 50.
bool THHuiYuanTiXianGuanLi::allowed(Money amount)
{
    if (amount.isZero()) {
        Messages::warning(QStringLiteral("金额不能为空或0"));
        return false;
    }
    const std::optional<MemberMoney::StoredMember> stored =
        MemberMoney::readMember(TTData::instance().Adata(), panel()->memberNumber());
    if (!stored) {
        Messages::warning(QStringLiteral("当前会员不存在或已删除"));
        return false;
    }
    if (stored->expiry.isValid() && TextFormats::currentDateTime().date() > stored->expiry) {
        Messages::warning(QStringLiteral("当前会员已过期，不能进行提现处理"));
        return false;
    }
    if (amount > stored->balance) {
        Messages::warning(QStringLiteral("当前会员余额不足"));
        panel()->reload();
        m_amount->setFocus();
        return false;
    }
    return true;
}

void THHuiYuanTiXianGuanLi::settle()
{
    if (!panel()->hasMember()) {
        Messages::warning(QStringLiteral("请输入或选择会员"));
        panel()->searchBox()->setFocus();
        return;
    }
    // An unreadable amount becomes zero here and is then refused by allowed.
    const Money amount = Money::parse(m_amount->text()).value_or(Money());
    if (!allowed(amount) || !Messages::ask(QStringLiteral("是否确定当前会员提现")))
        return;
    // YanZheng is cleared before the password check and again once the posting has run; a refused
    // password returns before the second clear.
    session().YanZheng.clear();
    if (!THMiMaYanZheng::confirm(QStringLiteral("客户"), panel()->memberNumber(), QStringLiteral("请输入会员密码"), this))
        return;
    const MemberMoney::Withdrawal withdrawal{panel()->memberNumber(), panel()->memberName(), amount, remark(),
                                             session().operatorId(), session().CaoZuoYuan, shownNumber()};
    const PostingOutcome outcome = MemberMoney::postWithdrawal(TTData::instance().Adata(), withdrawal);
    session().YanZheng.clear();
    if (!outcome.isCommitted()) {
        // A balance lowered meanwhile elsewhere refused it: show what is stored now.
        if (outcome.kind == PostingOutcome::Kind::Stopped)
            panel()->reload();
        finishUncommitted(outcome, QStringLiteral("会员提现失败"));
        return;
    }
    finishCommitted(QStringLiteral("会员提现"), receipt(withdrawal, outcome.number), QStringLiteral("会员提现单"),
                    QStringLiteral("会员提现成功，是否打印当前提现单"), QStringLiteral("会员提现成功"));
}

// The balance on the receipt is the one stored after the commit, not the
// one shown before it.
PrintSheet THHuiYuanTiXianGuanLi::receipt(const MemberMoney::Withdrawal &withdrawal, const QString &number) const
{
    const std::optional<MemberMoney::StoredMember> stored =
        MemberMoney::readMember(TTData::instance().Adata(), withdrawal.memberNumber);
    PrintSheet sheet;
    sheet.subtitle = QStringLiteral("会员提现单");
    sheet.number = number;
    sheet.remark = withdrawal.remark;
    // If the read after the commit fails, the balance line is printed empty instead of falling
    // back to the shown balance. The payment line is the fixed text 现金.
    sheet.contents = {{1, withdrawal.memberNumber},
                      {2, withdrawal.memberName},
                      {3, yuan(withdrawal.amount)},
                      {4, stored ? yuan(stored->balance) : QString()},
                      {5, QStringLiteral("现金")}};
    return sheet;
}

void THHuiYuanTiXianGuanLi::clearEntries()
{
    // Resets only the amount; the remark and member are left to the base.
    m_amount->setText(QStringLiteral("0"));
}
