/*
 * The till's window around the Till documents: it sets up a side-by-side document window, turns
 * scanned, searched or picked products and scale labels into grid lines, and recounts the totals
 * into the red figures, the tender box and, for a sale, the customer display. Settling builds a
 * Till::Document from the filled rows, posts it, then opens the drawer, shows the change and
 * prints the receipt from the posted document before starting a new one. The flags m_tenderTyped
 * and m_settling are shared across methods and steer the recount and the settlement. m_print and
 * m_ownControls are set only in buildFooter, so it must run before settle or focus moves through
 * the stops.
 */
#include "till_window.h"

#include "app_settings.h"
#include "cash_drawer.h"
#include "customer_display.h"
#include "database.h"
#include "document_grid.h"
#include "member_panel.h"
#include "messages.h"
#include "print_preparation.h"
#include "session.h"
#include "shared_routines.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>

namespace {

// The finder hands a single search hit straight over and stays quiet on a miss; only a return
// window relists products when the search box is emptied. The number prefix follows the direction,
// and the exit question is built from the caption.
DocumentWindow::Setup setup(const TillWindow::Texts &texts)
{
    ProductFinder::Options finder;
    finder.handsOverSingleMatch = true;
    finder.quietMiss = true;
    finder.tillList = true;
    finder.searchRowOutside = true;
    finder.relistsWhenEmptied = texts.direction == Till::Direction::Return;
    DocumentWindow::Setup s{texts.className,
                            texts.caption,
                            Till::prefix(texts.direction),
                            QStringLiteral("是否确定退出") + texts.caption,
                            finder,
                            QStringLiteral("单价"),
                            QStringLiteral("合计"),
                            {}};
    s.numberCaption = texts.numberCaption;
    s.sideBySide = true;
    return s;
}

// Buttons are not auto-default, so focus passing over one does not make it take the Enter key.
QPushButton *button(const QString &text, const QString &name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The figure labels and the tender box are made here but are placed later by buildFooter. A return
// window gets no customer display, so every m_display use is guarded.
TillWindow::TillWindow(const Texts &texts, QWidget *parent)
    : DocumentWindow(setup(texts), parent)
    , m_texts(texts)
{
    showWholeLines();
    // Down from the product box reaches the lines; Tab passes them by.
    grid()->setTabKeyNavigation(false);
    grid()->setFocusPolicy(Qt::ClickFocus);
    grid()->setColumnTitle(DocumentGrid::DescriptionColumn, QStringLiteral("折扣"));
    m_member = new MemberPanel;
    m_member->setRemarkShown(true);
    sidePanel()->insertWidget(0, m_member);
    m_memo = new QPlainTextEdit;
    m_memo->setObjectName(QStringLiteral("MTShuoMing"));
    m_memo->setFixedHeight(40);
    m_memo->setTabChangesFocus(true);
    m_quantity = figure(QStringLiteral("LHeJuShuLiang"), QStringLiteral("0"));
    m_amount = figure(QStringLiteral("LHeJiJinE"), QStringLiteral("0.00"));
    m_discount = figure(QStringLiteral("LSheKouJinE"), QStringLiteral("0.00"));
    m_payable = figure(QStringLiteral("LYingfuJine"), QStringLiteral("0.00"));
    m_capitals = figure(QStringLiteral("LYingFu"), QStringLiteral("零元整"));
    m_tender = new QLineEdit(Money().toString());
    m_tender->setObjectName(QStringLiteral("EShiFuJinE"));
    m_tender->setMaximumWidth(96);
    // Once the cashier types a tender, the recount stops overwriting it with the payable until
    // giveUp or reset clears the flag.
    connect(m_tender, &QLineEdit::textEdited, this, [this] { m_tenderTyped = true; });
    finder()->searchBox()->installEventFilter(this);

    // A scanned code, a search's single hit and a pick from the list all add one line through
    // addProduct.
    for (auto signal : {&ProductFinder::scanned, &ProductFinder::singleMatch, &ProductFinder::picked})
        connect(finder(), signal, this, &TillWindow::addProduct);
    connect(finder(), &ProductFinder::labelScanned, this, &TillWindow::addLabel);
    // A search's one hit empties the box as a scanned code does.
    connect(finder(), &ProductFinder::singleMatch, finder()->searchBox(), &QLineEdit::clear);
    connect(m_member, &MemberPanel::memberFound, this, [this] { finder()->searchBox()->setFocus(); });
    if (texts.direction == Till::Direction::Sale)
        m_display = CustomerDisplay::forThisTill();
    feedDisplay();
    addGridAction(QStringLiteral("删除"), QStringLiteral("ShanChu"), QStringLiteral("是否删除当前产品"), [this] {
        grid()->removeLine(grid()->currentRow());
        finder()->searchBox()->setFocus();
    });
}

// Every column of a line, the code whole, beside the product list on a
// 1366-pixel screen; the lines never get narrower than that.
void TillWindow::showWholeLines()
{
    // Column 0 is hidden and widths[0] is only a placeholder, so the loop starts at 1 and indexes
    // columns directly. The fixed widths sum to 438, so the minimum width is the code width + 438
    // + two frames + the row header + the scroll bar.
    grid()->setColumnHidden(0, true);
    const int widths[] = {0, ProductFinder::codeWidth(grid()), 110, 56, 40, 40, 64, 72, 56};
    int width = 2 * grid()->frameWidth() + grid()->verticalHeader()->sizeHint().width()
                + grid()->verticalScrollBar()->sizeHint().width();
    for (int column = 1; column < int(std::size(widths)); ++column) {
        grid()->setColumnWidth(column, widths[column]);
        width += widths[column];
    }
    grid()->setMinimumWidth(width);
}

// The display's lines follow the grid's signals one for one; its totals come separately from
// SW_TongJiJine.
void TillWindow::feedDisplay()
{
    if (!m_display)
        return;
    m_display->followNewTill();
    connect(grid(), &DocumentGrid::lineAdded, m_display, [this](int row) { m_display->insertLine(row, lineAt(row)); });
    connect(grid(), &DocumentGrid::lineRemoved, m_display, &CustomerDisplay::removeLine);
    connect(grid(), &DocumentGrid::linesCleared, m_display, &CustomerDisplay::clearLines);
}

QLabel *TillWindow::figure(const QString &name, const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setMinimumWidth(64);
    label->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    return label;
}

// The layout has eight columns, a caption and a value for each of four figures. The memo takes row
// 0, the figures start at row 1, the window's own controls get the next row when there are any,
// and the buttons go last.
void TillWindow::buildFooter(const QList<std::pair<QString, QWidget *>> &figures, const QList<QWidget *> &ownControls)
{
    m_ownControls = ownControls;
    auto *panel = new QGroupBox;
    auto *layout = new QGridLayout(panel);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(new QLabel(QStringLiteral("说明")), 0, 0);
    layout->addWidget(m_memo, 0, 1, 1, 7);
    int row = placeFigures(layout, figures);
    if (!ownControls.isEmpty()) {
        auto *controls = new QHBoxLayout;
        for (QWidget *control : ownControls)
            controls->addWidget(control);
        controls->addStretch(1);
        layout->addLayout(controls, row++, 0, 1, 8);
    }
    layout->addLayout(buildButtons(), row, 0, 1, 8);
    body()->addWidget(panel);
}

// Rows of four from row 1 on; the capitals of an amount are long and take the
// room of two figures. Returns the row after the figures.
int TillWindow::placeFigures(QGridLayout *layout, const QList<std::pair<QString, QWidget *>> &figures) const
{
    int slot = 0;
    for (const auto &[caption, value] : figures) {
        const int span = value == m_capitals ? 2 : 1;
        if (slot % 4 + span > 4)
            slot += 4 - slot % 4;
        layout->addWidget(new QLabel(caption), 1 + slot / 4, (slot % 4) * 2);
        layout->addWidget(value, 1 + slot / 4, (slot % 4) * 2 + 1, 1, span * 2 - 1);
        slot += span;
    }
    // The used slots rounded up to whole rows, plus the memo's row.
    return 1 + (slot + 3) / 4;
}

// "打印小票" and the buttons, whose keys work wherever the focus is on the
// page; another tab keeps its own.
QHBoxLayout *TillWindow::buildButtons()
{
    // Each key is a shortcut on this window with a WidgetWithChildrenShortcut context that clicks
    // its button. Keys and clicks therefore run the same slot and meet the same guards.
    auto *row = new QHBoxLayout;
    m_print = new QCheckBox(QStringLiteral("打印小票"));
    m_print->setObjectName(QStringLiteral("CDaYin"));
    m_print->setChecked(true);
    row->addWidget(m_print);
    row->addStretch(1);
    auto *drawer = button(QStringLiteral("打开钱箱  F8"), QStringLiteral("BQianXiang"));
    auto *settle = button(m_texts.settleButton, QStringLiteral("BJieSuan"));
    auto *giveUp = button(QStringLiteral("放  弃  F2"), QStringLiteral("BFangQi"));
    auto *close = button(QStringLiteral("关闭  Esc"), QStringLiteral("BGuanBi"));
    connect(drawer, &QPushButton::clicked, this, &TillWindow::openDrawerByHand);
    connect(settle, &QPushButton::clicked, this, &TillWindow::settle);
    connect(giveUp, &QPushButton::clicked, this, &TillWindow::giveUp);
    connect(close, &QPushButton::clicked, this, &TillWindow::askToClose);
    const QList<std::pair<Qt::Key, QPushButton *>> keys{
        {Qt::Key_F8, drawer}, {Qt::Key_F1, settle}, {Qt::Key_F2, giveUp}, {Qt::Key_Escape, close}};
    for (const auto &[key, target] : keys) {
        target->setMinimumWidth(110);
        row->addWidget(target);
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, target, &QPushButton::click);
    }
    return row;
}

// Money::fromCents(100) is 1.00, one unit.
Quantity TillWindow::startQuantity(const ProductForLine &) const
{
    return Money::fromCents(100);
}

QWidget *TillWindow::startFocus() const
{
    return m_member->searchBox();
}

// The cashier's path: member, product, tender, the window's own controls (a
// group of radio buttons is one stop, its checked one), "打印小票", the memo.
QList<QWidget *> TillWindow::focusStops() const
{
    QList<QWidget *> stops = leadingStops();
    stops << m_member->searchBox() << finder()->searchBox() << m_tender;
    for (QWidget *control : m_ownControls) {
        const auto *radio = qobject_cast<QRadioButton *>(control);
        if (!radio || radio->isChecked())
            stops << control;
    }
    stops << m_print << m_memo;
    return stops;
}

// Hidden or disabled stops are dropped before the index is looked up. Going back adds size − 1 to
// wrap; with 5 stops and the focus on stop 0, (0 + 4) % 5 = 4 lands on the last one.
bool TillWindow::focusNextPrevChild(bool next)
{
    if (!isVisible())
        return DocumentWindow::focusNextPrevChild(next);
    QList<QWidget *> stops = focusStops();
    stops.removeIf([](const QWidget *stop) { return !stop->isVisible() || !stop->isEnabled(); });
    qsizetype at = stops.indexOf(focusWidget());
    // From the lines or the product list the path goes on from the product box.
    if (at < 0)
        at = stops.indexOf(finder()->searchBox());
    const qsizetype to = (at + (next ? 1 : stops.size() - 1)) % stops.size();
    stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// Only a plain Down on the product box is taken. Any other key on that box returns false and
// reaches the box itself rather than the base filter.
bool TillWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != finder()->searchBox() || event->type() != QEvent::KeyPress)
        return DocumentWindow::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_Down || key->modifiers() != Qt::NoModifier)
        return false;
    // With no current row, Down starts at the first line's code cell.
    if (grid()->currentRow() < 0)
        grid()->setCurrentCell(0, DocumentGrid::CodeColumn);
    grid()->setFocus(Qt::OtherFocusReason);
    return true;
}

