/*
 * Builds the shared document window around a ProductFinder and a DocumentGrid, stacked or side by
 * side as the Setup says. The finder's first successful load reaches firstLoad, which takes a
 * document number, sets the caption and moves the focus, once only; later restarts go through
 * startNewDocument. Subclasses add lines with addLine, collect the grid's parsed lines with
 * linesToPost before posting, and pass the outcome to committed, which shows the number that was
 * stored. setNumber keeps the number label and, when numberCaption is set, the caption in step.
 */
#include "document_window.h"

#include "database.h"
#include "document_grid.h"
#include "messages.h"
#include "shared_routines.h"
#include "text_formats.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The caption from construction until the first load; then firstLoad sets the Setup caption, or
// setNumber sets numberCaption followed by the number.
const QString LoadingCaption = QStringLiteral("数据正在获取中，请等待。。。。");

} // namespace

DocumentWindow::DocumentWindow(const Setup &setup, QWidget *parent)
    : QWidget(parent)
    , m_setup(setup)
{
    setObjectName(setup.className);
    setWindowTitle(LoadingCaption);
    // Closing deletes the window, so the close() in startNewDocument ends its life.
    setAttribute(Qt::WA_DeleteOnClose);
    m_finder = new ProductFinder(setup.className, setup.caption, setup.finder, this);
    m_grid = new DocumentGrid(setup.priceTitle, setup.amountTitle, setup.editableColumns, this);
    m_numberLabel = new QLabel(QStringLiteral("单号："));
    m_numberLabel->setObjectName(QStringLiteral("DanHaoLabel"));

    // m_started makes only the first loaded signal count.
    connect(m_finder, &ProductFinder::loaded, this, &DocumentWindow::firstLoad);
    connect(m_finder, &ProductFinder::exitRequested, this, &DocumentWindow::askToClose);
    // Every change of the lines reruns the subclass's SW_TongJiJine, keeping the totals current.
    connect(m_grid, &DocumentGrid::linesChanged, this, [this] { SW_TongJiJine(); });
    // Enter in the grid sends the focus back to the search box, where the next scan is typed.
    connect(m_grid, &DocumentGrid::enterPressed, this, [this] { m_finder->searchBox()->setFocus(); });

    if (setup.sideBySide)
        arrangeSideBySide();
    else
        arrangeStacked();
}

// The finder and the lines share the height through a splitter. The lines
// are what the window is for: they take the room, the finder starts at its
// smallest and can be pulled taller.
void DocumentWindow::arrangeStacked()
{
    auto *split = new QSplitter(Qt::Vertical);
    split->setObjectName(QStringLiteral("FenGe"));
    split->setChildrenCollapsible(false);
    split->addWidget(m_finder);
    split->addWidget(m_grid);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    // The grid's very large share leaves the finder at its minimum height, and
    // setChildrenCollapsible(false) keeps it from going lower.
    split->setSizes({m_finder->minimumSizeHint().height(), QWIDGETSIZE_MAX});
    // m_topRow exists only in this arrangement; side by side, topRow() stays null.
    m_topRow = new QHBoxLayout;
    m_topRow->addWidget(m_numberLabel);
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(4, 4, 4, 4);
    m_body->addLayout(m_topRow);
    m_body->addWidget(split, 1);
}

void DocumentWindow::arrangeSideBySide()
{
    // Here m_body is the left column, not the window's own layout: the number, the finder's search
    // row and the lines.
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->addWidget(m_numberLabel);
    m_body->addWidget(m_finder->searchRow());
    m_body->addWidget(m_grid, 1);
    auto *left = new QWidget;
    left->setLayout(m_body);
    // m_side holds the finder on the right; windows put panels above it through sidePanel().
    // m_topRow stays null.
    m_side = new QVBoxLayout;
    m_side->setContentsMargins(0, 0, 0, 0);
    m_side->addWidget(m_finder, 1);
    auto *right = new QWidget;
    right->setLayout(m_side);
    auto *split = new QSplitter(Qt::Horizontal);
    split->setObjectName(QStringLiteral("FenGe"));
    split->setChildrenCollapsible(false);
    split->addWidget(left);
    split->addWidget(right);
    // The lines keep the width they need; the product list takes the rest.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(split);
}

QWidget *DocumentWindow::startFocus() const
{
    return m_finder->searchBox();
}

