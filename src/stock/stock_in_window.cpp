/*
 * Builds the goods-received window on DocumentWindow: a header with the date and the supplier, the
 * line grid fed by the product finder, and a totals panel with discount, fees and tax.
 * SW_TongJiJine refreshes the totals from the grid, and applyDiscount turns the four boxes into
 * the paid amount. post recomputes the total from the lines it will post, checks the boxes with
 * messages, writes the document through StockDocuments::postStockIn, offers the receipt and then
 * resets. m_totalText carries the last total between these steps.
 */
#include "stock_in_window.h"

#include "database.h"
#include "document_grid.h"
#include "messages.h"
#include "print_preparation.h"
#include "session.h"
#include "shared_routines.h"
#include "text_formats.h"
#include "window_opening.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {

const QString Caption = QStringLiteral("产品入库管理");
const QString InitialCapital = QStringLiteral("大写：零元整");

// The first string is the class name that registerStock also uses for this window; the trailing
// list names the grid columns the user may edit on a line.
DocumentWindow::Setup setup()
{
    ProductFinder::Options finder;
    finder.categoryErrorMessage = QStringLiteral("类别生成失败");
    // With handsOverSingleMatch set, a search with a single result comes back as singleMatch,
    // which the constructor turns into a new line.
    finder.handsOverSingleMatch = true;
    finder.paged = false;
    return {QStringLiteral("THChanPinRuKuGuanLi"),
            Caption,
            StockDocuments::StockInPrefix,
            QStringLiteral("是否退出当前产品入库管理"),
            finder,
            QStringLiteral("入库价格"),
            QStringLiteral("单项合计"),
            {DocumentGrid::QuantityColumn, DocumentGrid::PriceColumn, DocumentGrid::DescriptionColumn}};
}

// A receipt field, for example an amount of 12.50 becomes "12.50元", assuming Money prints two
// decimals.
QString withYuan(Money amount)
{
    return amount.toString() + QStringLiteral("元");
}

// What an emptied box of the discount computation says.
QString emptyMessage(const QLineEdit *box)
{
    // Keyed by object name, so it only knows the four discount boxes; any other box gets an empty
    // string from value().
    static const QHash<QString, QString> messages = {
        {QStringLiteral("YouhuiLuEdit"), QStringLiteral("优惠率不能为空")},
        {QStringLiteral("YouHuiJinEEdit"), QStringLiteral("优惠金额不能为空")},
        {QStringLiteral("XiangGuanFeiYongEdit"), QStringLiteral("相关费用不能为空")},
        {QStringLiteral("ShuiShouEdit"), QStringLiteral("税收不能为空")}};
    return messages.value(box->objectName());
}

} // namespace

THChanPinRuKuGuanLi::THChanPinRuKuGuanLi(QWidget *parent)
    : DocumentWindow(setup(), parent)
{
    topRow()->addWidget(buildHeader(), 1);
    body()->addWidget(buildTotals());
    buildGridMenu();
    // A scanned code and a single match add a new line; a pick joins its line.
    connect(finder(), &ProductFinder::scanned, this, [this](const ProductForLine &p) { addLine(p, false, false); });
    connect(finder(), &ProductFinder::singleMatch, this, [this](const ProductForLine &p) { addLine(p, false, true); });
    connect(finder(), &ProductFinder::picked, this, [this](const ProductForLine &p) { addLine(p, true, true); });
    resize(1180, 720);
}

QWidget *THChanPinRuKuGuanLi::buildHeader()
{
    m_date = new QDateEdit(QDate::currentDate());
    m_date->setObjectName(QStringLiteral("RuKuShiJian"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QLatin1String(TextFormats::DateFormat));
    m_supplier = new QLineEdit;
    m_supplier->setObjectName(QStringLiteral("GongHuoDanWeiEdit"));
    // Read-only so that the supplier can change only through chooseSupplier, which also sets
    // m_supplierId.
    m_supplier->setReadOnly(true);
    auto *choose = new QToolButton;
    choose->setObjectName(QStringLiteral("BDanWeiXuanZe"));
    choose->setText(QStringLiteral("…"));
    connect(choose, &QToolButton::clicked, this, &THChanPinRuKuGuanLi::chooseSupplier);
    auto *header = new QWidget;
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(16, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("入库时间")));
    layout->addWidget(m_date);
    layout->addSpacing(16);
    layout->addWidget(new QLabel(QStringLiteral("供货单位")));
    layout->addWidget(m_supplier, 1);
    layout->addWidget(choose);
    layout->addStretch(1);
    return header;
}

