/*
 * A return till window built on TillWindow, working in one of two modes depending on whether
 * m_sale holds a loaded sale. Against a sale, loadSale() reads it and swaps the product grid for a
 * table of its lines. Each row's quantity in m_returned changes only through setReturned(), which
 * clamps it. completeDocument() turns those quantities into lines priced at their share of the
 * sale, and postDocument() sends them to Till::postReturn by sold-line id. Without a sale it is a
 * blind return, using TillWindow's own lines and a typed refund and gated by the blind-return
 * function right. resetOwnBoxes() calls clearSale(), which brings the window back to blind mode.
 */
#include "return_window.h"

#include "database.h"
#include "document_grid.h"
#include "member_panel.h"
#include "messages.h"
#include "shared_routines.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString Area = QStringLiteral("产品退货管理");
const QString BlindReturn = QStringLiteral("无单退货");

TillWindow::Texts texts()
{
    // Passed to TillWindow in the field order of TillWindow::Texts; the direction marks the
    // document as a return.
    return {Till::Direction::Return,
            QStringLiteral("THChanPinTuiHuoGuanLi"),
            Area,
            QStringLiteral("退货单-"),
            QStringLiteral("退  货  F1"),
            QStringLiteral("产品退货失败"),
            QStringLiteral("产品退货单"),
            QStringLiteral("产品退货成功，是否打印当前退货详细"),
            QStringLiteral("产品退货成功")};
}

// Column indexes of m_saleLines; ColumnCount (9) sizes the table and must match the nine captions
// and the nine widths.
enum SaleColumn { Code, Name, Size, Unit, Sold, Returned, Price, Discount, Returning, ColumnCount };

// The refund as typed; nothing when it is empty, no amount or negative.
std::optional<Money> typedRefund(const QLineEdit *box)
{
    // A typed 0 passes as a zero refund; only unparsable or negative text is refused.
    const std::optional<Money> refund = Money::parse(box->text().trimmed());
    if (!refund || *refund < Money())
        return std::nullopt;
    return refund;
}

// A weighed line goes back whole or not at all: its label fixed one amount.
bool isWeighed(const Till::SoldLine &line)
{
    // Quantities are kept in hundredths: a sold 1.25 gives 125 % 100 = 25 and counts as weighed,
    // while a sold 3.00 gives 0 and does not, unless it has a label.
    return !line.label.isEmpty() || line.sold.cents() % 100 != 0;
}

QString quantityText(Quantity quantity)
{
    // A whole quantity such as 300 hundredths uses the whole form; any fraction keeps its
    // decimals.
    return quantity.cents() % 100 == 0 ? quantity.toWholeString() : quantity.toString();
}

// How the refund goes back, as the question says it.
QString refundWay(Till::Payment payment, Money refund)
{
    const QString amount = refund.toString() + QStringLiteral("元");
    switch (payment) {
    case Till::Payment::Cash: return QStringLiteral("退还现金") + amount;
    case Till::Payment::Account: return QStringLiteral("退回会员账户") + amount;
    // Any payment other than cash or account asks the cashier to refund through that payment,
    // named by Till::paymentText().
    default: return QStringLiteral("请通过%1退款%2").arg(Till::paymentText(payment), amount);
    }
}

} // namespace

THChanPinTuiHuoGuanLi::THChanPinTuiHuoGuanLi(QWidget *parent)
    : TillWindow(texts(), parent)
{
    // Inserted at positions 1 and 3 of TillWindow's body layout; the sale table takes the spare
    // height.
    body()->insertWidget(1, buildSaleRow());
    body()->insertWidget(3, buildSaleLines(), 1);
    auto *all = new QPushButton(QStringLiteral("全部退货"));
    // showSale() and clearSale() find this button by its object name, so the name must not change.
    all->setObjectName(QStringLiteral("BQuanBuTuiHuo"));
    all->setAutoDefault(false);
    connect(all, &QPushButton::clicked, this, &THChanPinTuiHuoGuanLi::returnAll);
    // Hidden until a sale is loaded.
    all->hide();
    buildFooter({{QStringLiteral("退货数量："), quantityFigure()},
                 {QStringLiteral("合计金额："), amountFigure()},
                 {QStringLiteral("折扣金额："), discountFigure()},
                 {QStringLiteral("应退金额："), payableFigure()},
                 {QStringLiteral("大写："), capitalsFigure()},
                 {QStringLiteral("实退金额"), tenderBox()}},
                {all});
    resize(1340, 740);
}