// Every product takes a new line of one unit at its current retail price; the
// discount is fixed by the member shown at this moment. A product without a
// member price (stored as none or zero) gets no discount, never a free line.
int TillWindow::addProduct(const ProductForLine &product)
{
    const bool memberPrice = m_member->hasMember() && !product.memberPrice.isZero();
    const Money discount = memberPrice ? product.retailPrice - product.memberPrice : Money();
    // The discount column is the grid's description column: one write, one recount.
    ProductForLine line = product;
    line.description = discount.toString();
    const int row = grid()->firstFreeRow();
    grid()->putLine(row, line, startQuantity(product), product.retailPrice);
    grid()->setCurrentCell(row, DocumentGrid::CodeColumn);
    finder()->searchBox()->setFocus();
    return row;
}

// A label's line keeps its digits and grams with its code; the grid shows the
// weight in kilograms to the gram and the label's amount.
int TillWindow::addLabel(const ProductForLine &product, const ScaleLabel &label)
{
    const Till::Line line = Till::scaleLine(product, label, m_member->hasMember());
    ProductForLine shown = product;
    shown.description = line.discount.toString();
    const int row = grid()->firstFreeRow();
    // A weight label shows its grams as kilograms; a price label or a counted product shows a
    // whole quantity.
    const QString quantity = line.grams > 0 ? ScaleCodes::kilogramText(line.grams) : line.quantity.toWholeString();
    grid()->putFixedLine(row, shown, quantity, line.price, line.amount());
    grid()->lines()->setLabel(row, line.label, line.grams);
    grid()->setCurrentCell(row, DocumentGrid::CodeColumn);
    finder()->searchBox()->setFocus();
    return row;
}

