#include "sale_window.h"

#include "member_panel.h"
#include "messages.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

struct Kind
{
    Till::Payment payment;
    const char *radio;
    const char *question;
    const char *receipt;
};

const Kind Kinds[] = {
    {Till::Payment::Cash, "现金结算", "是否确定现金结算", "现金结算"},
    {Till::Payment::WeChat, "微信结算", "是否确定微信结算", "微信结算"},
    {Till::Payment::Alipay, "支付宝结算", "是否确定支付宝结算", "支付宝结算"},
    {Till::Payment::BankCard, "银联结算", "是否确定银联卡结算", "银联卡结算"},
    {Till::Payment::Account, "账户结算", "是否确定会员账户结算", "账户结算"},
};

TillWindow::Texts texts()
{
    return {Till::Direction::Sale,
            QStringLiteral("THChanPinXiaoShouGuanLi"),
            QStringLiteral("产品销售管理"),
            QStringLiteral("销售单-"),
            QStringLiteral("结  算  F1"),
            QStringLiteral("产品销售失败"),
            QStringLiteral("产品销售单"),
            QStringLiteral("产品销售成功，是否打印当前销售详细"),
            QStringLiteral("产品销售成功")};
}

} // namespace

THChanPinXiaoShouGuanLi::THChanPinXiaoShouGuanLi(QWidget *parent)
    : TillWindow(texts(), parent)
{
    m_points = figure(QStringLiteral("LChanShengJiFen"), QStringLiteral("0"));
    m_change = figure(QStringLiteral("LZhaoLing"), QStringLiteral("0.00元"));
    connect(tenderBox(), &QLineEdit::textChanged, this, [this] { showChange(document().totals().payable); });
    buildFooter({{QStringLiteral("合计数量："), quantityFigure()},
                 {QStringLiteral("合计金额："), amountFigure()},
                 {QStringLiteral("折扣金额："), discountFigure()},
                 {QStringLiteral("应付金额："), payableFigure()},
                 {QStringLiteral("应付："), capitalsFigure()},
                 {QStringLiteral("积分："), m_points},
                 {QStringLiteral("实付金额"), tenderBox()},
                 {QStringLiteral("找零："), m_change}},
                buildKinds());
    resize(1340, 740);
}

QList<QWidget *> THChanPinXiaoShouGuanLi::buildKinds()
{
    m_kinds = new QButtonGroup(this);
    QList<QWidget *> radios;
    for (int i = 0; i < int(std::size(Kinds)); ++i) {
        auto *radio = new QRadioButton(QString::fromUtf8(Kinds[i].radio));
        m_kinds->addButton(radio, i);
        radios << radio;
    }
    m_kinds->button(0)->setChecked(true);
    connect(m_kinds, &QButtonGroup::idClicked, this, [this](int id) {
        if (Kinds[id].payment != Till::Payment::Account || member()->hasMember())
            return;
        Messages::warning(QStringLiteral("请选择会员"));
        m_kinds->button(0)->setChecked(true);
        member()->searchBox()->setFocus();
    });
    return radios;
}

int THChanPinXiaoShouGuanLi::kind() const
{
    return std::max(0, m_kinds->checkedId());
}

void THChanPinXiaoShouGuanLi::completeDocument(Till::Document &document) const
{
    document.payment = Kinds[kind()].payment;
}

// The account's expiry and balance are checked by the posting against the
// member's own row; a sale without a member is refused here already.
bool THChanPinXiaoShouGuanLi::readyToPost(const Till::Document &document)
{
    if (document.totals().payable.isZero()) {
        Messages::warning(QStringLiteral("销售数量金额不能为空"));
        return false;
    }
    if (document.payment == Till::Payment::Account && !document.hasMember()) {
        Messages::warning(QStringLiteral("请选择会员"));
        member()->searchBox()->setFocus();
        return false;
    }
    return Messages::ask(QString::fromUtf8(Kinds[kind()].question));
}

QMap<int, QString> THChanPinXiaoShouGuanLi::receiptContents(const Till::Document &posted) const
{
    const Till::Totals t = posted.totals();
    const QString yuan = QStringLiteral("元");
    // Only a member earns points: without one the receipt has no points line.
    return {{5, t.discount.toString() + yuan},
            {6, t.payable.toString() + yuan},
            {7, posted.hasMember() ? t.points.toWholeString() : QString()}};
}

QString THChanPinXiaoShouGuanLi::receiptText() const
{
    return QString::fromUtf8(Kinds[kind()].receipt);
}

void THChanPinXiaoShouGuanLi::showOwnTotals(const Till::Totals &totals)
{
    m_points->setText(totals.points.toWholeString());
    showChange(totals.payable);
}

void THChanPinXiaoShouGuanLi::resetOwnBoxes()
{
    m_kinds->button(0)->setChecked(true);
}

// The change is what the tender leaves over the payable; a shortfall shows
// negative and stands out. It never reaches a posting.
void THChanPinXiaoShouGuanLi::showChange(Money payable)
{
    const QString typed = tenderBox()->text().trimmed();
    const Money tender = typed.isEmpty() ? Money() : Money::parse(typed).value_or(Money());
    const Money change = tender - payable;
    m_change->setText(change.toString() + QStringLiteral("元"));
    const bool shortfall = change < Money();
    if (m_change->property("shortfall").toBool() == shortfall)
        return;
    m_change->setProperty("shortfall", shortfall);
    m_change->setStyleSheet(shortfall ? QStringLiteral("color: white; background: #c00000; font-weight: bold;")
                                      : QStringLiteral("color: #c00000; font-weight: bold;"));
}
