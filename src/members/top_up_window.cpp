/*
 * Builds the top-up window on MemberMoneyWindow. The base gets the titles, the number prefix and
 * the settle button text. This class adds the amount and bonus boxes, the live total and points
 * labels, and a row of payment radio buttons. Payments is the one table that ties each Payment to
 * its button name, its caption (shown on the button, put in session().LinShi and printed) and its
 * confirmation question. settle checks the member, the amount and the payment, posts a
 * MemberMoney::TopUp, and passes the outcome to the base's finishCommitted or finishUncommitted,
 * with receipt building the sheet the base may print.
 */
#include "top_up_window.h"

#include "database.h"
#include "enter_as_tab.h"
#include "member_panel.h"
#include "messages.h"
#include "session.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using MemberMoney::Payment;

namespace {

struct PaymentText
{
    Payment payment;
    const char *objectName;
    const char16_t *caption;    // also the receipt's text of the method
    const char16_t *question;
};

// Radio buttons are created in this order, so cash comes first; a Payment missing from this table
// gets no button.
constexpr PaymentText Payments[] = {
    {Payment::Cash, "RXianJin", u"现金结算", u"是否确定现金充值"},
    {Payment::WeChat, "RWeiXin", u"微信结算", u"是否确定微信充值"},
    {Payment::Alipay, "RZhiFuBao", u"支付宝结算", u"是否确定支付宝充值"},
    {Payment::BankCard, "RYinLian", u"银联结算", u"是否确定银联卡充值"},
};

// Linear search over the table entries; a Payment not listed falls back to the cash entry's texts
// rather than failing.
const PaymentText &textsOf(Payment payment)
{
    for (const PaymentText &texts : Payments) {
        if (texts.payment == payment)
            return texts;
    }
    return Payments[0];
}

// An empty or unreadable bonus box counts as no bonus.
Money amountIn(const QLineEdit *box)
{
    return Money::parse(box->text()).value_or(Money());
}

QString yuan(Money amount)
{
    return amount.toString() + QStringLiteral("元");
}

} // namespace

// buildEntries has to run before buildLayout and before m_bonus is handed to enterAsTab. Enter in
// the bonus box settles through the base's settleOnce rather than calling settle directly.
THHuiYuanChongZhiGuanLi::THHuiYuanChongZhiGuanLi(QWidget *parent)
    : MemberMoneyWindow({QStringLiteral("会员充值管理"), QStringLiteral("消费信息"), QStringLiteral("充值单号："),
                         QStringLiteral("充值时间："), MemberMoney::TopUpPrefix, QStringLiteral("充值结算 F1")},
                        parent)
{
    setObjectName(QStringLiteral("THHuiYuanChongZhiGuanLi"));
    const QList<QPair<QString, QWidget *>> entries = buildEntries();
    buildLayout(entries, buildPayments());
    enterAsTab()->setAction(m_bonus, [this] { settleOnce(); });
    // Only a member taken from the picker copies its remark and moves focus to the amount; a
    // member found any other way leaves both as they are.
    connect(panel(), &MemberPanel::memberFound, this, [this](MemberPanel::Found how) {
        if (how != MemberPanel::Found::ByPicker)
            return;
        setRemark(panel()->memberRemark());
        m_amount->setFocus();
    });
}

QList<QPair<QString, QWidget *>> THHuiYuanChongZhiGuanLi::buildEntries()
{
    m_amount = amountBox(QStringLiteral("EChongZhiJinE"));
    m_bonus = amountBox(QStringLiteral("EZengSongJinE"));
    m_total = new QLabel(QStringLiteral("0.00"));
    m_total->setObjectName(QStringLiteral("LHeJi"));
    m_points = new QLabel(QStringLiteral("0"));
    m_points->setObjectName(QStringLiteral("LJiFen"));
    // Both boxes feed showTotal on every text change, including the "0" that clearEntries writes.
    connect(m_amount, &QLineEdit::textChanged, this, &THHuiYuanChongZhiGuanLi::showTotal);
    connect(m_bonus, &QLineEdit::textChanged, this, &THHuiYuanChongZhiGuanLi::showTotal);

    return {{QStringLiteral("充值金额"), m_amount},
            {QStringLiteral("赠送金额"), m_bonus},
            {QStringLiteral("充值合计"), m_total},
            {QStringLiteral("可得积分"), m_points}};
}