QWidget *THChanPinTuiHuoGuanLi::buildSaleRow()
{
    m_saleNumber = new QLineEdit;
    m_saleNumber->setObjectName(QStringLiteral("EYuanDanHao"));
    m_saleNumber->setPlaceholderText(QStringLiteral("请扫描小票二维码或输入销售单号"));
    connect(m_saleNumber, &QLineEdit::returnPressed, this, &THChanPinTuiHuoGuanLi::loadSale);
    m_saleCaption = new QLabel;
    m_saleCaption->setObjectName(QStringLiteral("LYuanDan"));
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("原销售单")));
    layout->addWidget(m_saleNumber, 1);
    layout->addWidget(m_saleCaption, 1);
    return row;
}

QTableWidget *THChanPinTuiHuoGuanLi::buildSaleLines()
{
    m_saleLines = new QTableWidget(0, ColumnCount);
    m_saleLines->setObjectName(QStringLiteral("YuanDanMingXi"));
    m_saleLines->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格"),
                                            QStringLiteral("单位"), QStringLiteral("已售"), QStringLiteral("已退"),
                                            QStringLiteral("单价"), QStringLiteral("折扣"), QStringLiteral("退货数量")});
    // Every column in the width of the lines beside the product list; the name takes what is left.
    const int widths[] = {ProductFinder::codeWidth(m_saleLines), 0, 56, 40, 48, 48, 64, 56, 64};
    for (int column = 0; column < ColumnCount; ++column)
        m_saleLines->setColumnWidth(column, widths[column]);
    m_saleLines->horizontalHeader()->setMinimumSectionSize(36);
    // The name column's width of 0 is replaced by the stretch mode, which gives it whatever the
    // other columns leave.
    m_saleLines->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    m_saleLines->verticalHeader()->setDefaultSectionSize(22);
    m_saleLines->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key starts editing, so a quantity can be typed straight into a cell; showSale() makes
    // only the Returning cells of lines with something left editable.
    m_saleLines->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::AnyKeyPressed);
    m_saleLines->hide();
    // Every edit reaches quantityTyped(), so code that writes cells itself blocks signals first.
    connect(m_saleLines, &QTableWidget::cellChanged, this, &THChanPinTuiHuoGuanLi::quantityTyped);
    return m_saleLines;
}

QWidget *THChanPinTuiHuoGuanLi::startFocus() const
{
    // The sale number box comes first, so a receipt's QR code can be scanned at once.
    return m_saleNumber;
}

QList<QWidget *> THChanPinTuiHuoGuanLi::leadingStops() const
{
    return {m_saleNumber};
}

// A sale number (typed, or scanned from the receipt's QR code) replaces the
// lines with the sale's own; its member comes with it and stays.
void THChanPinTuiHuoGuanLi::loadSale()
{
    const QString number = m_saleNumber->text().trimmed();
    if (number.isEmpty())
        return;
    // Blind lines already rung up would be lost by switching to a sale, so loading is refused; an
    // already loaded sale may be replaced by another.
    if (!document().lines.isEmpty() && !m_sale) {
        Messages::warning(QStringLiteral("请先完成或放弃当前退货"));
        return;
    }
    bool failed = false;
    // failed tells a read error apart from a sale that does not exist.
    const std::optional<Till::Sale> sale = Till::readSale(TTData::instance().Adata(), number, &failed);
    if (failed) {
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        return;
    }
    if (!sale || sale->fullyReturned()) {
        Messages::warning(sale ? QStringLiteral("该销售单已全部退货") : QStringLiteral("销售单不存在"));
        // Selected so that the next scan replaces the wrong number.
        m_saleNumber->selectAll();
        return;
    }
    m_sale = sale;
    // One zero quantity per sold line; m_returned is indexed like m_sale->lines and like the table
    // rows.
    m_returned = QList<Quantity>(sale->lines.size());
    // The member box is cleared, set to the sale's member only when that member was found, and
    // then locked, so the return keeps the sale's member.
    member()->clear();
    if (sale->memberFound)
        member()->restore(sale->memberNumber);
    member()->setEnabled(false);
    showSale();
    finder()->searchBox()->setFocus();
}

void THChanPinTuiHuoGuanLi::showSale()
{
    m_saleCaption->setText(QStringLiteral("原单：%1 %2 %3").arg(m_sale->number, m_sale->date,
                                                              Till::paymentText(m_sale->payment)));
    // Blocks cellChanged while filling; otherwise every new cell would run quantityTyped().
    const QSignalBlocker quiet(m_saleLines);
    m_saleLines->setRowCount(int(m_sale->lines.size()));
    for (int row = 0; row < m_sale->lines.size(); ++row) {
        const Till::SoldLine &line = m_sale->lines.at(row);
        const QStringList texts{line.code, line.name, line.size, line.unit, quantityText(line.sold),
                                quantityText(line.returned), line.price.toString(), line.discount.toString(),
                                quantityText(m_returned.at(row))};
        for (int column = 0; column < ColumnCount; ++column) {
            auto *item = new QTableWidgetItem(texts.at(column));
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // Only the Returning cell of a line with something left can be edited.
            if (column == Returning && line.left() > Money())
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            // Sold and every column after it hold figures and are right-aligned.
            if (column >= Sold)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_saleLines->setItem(row, column, item);
        }
    }
    grid()->hide();
    m_saleLines->show();
    findChild<QPushButton *>(QStringLiteral("BQuanBuTuiHuo"))->show();
    // Read-only because, against a sale, the refund is the computed payable set in
    // completeDocument().
    tenderBox()->setReadOnly(true);
    SW_TongJiJine();
}