QLineEdit *THChanPinRuKuGuanLi::amountBox(const QString &objectName)
{
    auto *box = new QLineEdit(QStringLiteral("0"));
    box->setObjectName(objectName);
    // The pattern lets through digits and dots only, so text such as "1.2.3" is accepted here and
    // refused later by Money::parse in applyDiscount.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), box));
    box->setMaximumWidth(110);
    return box;
}

QWidget *THChanPinRuKuGuanLi::buildTotals()
{
    auto label = [](const QString &name, const QString &text) {
        auto *shown = new QLabel(text);
        shown->setObjectName(name);
        shown->setMinimumWidth(90);
        shown->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
        return shown;
    };
    m_quantity = label(QStringLiteral("HeJiShuLiangLabel"), QStringLiteral("0"));
    m_total = label(QStringLiteral("HeJiJinELabel"), QStringLiteral("0"));
    m_afterDiscount = label(QStringLiteral("YouHuiJinELabel"), QStringLiteral("0"));
    m_capital = label(QStringLiteral("LYingFu"), InitialCapital);
    m_paid = amountBox(QStringLiteral("ShiFuJinEEdit"));
    // The paid amount is derived, written only by SW_TongJiJine, applyDiscount and reset.
    m_paid->setReadOnly(true);
    m_rate = amountBox(QStringLiteral("YouhuiLuEdit"));
    m_discount = amountBox(QStringLiteral("YouHuiJinEEdit"));
    m_fees = amountBox(QStringLiteral("XiangGuanFeiYongEdit"));
    m_tax = amountBox(QStringLiteral("ShuiShouEdit"));
    // textEdited fires for typing and not for setText, so applyDiscount writing back into
    // m_discount does not call SW_JiSuan again.
    for (QLineEdit *box : {m_rate, m_discount, m_fees, m_tax})
        connect(box, &QLineEdit::textEdited, this, [this, box] { SW_JiSuan(box); });
    m_description = new QLineEdit;
    m_description->setObjectName(QStringLiteral("ShuoMingBox"));
    m_remark = new QPlainTextEdit;
    m_remark->setObjectName(QStringLiteral("BeiZhuMemo"));
    m_remark->setFixedHeight(48);
    auto *post = new QPushButton(QStringLiteral("入库"));
    post->setObjectName(QStringLiteral("BRuKu"));
    connect(post, &QPushButton::clicked, this, &THChanPinRuKuGuanLi::post);
    auto *exit = new QPushButton(QStringLiteral("退出"));
    exit->setObjectName(QStringLiteral("BTuiChu"));
    connect(exit, &QPushButton::clicked, this, &THChanPinRuKuGuanLi::askToClose);

    // Two rows: the lines keep the height.
    auto *panel = new QGroupBox;
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(6, 4, 6, 4);
    const QList<std::pair<QString, QWidget *>> first = {{QStringLiteral("数量："), m_quantity},
                                                         {QStringLiteral("合计金额："), m_total},
                                                         {QStringLiteral("优惠后金额："), m_afterDiscount},
                                                         {QStringLiteral("实付金额"), m_paid}};
    const QList<std::pair<QString, QWidget *>> second = {{QStringLiteral("优惠率"), m_rate},
                                                          {QStringLiteral("优惠金额"), m_discount},
                                                          {QStringLiteral("相关费用"), m_fees},
                                                          {QStringLiteral("税收"), m_tax}};
    // Label i goes to column 2i and its box to 2i+1, so the four pairs fill columns 0 to 7 on both
    // rows; the capital text, description, remark and buttons take columns 8 to 12.
    for (int i = 0; i < first.size(); ++i) {
        grid->addWidget(new QLabel(first.at(i).first), 0, 2 * i, Qt::AlignRight);
        grid->addWidget(first.at(i).second, 0, 2 * i + 1);
        grid->addWidget(new QLabel(second.at(i).first), 1, 2 * i, Qt::AlignRight);
        grid->addWidget(second.at(i).second, 1, 2 * i + 1);
    }
    grid->addWidget(m_capital, 0, 8, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("说明")), 1, 8, Qt::AlignRight);
    grid->addWidget(m_description, 1, 9);
    grid->addWidget(new QLabel(QStringLiteral("备注")), 0, 10, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(m_remark, 0, 11, 2, 1);
    grid->addWidget(post, 0, 12);
    grid->addWidget(exit, 1, 12);
    grid->setColumnStretch(9, 1);
    grid->setColumnStretch(11, 1);
    return panel;
}

