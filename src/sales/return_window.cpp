#include "return_window.h"

#include "messages.h"

#include <QLabel>
#include <QLineEdit>

namespace {

TillWindow::Texts texts()
{
    return {Till::Direction::Return,
            QStringLiteral("THChanPinTuiHuoGuanLi"),
            QStringLiteral("产品退货管理"),
            QStringLiteral("退货单-"),
            QStringLiteral("退  货  F1"),
            QStringLiteral("产品退货失败"),
            QStringLiteral("产品退货单"),
            QStringLiteral("产品退货成功，是否打印当前退货详细"),
            QStringLiteral("产品退货成功")};
}

// The refund as typed; nothing when it is empty, no amount or negative.
std::optional<Money> typedRefund(const QLineEdit *box)
{
    const std::optional<Money> refund = Money::parse(box->text().trimmed());
    if (!refund || *refund < Money())
        return std::nullopt;
    return refund;
}

} // namespace

THChanPinTuiHuoGuanLi::THChanPinTuiHuoGuanLi(QWidget *parent)
    : TillWindow(texts(), parent)
{
    buildFooter({{QStringLiteral("退货数量："), quantityFigure()},
                 {QStringLiteral("合计金额："), amountFigure()},
                 {QStringLiteral("折扣金额："), discountFigure()},
                 {QStringLiteral("应退金额："), payableFigure()},
                 {QStringLiteral("大写："), capitalsFigure()},
                 {QStringLiteral("实退金额"), tenderBox()}},
                {});
    resize(1340, 740);
}

void THChanPinTuiHuoGuanLi::completeDocument(Till::Document &document) const
{
    document.refund = typedRefund(tenderBox()).value_or(Money());
}

// A refund that is no amount or below zero is refused before anything is
// written: a negative one would book income. One larger than the amount due
// is paid as typed once the cashier has confirmed it.
bool THChanPinTuiHuoGuanLi::readyToPost(const Till::Document &document)
{
    if (document.totals().amount.isZero()) {
        Messages::warning(QStringLiteral("退货数量金额不能为空"));
        return false;
    }
    const std::optional<Money> refund = typedRefund(tenderBox());
    if (!refund) {
        Messages::warning(QStringLiteral("请输入正确的金额"));
        focusRefund();
        return false;
    }
    if (*refund > document.totals().payable && !Messages::ask(QStringLiteral("实退金额大于应退金额，是否继续退货"))) {
        focusRefund();
        return false;
    }
    return Messages::ask(QStringLiteral("是否确定当前会员现金退货"));
}

void THChanPinTuiHuoGuanLi::focusRefund()
{
    tenderBox()->setFocus();
    tenderBox()->selectAll();
}

// The refund paid out, which may differ from the amount due beside it. The
// sale's discount and points would otherwise stay on the receipt from the last print.
QMap<int, QString> THChanPinTuiHuoGuanLi::receiptContents(const Till::Document &posted) const
{
    const QString yuan = QStringLiteral("元");
    return {{4, posted.refund.toString() + yuan},
            {5, QString()},
            {6, posted.totals().payable.toString() + yuan},
            {7, QString()}};
}

QString THChanPinTuiHuoGuanLi::receiptText() const
{
    return QStringLiteral("现金结算");
}