void THChanPinTuiHuoGuanLi::clearSale()
{
    // Undoes showSale() step by step, leaving the window in blind mode with the member editable.
    m_sale.reset();
    m_returned.clear();
    m_saleNumber->clear();
    m_saleCaption->clear();
    m_saleLines->setRowCount(0);
    m_saleLines->hide();
    findChild<QPushButton *>(QStringLiteral("BQuanBuTuiHuo"))->hide();
    grid()->show();
    member()->setEnabled(true);
    tenderBox()->setReadOnly(false);
}

// What goes back of a line: whole units up to what is left, or for a weighed
// line all that is left or nothing.
void THChanPinTuiHuoGuanLi::setReturned(int row, Quantity quantity)
{
    const Till::SoldLine &line = m_sale->lines.at(row);
    // Clamped between zero and what is left of the line; for example, 7 typed against 5 left gives
    // 5.
    Quantity allowed = std::clamp(quantity, Money(), line.left());
    // A weighed line takes everything left for any positive amount (0.30 against 1.25 left gives
    // 1.25); any other line drops its fraction, so 2.70 is 270 hundredths, 270 / 100 * 100 = 200,
    // giving 2.
    if (isWeighed(line))
        allowed = allowed > Money() ? line.left() : Money();
    else
        allowed = Money::fromCents(allowed.cents() / 100 * 100);
    m_returned[row] = allowed;
    // The corrected value is written back with signals blocked, so it does not re-enter
    // quantityTyped().
    const QSignalBlocker quiet(m_saleLines);
    m_saleLines->item(row, Returning)->setText(quantityText(allowed));
    SW_TongJiJine();
}

void THChanPinTuiHuoGuanLi::quantityTyped(int row, int column)
{
    if (!m_sale || column != Returning)
        return;
    // Text that does not parse counts as zero.
    setReturned(row, Money::parse(m_saleLines->item(row, column)->text().trimmed()).value_or(Money()));
}

void THChanPinTuiHuoGuanLi::returnAll()
{
    if (!m_sale)
        return;
    for (int row = 0; row < m_sale->lines.size(); ++row)
        setReturned(row, m_sale->lines.at(row).left());
}

// Against a sale a scanned product takes one unit from its first line with
// units left; without one the first product needs the blind-return function.
int THChanPinTuiHuoGuanLi::addProduct(const ProductForLine &product)
{
    if (!m_sale) {
        // Only the first blind line needs the right; later lines are added without asking again.
        if (!hasLines() && !blindReturnAllowed())
            return -1;
        return TillWindow::addProduct(product);
    }
    for (int row = 0; row < m_sale->lines.size(); ++row) {
        const Till::SoldLine &line = m_sale->lines.at(row);
        // The first line of that code with something left is used, so duplicate lines of one
        // product fill in order.
        if (line.code != product.code || m_returned.at(row) >= line.left())
            continue;
        // One unit is 100 hundredths, so 1 already returned of 3 left becomes 2; a weighed line
        // jumps straight to everything left.
        setReturned(row, m_returned.at(row) + Money::fromCents(100));
        m_saleLines->setCurrentCell(row, Returning);
        finder()->searchBox()->setFocus();
        // Every path against a sale returns -1 instead of handing the product to
        // TillWindow::addProduct().
        return -1;
    }
    // Also reached when the product is on the sale but every line of it is used up.
    finder()->statusLabel()->setText(QStringLiteral("该产品不在原销售单中"));
    finder()->searchBox()->selectAll();
    return -1;
}

bool THChanPinTuiHuoGuanLi::blindReturnAllowed()
{
    if (TGGShiWu::SW_GongNengQuanXian(Area, BlindReturn))
        return true;
    TGGShiWu::SW_TiShi(QStringLiteral("#002"));
    return false;
}

QList<Till::ReturnedLine> THChanPinTuiHuoGuanLi::returnedLines() const
{
    QList<Till::ReturnedLine> lines;
    for (int row = 0; row < m_returned.size(); ++row) {
        // Only rows with a positive quantity are sent, identified by sold-line id.
        if (m_returned.at(row) > Money())
            lines << Till::ReturnedLine{m_sale->lines.at(row).id, m_returned.at(row)};
    }
    return lines;
}

// Against a sale the lines are the sale's, each at its share of what the
// sold line paid; without one the typed refund.
Till::Totals THChanPinTuiHuoGuanLi::currentTotals() const
{
    return m_sale ? document().totals() : TillWindow::currentTotals();
}

