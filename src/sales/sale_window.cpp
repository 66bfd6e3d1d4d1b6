#include "sale_window.h"

#include "database.h"
#include "document_grid.h"
#include "held_sales_window.h"
#include "member_panel.h"
#include "messages.h"
#include "shared_routines.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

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
    connect(tenderBox(), &QLineEdit::textChanged, this, [this] { showChange(currentTotals().payable); });
    sidePanel()->addLayout(buildHoldButtons());
    // The cash figures share a row, the capitals under the payable.
    buildFooter({{QStringLiteral("合计数量："), quantityFigure()},
                 {QStringLiteral("合计金额："), amountFigure()},
                 {QStringLiteral("折扣金额："), discountFigure()},
                 {QStringLiteral("积分："), m_points},
                 {QStringLiteral("应付金额："), payableFigure()},
                 {QStringLiteral("实付金额"), tenderBox()},
                 {QStringLiteral("找零："), m_change},
                 {QStringLiteral("应付："), capitalsFigure()}},
                buildKinds());
    resize(1340, 740);
}

QList<QWidget *> THChanPinXiaoShouGuanLi::buildKinds()
{
    m_kinds = new QButtonGroup(this);
    QList<QWidget *> radios;
    for (int i = 0; i < int(std::size(Kinds)); ++i) {
        const QKeySequence key(Qt::ALT | Qt::Key(Qt::Key_1 + i));
        auto *radio = new QRadioButton(QString::fromUtf8(Kinds[i].radio) + QLatin1Char(' ')
                                       + key.toString(QKeySequence::NativeText));
        m_kinds->addButton(radio, i);
        radios << radio;
        // Clicked at once, so that an F1 right after it settles by this kind.
        auto *shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, radio, &QRadioButton::click);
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

bool THChanPinXiaoShouGuanLi::readyToPost(const Till::Document &document)
{
    const Money payable = document.totals().payable;
    if (payable.isZero()) {
        Messages::warning(QStringLiteral("销售数量金额不能为空"));
        return false;
    }
    if (!accountCovers(document))
        return false;
    if (document.payment == Till::Payment::Cash && !tenderCovers(payable))
        return false;
    return Messages::ask(QString::fromUtf8(Kinds[kind()].question));
}

// The member's own row as stored now, so that the cashier is not asked to
// confirm a sale the account cannot pay. The posting checks again: the
// balance may still change while the question is up.
bool THChanPinXiaoShouGuanLi::accountCovers(const Till::Document &document)
{
    const std::optional<QString> refusal = Till::accountRefusal(TTData::instance().Adata(), document, true);
    if (!refusal)
        return true;
    Messages::warning(*refusal);
    if (!document.hasMember())
        member()->searchBox()->setFocus();
    return false;
}

// Cash short of the payable would leave the drawer short.
bool THChanPinXiaoShouGuanLi::tenderCovers(Money payable)
{
    const std::optional<Money> tender = Money::parse(tenderBox()->text().trimmed());
    if (tender && *tender >= payable)
        return true;
    Messages::warning(tender ? QStringLiteral("实付金额不能小于应付金额") : QStringLiteral("请输入正确的金额"));
    tenderBox()->setFocus();
    tenderBox()->selectAll();
    return false;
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
// negative and stands out, and a cash sale refuses it.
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

QHBoxLayout *THChanPinXiaoShouGuanLi::buildHoldButtons()
{
    auto *hold = new QPushButton(QStringLiteral("挂  单  F3"));
    hold->setObjectName(QStringLiteral("BGuaDan"));
    auto *recall = new QPushButton(QStringLiteral("取  单  F4"));
    recall->setObjectName(QStringLiteral("BQuDan"));
    connect(hold, &QPushButton::clicked, this, &THChanPinXiaoShouGuanLi::holdSale);
    connect(recall, &QPushButton::clicked, this, &THChanPinXiaoShouGuanLi::recallSale);
    // Under the product list: the row of the lines has no room left.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *target : {hold, recall}) {
        target->setAutoDefault(false);
        target->setMinimumWidth(110);
        row->addWidget(target);
    }
    return row;
}

// F3 and F4 reach the page from any of its controls, never from a window
// opened over it (the print window has its own F3).
void THChanPinXiaoShouGuanLi::keyPressEvent(QKeyEvent *event)
{
    const char *target = event->modifiers() != Qt::NoModifier ? nullptr
                         : event->key() == Qt::Key_F3        ? "BGuaDan"
                         : event->key() == Qt::Key_F4        ? "BQuDan"
                                                             : nullptr;
    if (!target) {
        TillWindow::keyPressEvent(event);
        return;
    }
    findChild<QPushButton *>(QLatin1String(target))->click();
}

// Parks the sale as it stands; nothing is booked. A failed hold keeps the lines.
void THChanPinXiaoShouGuanLi::holdSale()
{
    if (isSettling())
        return;
    const Till::Document d = document();
    if (d.lines.isEmpty()) {
        Messages::warning(QStringLiteral("当前没有可挂单的产品"));
        return;
    }
    if (!Messages::ask(QStringLiteral("是否挂起当前销售")))
        return;
    const PostingOutcome outcome = HeldSales::hold(TTData::instance().Adata(), HeldSales::fromDocument(d));
    if (!outcome.isCommitted()) {
        Messages::show(Messages::DefaultTitle, ServerConnection::withAwayLine(QStringLiteral("挂单失败")),
                       Messages::Icon::None);
        return;
    }
    reset();
}

void THChanPinXiaoShouGuanLi::recallSale()
{
    if (isSettling())
        return;
    if (!document().lines.isEmpty()) {
        Messages::warning(QStringLiteral("请先结算、挂单或放弃当前销售"));
        return;
    }
    HeldSalesWindow window(this);
    if (!window.reload() || window.exec() != QDialog::Accepted)
        return;
    restore(window.claimed());
}

// A price label keeps its amount; a weight label is priced again by its grams.
ScaleLabel THChanPinXiaoShouGuanLi::heldLabel(const Till::Line &line) const
{
    const std::optional<ScaleLabel> decoded =
        ScaleCodes::decode(line.label, ScaleFormat::read(TTData::instance().Adata()));
    if (decoded && decoded->value == ScaleFormat::Value::Weight)
        return *decoded;
    ScaleLabel kept;
    kept.digits = line.label;
    kept.price = line.amount();
    return kept;
}

// The member first, so that the lines get the member prices of now; then
// each line as a scan adds it today. What differs from the held sale is told
// in one message and logged.
void THChanPinXiaoShouGuanLi::restore(const HeldSales::HeldSale &sale)
{
    QStringList report;
    if (!sale.memberNumber.isEmpty() && !member()->restore(sale.memberNumber))
        report << QStringLiteral("会员已不存在：") + sale.memberNumber;
    memoBox()->setPlainText(sale.memo);
    QStringList changed;
    QStringList missing;
    for (const Till::Line &line : sale.lines) {
        const std::optional<ProductForLine> product =
            StockDocuments::productByCode(TTData::instance().Adata(), line.code);
        if (!product) {
            missing << line.name;
            continue;
        }
        const int row = line.label.isEmpty() ? addProduct(*product) : addLabel(*product, heldLabel(line));
        if (product->retailPrice == line.price)
            continue;
        changed << QStringLiteral("%1 %2→%3").arg(line.name, line.price.toString(), product->retailPrice.toString());
        grid()->setLineColour(row, QColor(0xc0, 0x00, 0x00));
    }
    if (!changed.isEmpty())
        report.prepend(QStringLiteral("以下产品价格已变动：") + changed.join(QStringLiteral("，")));
    if (!missing.isEmpty())
        report << QStringLiteral("以下产品已不存在，未取回：") + missing.join(QStringLiteral("，"));
    finder()->searchBox()->setFocus();
    if (report.isEmpty())
        return;
    TGGShiWu::SW_CaoZuoJiLu(QStringLiteral("产品销售管理"), QStringLiteral("取单"), QStringLiteral("取回有变动"),
                            report.join(QStringLiteral("；")));
    Messages::information(report.join(QLatin1Char('\n')));
}