void THChanPinRuKuGuanLi::buildGridMenu()
{
    addGridAction(QStringLiteral("删除产品"), QStringLiteral("ShanChuChanPin"), QStringLiteral("是否删除当前产品"),
                  [this] { grid()->removeLine(grid()->currentRow()); });
    addGridAction(QStringLiteral("清空产品"), QStringLiteral("QingKongChanPin"), QStringLiteral("是否清空当前产品"),
                  [this] { grid()->clearLines(); });
}

// fromCents(100) is 1.00, so each product added to the grid starts at a quantity of one.
Quantity THChanPinRuKuGuanLi::startQuantity(const ProductForLine &) const
{
    return Money::fromCents(100);
}

// Another picker may change LinShi later: the window keeps the name it was given.
void THChanPinRuKuGuanLi::chooseSupplier()
{
    // Both values are cleared first, so an empty ShuJuID after the modal picker means nothing was
    // chosen and the previous supplier is kept.
    session().ShuJuID.clear();
    session().LinShi.clear();
    WindowFields fields;
    fields.caption = QStringLiteral("单位选择");
    WindowOpening::showModal(QStringLiteral("THWangLaiDanWeiXuanZe"), fields, this);
    if (session().ShuJuID.isEmpty())
        return;
    m_supplierId = session().ShuJuID;
    m_supplierName = session().LinShi;
    m_supplier->setText(m_supplierName);
}

void THChanPinRuKuGuanLi::SW_TongJiJine()
{
    const std::optional<DocumentTotals> sums = grid()->sums();
    // When the grid gives no sums, the labels keep their last values.
    if (!sums)
        return;
    m_totalText = sums->amount.toString();
    m_total->setText(m_totalText);
    m_quantity->setText(sums->quantity.toWholeString());
    // A value from applyDiscount, even a zero one, means it has already written the paid,
    // discounted and capital texts; only when a box cannot be parsed does the undiscounted total
    // fill them instead.
    if (applyDiscount(false))
        return;
    m_paid->setText(m_totalText);
    m_afterDiscount->setText(m_totalText);
    m_capital->setText(QStringLiteral("大写：") + ConvertMoney(sums->amount));
}

void THChanPinRuKuGuanLi::SW_JiSuan(QLineEdit *changed)
{
    // An emptied box only warns; the totals stay as they were until it holds text again.
    if (changed->text().isEmpty()) {
        Messages::warning(emptyMessage(changed));
        return;
    }
    // Before the first total m_totalText is empty, so nothing is computed; an empty rate also
    // stops here, while the other boxes are left to applyDiscount.
    if (m_rate->text().isEmpty() || m_totalText.isEmpty())
        return;
    applyDiscount(false);
}

std::optional<Money> THChanPinRuKuGuanLi::applyDiscount(bool withMessages)
{
    const std::optional<Money> total = Money::parse(m_totalText);
    std::optional<Money> values[4];
    const QList<QLineEdit *> boxes = {m_rate, m_discount, m_fees, m_tax};
    // The boxes are read in order and the loop stops at the first one that does not parse, so at
    // most one message is shown.
    for (int i = 0; i < boxes.size(); ++i) {
        values[i] = Money::parse(boxes.at(i)->text());
        if (values[i])
            continue;
        if (withMessages)
            Messages::warning(boxes.at(i)->text().isEmpty() ? emptyMessage(boxes.at(i))
                                                            : QStringLiteral("请输入正确的金额"));
        return std::nullopt;
    }
    // The total is checked after the boxes, so a box that cannot be parsed is reported even while
    // the total cannot be read.
    if (!total)
        return std::nullopt;
    Money discount = *values[1];
    // A non-zero rate replaces whatever is in the discount box and writes the computed discount
    // back, so the box shows the amount that went into the paid value.
    if (!values[0]->isZero()) {
        discount = StockDocuments::discountForRate(*values[0], *total);
        m_discount->setText(discount.toString());
    }
    const Money paid = StockDocuments::payable(*total, discount, *values[2], *values[3]);
    m_paid->setText(paid.toString());
    m_afterDiscount->setText(paid.toString());
    m_capital->setText(QStringLiteral("大写：") + ConvertMoney(paid));
    return paid;
}