void THChanPinTuiHuoGuanLi::completeDocument(Till::Document &document) const
{
    if (!m_sale) {
        // A refund that typedRefund() refuses becomes zero here; readyToPostBlind() refuses it
        // before anything is posted.
        document.refund = typedRefund(tenderBox()).value_or(Money());
        return;
    }
    // Payment, sale number and member come from the sale, not from the window.
    document.payment = m_sale->payment;
    document.saleNumber = m_sale->number;
    document.memberNumber = m_sale->memberNumber;
    document.memberName = m_sale->memberName;
    for (int row = 0; row < m_returned.size(); ++row) {
        const Till::SoldLine &sold = m_sale->lines.at(row);
        const Quantity q = m_returned.at(row);
        if (q <= Money())
            continue;
        // The line starts with quantity q, the sale price and no discount; its amount and discount
        // are set just below.
        Till::Line line{sold.code, sold.name, sold.size, sold.unit, q, sold.price, Money()};
        // The line's share of the sold amount, less its share of the discount.
        Till::SoldLine whole = sold;
        whole.discount = Money();
        // Both shares span from what was returned before to that plus q, so earlier returns of the
        // same line are taken into account.
        line.fixedAmount = Till::lineRefund(whole, sold.returned, sold.returned + q);
        // The discount is the gap between the undiscounted and the discounted share, so 20.00 and
        // 18.00 give 2.00 and the line nets to its discounted share.
        line.discount = *line.fixedAmount - Till::lineRefund(sold, sold.returned, sold.returned + q);
        document.lines << line;
    }
    // Against a sale the refund is always the payable, never a typed amount.
    document.refund = document.totals().payable;
}

bool THChanPinTuiHuoGuanLi::readyToPost(const Till::Document &document)
{
    return m_sale ? readyToPostAgainstSale(document) : readyToPostBlind(document);
}

bool THChanPinTuiHuoGuanLi::readyToPostAgainstSale(const Till::Document &document)
{
    // With nothing set to return there are no lines, and the warning stops the posting.
    if (document.lines.isEmpty()) {
        Messages::warning(QStringLiteral("退货数量金额不能为空"));
        return false;
    }
    // The question names the sale's payment and how the refund goes back, through refundWay().
    return Messages::ask(QStringLiteral("原单%1结算，%2，是否确定退货")
                             .arg(Till::paymentText(m_sale->payment), refundWay(m_sale->payment, document.refund)));
}

// A refund that is no amount or below zero is refused before anything is
// written: a negative one would book income. One larger than the amount due
// is paid as typed once the cashier has confirmed it.
bool THChanPinTuiHuoGuanLi::readyToPostBlind(const Till::Document &document)
{
    // The right is checked again at posting, not only on the first product.
    if (!blindReturnAllowed())
        return false;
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

PostingOutcome THChanPinTuiHuoGuanLi::postDocument(const Till::Document &document)
{
    // Set before posting with the refund and its whole points; receiptContents() later reads the
    // points from it.
    m_posted = {document.refund, Till::wholePoints(document.refund)};
    if (!m_sale)
        return TillWindow::postDocument(document);
    // Posts against the sale by its number and the sold-line ids, passing m_posted by address.
    return Till::postReturn(TTData::instance().Adata(),
                            {m_sale->number, returnedLines(), document.shownNumber, document.operatorId,
                             document.operatorName, document.memo},
                            &m_posted);
}

void THChanPinTuiHuoGuanLi::focusRefund()
{
    tenderBox()->setFocus();
    tenderBox()->selectAll();
}

// The refund paid, beside the amount due (the same against a sale); the sale it takes back ("无" for a
// blind return) and the points the member gave back.
QMap<int, QString> THChanPinTuiHuoGuanLi::receiptContents(const Till::Document &posted) const
{
    const QString yuan = QStringLiteral("元");
    // Points appear only when the posted document has a member.
    return {{4, posted.refund.toString() + yuan},
            {5, posted.saleNumber.isEmpty() ? QStringLiteral("无") : posted.saleNumber},
            {6, posted.totals().payable.toString() + yuan},
            {7, posted.hasMember() ? m_posted.points.toWholeString() : QString()}};
}

QString THChanPinTuiHuoGuanLi::receiptText() const
{
    // A blind return is described as a cash refund.
    const Till::Payment payment = m_sale ? m_sale->payment : Till::Payment::Cash;
    return payment == Till::Payment::Account ? QStringLiteral("退回会员账户")
                                             : Till::paymentText(payment) + QStringLiteral("退款");
}

void THChanPinTuiHuoGuanLi::resetOwnBoxes()
{
    // Drops everything of the loaded sale, so the next document starts in blind mode.
    clearSale();
}