// Only filled rows below lineEnd become lines. completeDocument runs last, so it sees the lines
// already in place.
Till::Document TillWindow::document() const
{
    Till::Document d;
    d.direction = m_texts.direction;
    d.shownNumber = documentNumber();
    d.memberNumber = m_member->memberNumber();
    d.memberName = m_member->memberName();
    d.memo = m_memo->toPlainText().trimmed();
    d.operatorId = session().operatorId();
    d.operatorName = session().CaoZuoYuan;
    for (int row = 0; row < grid()->lines()->lineEnd(); ++row) {
        if (grid()->isFilled(row))
            d.lines << lineAt(row);
    }
    completeDocument(d);
    return d;
}

// The texts come from the grid cells, trimmed, while the figures, label, grams and fixed amount
// come from the kept line model, so posting uses the stored numbers rather than the shown text.
Till::Line TillWindow::lineAt(int row) const
{
    const DocumentLines::Line &kept = grid()->lines()->line(row);
    Till::Line line{grid()->cell(row, DocumentGrid::CodeColumn).trimmed(),
                    grid()->cell(row, DocumentGrid::NameColumn).trimmed(),
                    grid()->cell(row, DocumentGrid::SizeColumn).trimmed(),
                    grid()->cell(row, DocumentGrid::UnitColumn).trimmed(),
                    kept.figures.quantity,
                    kept.figures.price,
                    kept.figures.discount};
    line.label = kept.label;
    line.grams = kept.grams;
    line.fixedAmount = kept.fixedAmount;
    return line;
}