void DocumentWindow::addGridAction(const QString &text, const QString &objectName, const QString &question,
                                   const std::function<void()> &action)
{
    // The menu is built on the first entry, so the grid keeps its default context menu until an
    // action is added.
    if (!m_gridMenu) {
        m_gridMenu = new QMenu(this);
        m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_grid, &QWidget::customContextMenuRequested, m_gridMenu,
                [this](const QPoint &at) { m_gridMenu->popup(m_grid->viewport()->mapToGlobal(at)); });
    }
    QAction *entry = m_gridMenu->addAction(text);
    entry->setObjectName(objectName);
    // question and action are copied into the slot, so the caller's objects need not outlive this
    // call.
    connect(entry, &QAction::triggered, this, [question, action] {
        if (Messages::ask(question))
            action();
    });
}

void DocumentWindow::loadNow()
{
    m_finder->loadNow();
}

void DocumentWindow::firstLoad()
{
    if (m_started)
        return;
    m_started = true;
    setNumber(TextFormats::documentNumber(m_setup.prefix));
    if (m_setup.numberCaption.isEmpty())
        setWindowTitle(m_setup.caption);
    startFocus()->setFocus();
}

void DocumentWindow::setNumber(const QString &number)
{
    m_number = number;
    m_numberLabel->setText(QStringLiteral("单号：") + number);
    if (!m_setup.numberCaption.isEmpty())
        setWindowTitle(m_setup.numberCaption + number);
}

void DocumentWindow::addLine(const ProductForLine &product, bool joinExisting, bool focusGrid)
{
    // rowOfCode gives a negative row when no line has the code. With joinExisting and the code on
    // row 3, the cursor only moves to row 3; its quantity is not changed here.
    int row = joinExisting ? m_grid->rowOfCode(product.code) : -1;
    if (row < 0) {
        row = m_grid->firstFreeRow();
        m_grid->putLine(row, product, startQuantity(product), product.purchasePrice);
    }
    m_grid->setCurrentCell(row, DocumentGrid::QuantityColumn);
    if (focusGrid)
        m_grid->selectQuantity(row);
}

bool DocumentWindow::startNewDocument()
{
    // The lines are cleared before the reload, so they are gone even when the reload fails and the
    // window closes.
    m_grid->clearLines();
    if (!m_finder->reload()) {
        TGGShiWu::SW_TiShi(QStringLiteral("#006"));
        close();
        return false;
    }
    // A new number is taken only after the products were read.
    setNumber(TextFormats::documentNumber(m_setup.prefix));
    return true;
}

bool DocumentWindow::refuseLine(const QString &message, int row, int column)
{
    // The cursor moves to the offending cell before the message, so the user lands where the fix
    // is needed.
    m_grid->setCurrentCell(row, column);
    Messages::show(Messages::DefaultTitle, message, Messages::Icon::None);
    return false;
}

std::optional<QList<DocumentLine>> DocumentWindow::linesToPost()
{
    // The totals are recomputed first so that what is shown matches what is posted.
    SW_TongJiJine();
    const DocumentGrid::Parsed parsed = m_grid->parse();
    if (parsed.badRow >= 0) {
        refuseLine(QStringLiteral("请输入产品数量或金额"), parsed.badRow, parsed.badColumn);
        return std::nullopt;
    }
    // The test is on the rounded whole text: lines of +2 and -2 sum to "0" and are refused.
    if (StockDocuments::totals(parsed.lines).quantity.toWholeString() == u"0") {
        Messages::warning(QStringLiteral("合计数量为0，请输入产品"));
        return std::nullopt;
    }
    return parsed.lines;
}

bool DocumentWindow::committed(const PostingOutcome &outcome, const QString &failure)
{
    // A stopped posting has already shown its own message.
    if (outcome.kind == PostingOutcome::Kind::Stopped)
        return false;
    if (!outcome.isCommitted()) {
        Messages::show(Messages::DefaultTitle, ServerConnection::withAwayLine(failure), Messages::Icon::None);
        return false;
    }
    // The window switches to the number the posting stored.
    setNumber(outcome.number);
    return true;
}

QList<QStringList> DocumentWindow::printLines(qsizetype count) const
{
    QList<QStringList> lines;
    for (int row = 0; row < count; ++row) {
        QStringList line;
        // Columns from code to description are taken, each trimmed.
        for (int column = DocumentGrid::CodeColumn; column <= DocumentGrid::DescriptionColumn; ++column)
            line << m_grid->cell(row, column).trimmed();
        lines << line;
    }
    return lines;
}

void DocumentWindow::askToClose()
{
    if (Messages::ask(m_setup.exitQuestion))
        close();
}