QWidget *THHuiYuanChongZhiGuanLi::buildPayments()
{
    m_payments = new QButtonGroup(this);
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const PaymentText &texts : Payments) {
        auto *radio = new QRadioButton(QString::fromUtf16(texts.caption));
        radio->setObjectName(QLatin1String(texts.objectName));
        // Each button's id is the integer value of its Payment, which lets payment() cast
        // checkedId straight back.
        m_payments->addButton(radio, static_cast<int>(texts.payment));
        layout->addWidget(radio);
    }
    layout->addStretch();
    // Cash starts checked and QButtonGroup is exclusive by default, so a method is checked from
    // the first moment.
    m_payments->button(static_cast<int>(Payment::Cash))->setChecked(true);
    return row;
}

// Every change of either box shows the sum the settlement would book (an
// empty box counts as nothing).
void THHuiYuanChongZhiGuanLi::showTotal()
{
    // Example: amount 100 with an empty bonus box gives a total of 100, and the points label shows
    // the same figure through toWholeString.
    const Money total = amountIn(m_amount) + amountIn(m_bonus);
    m_total->setText(total.toString());
    m_points->setText(total.toWholeString());
}

Payment THHuiYuanChongZhiGuanLi::payment() const
{
    return static_cast<Payment>(m_payments->checkedId());
}

void THHuiYuanChongZhiGuanLi::settle()
{
    // Checks run in this order, and each stops with a warning: member, then amount, then the
    // payment's own question. Unlike the bonus, the amount must parse and be non-zero; unreadable
    // text is refused, not taken as zero.
    if (!panel()->hasMember()) {
        Messages::warning(QStringLiteral("请输入或选择会员"));
        panel()->searchBox()->setFocus();
        return;
    }
    const std::optional<Money> amount = Money::parse(m_amount->text());
    if (!amount || amount->isZero()) {
        Messages::warning(QStringLiteral("充值金额不能为空或0"));
        return;
    }
    const PaymentText &texts = textsOf(payment());
    if (!Messages::ask(QString::fromUtf16(texts.question)))
        return;
    // The bonus is read leniently here too, so an unreadable bonus is posted as zero. The receipt
    // uses outcome.number, the number the posting returns, not shownNumber.
    const MemberMoney::TopUp topUp{panel()->memberNumber(), panel()->memberName(), *amount, amountIn(m_bonus),
                                   payment(), remark(), session().operatorId(), session().CaoZuoYuan,
                                   shownNumber()};
    const PostingOutcome outcome = MemberMoney::postTopUp(TTData::instance().Adata(), topUp);
    if (!outcome.isCommitted()) {
        finishUncommitted(outcome, QStringLiteral("会员充值失败"));
        return;
    }
    // LinShi receives the payment caption only after a commit, and before the base finishes.
    session().LinShi = QString::fromUtf16(texts.caption);
    // Only a cash top-up passes a non-empty first text to finishCommitted; every other payment
    // passes an empty string.
    finishCommitted(topUp.payment == Payment::Cash ? QStringLiteral("会员现金充值") : QString(),
                    receipt(topUp, outcome.number), QStringLiteral("会员充值单"),
                    QStringLiteral("会员充值成功，是否打印当前充值单"), QStringLiteral("会员充值成功"));
}

PrintSheet THHuiYuanChongZhiGuanLi::receipt(const MemberMoney::TopUp &topUp, const QString &number) const
{
    PrintSheet sheet;
    sheet.subtitle = QStringLiteral("会员充值单");
    sheet.number = number;
    sheet.remark = topUp.remark;
    // Lines are keyed 1 to 8 in this order. Total and points come from the TopUp itself, not from
    // the labels on screen.
    sheet.contents = {{1, QStringLiteral("会员充值")},
                      {2, topUp.memberNumber},
                      {3, topUp.memberName},
                      {4, yuan(topUp.amount)},
                      {5, yuan(topUp.bonus)},
                      {6, yuan(topUp.total())},
                      {7, topUp.points().toWholeString()},
                      {8, QString::fromUtf16(textsOf(topUp.payment).caption)}};
    return sheet;
}

void THHuiYuanChongZhiGuanLi::clearEntries()
{
    // Writing "0" fires textChanged, so showTotal resets the total and points labels as well.
    m_amount->setText(QStringLiteral("0"));
    m_bonus->setText(QStringLiteral("0"));
}