bool TillWindow::hasLines() const
{
    return grid()->lines()->lineEnd() > 0;
}

// With no sums the figures start at zero. The discount comes from the line model's discountSum,
// not from the grid sums. Example: amount 25.00 with discount 2.00 gives a payable of 23.00, and
// wholePoints turns that into the points.
Till::Totals TillWindow::currentTotals() const
{
    const DocumentTotals sums = grid()->sums().value_or(DocumentTotals());
    Till::Totals t;
    t.quantity = sums.quantity;
    t.amount = sums.amount;
    t.discount = grid()->lines()->discountSum();
    t.payable = t.amount - t.discount;
    t.points = Till::wholePoints(t.payable);
    return t;
}

void TillWindow::SW_TongJiJine()
{
    const Till::Totals t = currentTotals();
    if (m_display)
        m_display->showTotals(t);
    m_quantity->setText(t.quantity.toWholeString());
    m_amount->setText(t.amount.toString());
    m_discount->setText(t.discount.toString());
    m_payable->setText(t.payable.toString());
    m_capitals->setText(ConvertMoney(t.payable));
    // setText never emits textEdited, and the blocker also silences textChanged, so refilling the
    // box leaves m_tenderTyped false.
    if (!m_tenderTyped) {
        const QSignalBlocker quiet(m_tender);
        m_tender->setText(t.payable.toString());
    }
    showOwnTotals(t);
}

// The settlement posts the lines as they are; F1, Enter or clicks that arrive
// while its question, posting or print prompt is up do nothing.
void TillWindow::settle()
{
    if (m_settling)
        return;
    m_settling = true;
    const auto done = qScopeGuard([this] { m_settling = false; });
    const Till::Document d = document();
    if (!readyToPost(d))
        return;
    const PostingOutcome outcome = postDocument(d);
    if (!committed(outcome, m_texts.failure))
        return;
    // The drawer, then the display, then the receipt: all happen after the commit, and none of
    // them can undo it.
    openDrawerAfter(d, outcome.number);
    showSettlement(d);
    if (!m_print->isChecked()) {
        reset();
        Messages::show(Messages::DefaultTitle, m_texts.success, Messages::Icon::None);
        return;
    }
    // LinShi is set before printing because the receipt's field 8 reads it.
    session().LinShi = receiptText();
    printReceipt(d, outcome.number);
    reset();
}