void THChanPinRuKuGuanLi::post()
{
    const std::optional<QList<DocumentLine>> lines = linesToPost();
    if (!lines)
        return;
    // The total comes from the lines about to be posted rather than from the grid labels, so the
    // paid amount matches exactly what is written.
    m_totalText = StockDocuments::totals(*lines).amount.toString();
    const std::optional<Money> paid = applyDiscount(true);
    if (!paid)
        return;
    // A zero or negative paid amount, for example when the discount covers the whole total, blocks
    // posting.
    if (*paid <= Money()) {
        Messages::warning(QStringLiteral("实付金额不能为空或0"));
        return;
    }
    if (!Messages::ask(QStringLiteral("是否入库当前产品")))
        return;
    // applyDiscount returned a value only after all four box texts parsed, and nothing changes
    // them in between, so these dereferences rely on it having run just before.
    const StockIn stockIn{documentNumber(),
                          m_supplierId,
                          *Money::parse(m_rate->text()),
                          *Money::parse(m_discount->text()),
                          *Money::parse(m_fees->text()),
                          *Money::parse(m_tax->text()),
                          m_description->text(),
                          m_remark->toPlainText(),
                          *lines};
    if (!committed(StockDocuments::postStockIn(TTData::instance().Adata(), stockIn), QStringLiteral("产品入库失败")))
        return;
    // The receipt is printed before reset, while documentNumber still names the posted document.
    printReceipt(documentNumber(), stockIn, *paid);
    reset();
}

void THChanPinRuKuGuanLi::printReceipt(const QString &number, const StockIn &stockIn, Money paid)
{
    const DocumentTotals sum = StockDocuments::totals(stockIn.lines);
    PrintSheet sheet;
    sheet.subtitle = QStringLiteral("产品入库单");
    sheet.number = number;
    sheet.remark = stockIn.remark;
    // Fields 1 and 10 both carry the supplier name and fields 8 and 9 both carry the paid amount;
    // the numbers are the field positions preparePrint fills on the sheet.
    sheet.contents = {{1, m_supplierName},
                      {2, stockIn.rate.toString()},
                      {3, withYuan(stockIn.discount)},
                      {4, withYuan(stockIn.fees)},
                      {5, withYuan(stockIn.tax)},
                      {6, sum.quantity.toWholeString()},
                      {7, withYuan(sum.amount)},
                      {8, withYuan(paid)},
                      {9, withYuan(paid)},
                      {10, m_supplierName}};
    sheet.lines = printLines(stockIn.lines.size());
    // The "#008" notice shows when preparation fails or SW_DaYin returns false.
    if (!preparePrint(sheet)
        || !TGGShiWu::SW_DaYin(QStringLiteral("001"), QStringLiteral("产品入库详细"), Messages::DefaultTitle,
                               QStringLiteral("产品入库成功，是否打印当前入库详细"), {}, {}, {}))
        TGGShiWu::SW_TiShi(QStringLiteral("#008"));
}

// The supplier, the description and the remark stay for the next document.
void THChanPinRuKuGuanLi::reset()
{
    // If startNewDocument refuses, the window keeps the posted document's figures.
    if (!startNewDocument())
        return;
    for (QLineEdit *box : {m_rate, m_discount, m_fees, m_tax, m_paid})
        box->setText(QStringLiteral("0"));
    for (QLabel *label : {m_quantity, m_total, m_afterDiscount})
        label->setText(QStringLiteral("0"));
    m_capital->setText(InitialCapital);
    // Cleared so that SW_JiSuan computes nothing until the grid produces a new total.
    m_totalText.clear();
}