// The receipt is printed from the posted document, after the commit: a failure
// here cannot undo or repeat the posting.
void TillWindow::printReceipt(const Till::Document &posted, const QString &number)
{
    // Everything comes from the posted document, not the grid, so the receipt matches what was
    // booked even after the grid changes.
    const Till::Totals t = posted.totals();
    PrintSheet sheet;
    sheet.subtitle = m_texts.printTemplate;
    sheet.number = number;
    sheet.remark = QString();
    sheet.contents = {{1, posted.memberNumber},
                      {2, posted.memberName},
                      {3, t.quantity.toWholeString()},
                      {4, t.amount.toString() + QStringLiteral("元")},
                      {8, session().LinShi}};
    sheet.contents.insert(receiptContents(posted));
    for (const Till::Line &line : posted.lines)
        sheet.lines << QStringList{line.code,
                                   line.name,
                                   line.size,
                                   line.unit,
                                   line.grams > 0 ? ScaleCodes::kilogramText(line.grams)
                                                  : line.quantity.toWholeString(),
                                   line.price.toString(),
                                   line.amount().toString(),
                                   line.discount.toString()};
    // A failed preparation or a failed print both end in the same prompt; the posting stands.
    if (!preparePrint(sheet)
        || !TGGShiWu::SW_DaYin(QStringLiteral("001"), m_texts.printTemplate, Messages::DefaultTitle,
                               m_texts.printPrompt, number, {}, {}))
        TGGShiWu::SW_TiShi(QStringLiteral("#008"));
}

// Cash went in or out: the drawer opens before the receipt prints.
void TillWindow::openDrawerAfter(const Till::Document &posted, const QString &number) const
{
    // A return always opens the drawer, since it pays cash out; a sale opens it only when paid in
    // cash.
    const bool sale = posted.direction == Till::Direction::Sale;
    if (sale && posted.payment != Till::Payment::Cash)
        return;
    CashDrawer::open(TTData::instance().Adata(),
                     CashDrawer::afterPosting(posted.operatorId, sale ? QStringLiteral("现金销售") : QStringLiteral("现金退货"),
                                              number));
}

void TillWindow::showSettlement(const Till::Document &posted)
{
    if (!m_display)
        return;
    // Example: payable 23.00 with a tender of 50 typed in a cash sale shows 50.00 paid and 27.00
    // change. A non-cash sale, or a tender that does not parse, shows the payable paid and zero
    // change.
    const Money payable = posted.totals().payable;
    const std::optional<Money> tender = Money::parse(m_tender->text().trimmed());
    const Money paid = posted.payment == Till::Payment::Cash && tender ? *tender : payable;
    m_display->showSettlement(receiptText(), paid, paid - payable);
}

// The checks run in order: no settlement in progress, the operator's permission, a drawer set for
// this till, then a reason that is not blank. A cancelled input returns quietly.
void TillWindow::openDrawerByHand()
{
    if (m_settling)
        return;
    if (!TGGShiWu::SW_GongNengQuanXian(QStringLiteral("产品销售管理"), QStringLiteral("打开钱箱"))) {
        TGGShiWu::SW_TiShi(QStringLiteral("#002"));
        return;
    }
    if (!CashDrawer::isSet()) {
        Messages::warning(QStringLiteral("本机未设置钱箱"));
        return;
    }
    const std::optional<QString> reason =
        Messages::input(Messages::DefaultTitle, QStringLiteral("请输入打开钱箱的原因"), QString());
    if (!reason)
        return;
    if (reason->trimmed().isEmpty()) {
        Messages::warning(QStringLiteral("打开钱箱的原因不能为空"));
        return;
    }
    const CashDrawer::Opened opened =
        CashDrawer::open(TTData::instance().Adata(), {session().operatorId(), AppSettings::tillName(),
                                                      CashDrawer::Way::Manual, reason->trimmed(), QString()});
    // When pulsed is false, the warning carries the log's failure text.
    if (!opened.pulsed)
        Messages::warning(QStringLiteral("钱箱记录未写入，钱箱未打开：") + opened.logFailure);
    finder()->searchBox()->setFocus();
}

// Each posting of this window goes through Till::post on the application's database, the same
// function the header names for tests and benchmarks.
PostingOutcome TillWindow::postDocument(const Till::Document &document)
{
    return Till::post(TTData::instance().Adata(), document);
}

// Unlike reset, this clears only the lines and the typed tender; the member, the memo and the
// number stay.
void TillWindow::giveUp()
{
    if (!Messages::ask(QStringLiteral("是否放弃当前销售产品")))
        return;
    m_tenderTyped = false;
    grid()->clearLines();
    SW_TongJiJine();
    finder()->searchBox()->setFocus();
}

// The member, memo and own boxes are cleared first. If startNewDocument fails, the figures and
// focus are left as they were.
void TillWindow::reset()
{
    m_tenderTyped = false;
    resetOwnBoxes();
    m_member->clear();
    m_memo->clear();
    if (!startNewDocument())
        return;
    SW_TongJiJine();
    m_capitals->setText(QStringLiteral("零元整"));
    startFocus()->setFocus();
}
