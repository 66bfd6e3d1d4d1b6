/*
 * Serves as the product source of a document window, a ListWindow over ProductRecords read through
 * the Adata connection. find tries in order: the empty box, an exact code, a scale label (the till
 * only), then a contains search whose single hit may be handed over. Products leave through
 * scanned, labelScanned, singleMatch and picked, each read fresh by productByCode or
 * productByScaleItem so a line gets current data. load builds the category tree once and reads the
 * scale format; reload repeats the format and the list without emitting loaded. Options switch
 * between the till's narrow list and the stock windows' list.
 */
#include "product_finder.h"

#include "attribute_tree.h"
#include "database.h"
#include "messages.h"
#include "product_records.h"
#include "session.h"
#include "shared_routines.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The list column holding CP_BianHao; lookUp reads codes from it and setKeyColumn uses it.
constexpr int CodeColumn = 2;
// The caption shown while refreshAll reloads.
const QString UpdatingCaption = QStringLiteral("数据正在更新中，请等待。。。。");
const QString NotFound = QStringLiteral("当前产品不存在或已删除");

StatusText productStatus(const QString &head, const QString &perPage)
{
    return [head, perPage](qint64 rows, qint64 pages) {
        return head + QStringLiteral("%1 条产品信息，合计：%2 页，每页%3%4 条。 ")
                          .arg(rows)
                          .arg(pages)
                          .arg(perPage)
                          .arg(session().Xing_shu);
    };
}

// After CP_ID, columns() lists these fields in this order: the till takes sale and member prices,
// the other windows the purchase price.
QString selectList(const ProductFinder::Options &options)
{
    return options.tillList
               ? QStringLiteral("CP_ID,CP_BianHao,CP_MingCheng,CP_GuiGe,CP_DanWei,CP_XiaoShouJia,CP_PiFaJia,CP_ShuLiang,"
                                "CP_ShuoMing")
               : QStringLiteral("CP_ID,CP_BianHao,CP_MingCheng,CP_GuiGe,CP_DanWei,CP_JinHuoJia,CP_ShuLiang,CP_ShuoMing");
}

// The till shows the code a cashier reads off the package, whole; its list
// shares the page with the lines, so its other columns are narrow enough for
// all of them to show beside the lines on a 1366-pixel screen.
QList<ListColumn> columns(const ProductFinder::Options &options, int codeWidth)
{
    const bool till = options.tillList;
    QList<ListColumn> columns{{QStringLiteral("编号"), till ? codeWidth : 0, QStringLiteral("CP_BianHao")},
                              {QStringLiteral("名称"), till ? 100 : 150, QStringLiteral("CP_MingCheng")},
                              {QStringLiteral("规格"), till ? 50 : 70, QStringLiteral("CP_GuiGe")},
                              {QStringLiteral("单位"), till ? 36 : 50, QStringLiteral("CP_DanWei")}};
    if (till)
        columns << ListColumn{QStringLiteral("销售价"), 62, QStringLiteral("CP_XiaoShouJia"), CellFormat::Money}
                << ListColumn{QStringLiteral("会员价"), 62, QStringLiteral("CP_PiFaJia"), CellFormat::Money};
    else
        columns << ListColumn{QStringLiteral("进价"), 80, QStringLiteral("CP_JinHuoJia"), CellFormat::Money};
    columns << ListColumn{QStringLiteral("库存"), 60, QStringLiteral("CP_ShuLiang")}
            << ListColumn{QStringLiteral("说明"), till ? 60 : 0, QStringLiteral("CP_ShuoMing")};
    return columns;
}

} // namespace

ProductFinder::ProductFinder(const QString &className, const QString &caption, const Options &options,
                             QWidget *parent)
    : ListWindow(className, caption, parent)
    , m_options(options)
{
    // Closing the finder does not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(QStringLiteral("ProductFinder"));
    setKeyColumn(CodeColumn);
    setSource({QStringLiteral("CP_ID"), selectList(options), ProductRecords::Table, QStringLiteral("CP_ID desc"),
               ProductRecords::Table});
    // The code width is measured with the list's font, so the list must exist first.
    setColumns(columns(options, codeWidth(list())));
    setAllRowsStatus(productStatus(QStringLiteral("系统提示：共有 "), {}));
    toolBar()->hide();
    checkAllBox()->hide();
    // Column 0 holds CP_ID, kept for the key but never shown.
    list()->setColumnHidden(0, true);
    list()->setToolTip(QStringLiteral("双击产品选择"));
    if (!options.paged)
        setUnpaged();
    setLeftPaneWidth(178);
    buildTree();
    // Beside the till's lines the paging bar leaves the status line no room.
    if (options.tillList)
        setStatusOnOwnRow();

    auto *menu = new QMenu(this);
    QAction *update = menu->addAction(QStringLiteral("更新"));
    update->setObjectName(QStringLiteral("GengXin"));
    connect(update, &QAction::triggered, this, &ProductFinder::refreshAll);
    QAction *exit = menu->addAction(QStringLiteral("退出"));
    exit->setObjectName(QStringLiteral("TuiChu"));
    connect(exit, &QAction::triggered, this, &ProductFinder::exitRequested);
    // 更新 reloads the list; 退出 hands the exit question to the host through exitRequested.
    setRowMenu(menu);

    // The line break stacks the two characters so the button fits in 18 pixels.
    m_pick = new QPushButton(QStringLiteral("选\n择"));
    m_pick->setObjectName(QStringLiteral("BXuanZe"));
    m_pick->setToolTip(QStringLiteral("产品选择"));
    m_pick->setFixedWidth(18);
    m_pick->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(m_pick, &QPushButton::clicked, this, &ProductFinder::pick);
    // A double click and the button both pick the selected row.
    connect(list(), &QTableWidget::cellDoubleClicked, this, &ProductFinder::pick);
    // The search row goes at index 1 of ListWindow's outer layout unless the host places it itself
    // through searchRow().
    auto *outer = static_cast<QVBoxLayout *>(layout());
    m_searchRow = buildSearchRow();
    if (!options.searchRowOutside)
        outer->insertWidget(1, m_searchRow);
    // The body row holds the tree pane, its toggle and the list: the pick button goes before the list.
    if (auto *body = qobject_cast<QHBoxLayout *>(outer->itemAt(options.searchRowOutside ? 1 : 2)->layout()))
        body->insertWidget(2, m_pick);
    if (options.tillList)
        findChild<QToolButton *>(QStringLiteral("BZheDie"))->click();
    if (options.relistsWhenEmptied)
        followEmptiedBox();
}

int ProductFinder::codeWidth(const QWidget *view)
{
    // As an item view lays out a cell's text: a margin either side, and the grid line.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return view->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")) + 2 * margin + 1;
}

void ProductFinder::followEmptiedBox()
{
    m_relist = new QTimer(this);
    m_relist->setSingleShot(true);
    // Emptying the box relists all products after 400 ms; typing within that time stops the timer,
    // so deleting and retyping does not relist.
    m_relist->setInterval(400);
    connect(m_search, &QLineEdit::textChanged, m_relist, [this](const QString &text) {
        if (text.isEmpty())
            m_relist->start();
        else
            m_relist->stop();
    });
    connect(m_relist, &QTimer::timeout, this, [this] {
        // The box is checked again when the timer fires, so only a still empty box relists.
        if (m_search->text().isEmpty())
            searchText(QString());
    });
}

QWidget *ProductFinder::buildSearchRow()
{
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("EChanXun"));
    m_search->setPlaceholderText(m_options.tillList ? QStringLiteral("请输入要查询的编号或名称")
                                                    : QStringLiteral("请输入要查询的信息"));
    auto *find = new QPushButton(QStringLiteral("查询"));
    find->setObjectName(QStringLiteral("BChaXun"));
    // Not an auto-default button, so in a dialog Enter does not press it as well as reaching
    // returnPressed.
    find->setAutoDefault(false);
    connect(find, &QPushButton::clicked, this, &ProductFinder::find);
    // Enter searches at once: a scanner's codes come quickly one after another.
    connect(m_search, &QLineEdit::returnPressed, this, &ProductFinder::find);
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("产品查询")));
    layout->addWidget(m_search, 1);
    layout->addWidget(find);
    if (m_options.tillList) {
        auto *refresh = new QToolButton;
        refresh->setObjectName(QStringLiteral("BShuaXin"));
        refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
        refresh->setToolTip(QStringLiteral("更新"));
        // NoFocus keeps the focus in the search box, where the scanner types.
        refresh->setFocusPolicy(Qt::NoFocus);
        connect(refresh, &QToolButton::clicked, this, &ProductFinder::refreshAll);
        layout->addWidget(refresh);
    }
    return row;
}

void ProductFinder::buildTree()
{
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    // A document window keeps the finder low for its lines: the tree then scrolls itself.
    m_tree->setMinimumHeight(40);
    AttributeTree::followExpansion(m_tree);
    connect(m_tree, &QTreeWidget::itemClicked, this, &ProductFinder::categorySearch);
    searchPane()->addTab(m_tree, QStringLiteral("产品类别"));
}

bool ProductFinder::load()
{
    if (!m_treeBuilt) {
        m_treeBuilt = true;
        // The tree is built once; its warning messages come from the Options.
        if (!AttributeTree::build(m_tree, ProductRecords::CategoryKind))
            Messages::warning(m_options.categoryErrorMessage);
        else if (m_tree->topLevelItemCount() == 0 && !m_options.categoryEmptyMessage.isEmpty())
            Messages::warning(m_options.categoryEmptyMessage);
        m_tree->expandAll();
    }
    // The scale format is read on each load, as labels are decoded with it.
    m_scaleFormat = ScaleFormat::read(TTData::instance().Adata());
    if (!ListWindow::load()) {
        // The document window cannot work without its products.
        QMetaObject::invokeMethod(window(), "close", Qt::QueuedConnection);
        return false;
    }
    // loaded is emitted only when the list loaded.
    Q_EMIT loaded();
    return true;
}

bool ProductFinder::reload()
{
    // Unlike load, this neither rebuilds the tree nor emits loaded.
    m_scaleFormat = ScaleFormat::read(TTData::instance().Adata());
    return ListWindow::load();
}

void ProductFinder::refreshAll()
{
    QWidget *top = window();
    const QString caption = top->windowTitle();
    top->setWindowTitle(UpdatingCaption);
    if (!reload())
        TGGShiWu::SW_TiShi(QStringLiteral("#006"));
    // The caption is restored whether or not the reload succeeded.
    top->setWindowTitle(caption);
}

void ProductFinder::find()
{
    const QString text = m_search->text().trimmed();
    // The till lists every product for an empty box, and never adds one for it.
    if (text.isEmpty() && m_options.tillList) {
        searchText(text);
        return;
    }
    if (text.isEmpty()) {
        Messages::warning(QStringLiteral("请输入产品信息"));
        m_search->setFocus();
        // Outside the till the empty box warns first, then lists everything only when
        // searchesWhenEmpty is set.
        if (m_options.searchesWhenEmpty)
            searchText(text);
        return;
    }
    bool failed = false;
    // An exact code wins over any text match; a failed query shows "#005" and stops.
    const std::optional<ProductForLine> exact =
        StockDocuments::productByCode(TTData::instance().Adata(), text, &failed);
    if (failed) {
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        return;
    }
    if (exact) {
        handOverExact(*exact);
        return;
    }
    // Labels are tried only in the till and only after no product has the text as its code.
    if (m_options.tillList && handOverLabel(text))
        return;
    // Without handsOverSingleMatch the search only lists; nothing is handed over.
    if (!searchText(text) || !m_options.handsOverSingleMatch)
        return;
    // With quietMiss a miss selects the text so the next scan overwrites it; otherwise a warning
    // follows.
    if (RowCount() == 0 && m_options.quietMiss)
        m_search->selectAll();
    else if (RowCount() == 0)
        Messages::warning(NotFound);
    // Only exactly one hit is handed over: one match for "cola" emits singleMatch, two only list.
    if (RowCount() != 1)
        return;
    const std::optional<ProductForLine> product = lookUp(cellText(0, CodeColumn));
    if (product)
        Q_EMIT singleMatch(*product);
}

// A product sold by weight is sold by its scale's labels, never by its own code.
bool ProductFinder::handOverExact(const ProductForLine &product)
{
    // A weighed product scanned by its own code is refused, its text selected, with the hint in
    // the status line.
    if (m_options.tillList && product.weighed) {
        statusLabel()->setText(QStringLiteral("称重商品请扫描电子秤条码"));
        m_search->selectAll();
        return false;
    }
    m_search->clear();
    m_search->setFocus();
    Q_EMIT scanned(product);
    return true;
}

// A code laid out as the shop's labels is handled here, found or not: a bad
// check digit, an unknown item or a zero value adds nothing and says nothing.
bool ProductFinder::handOverLabel(const QString &text)
{
    // Text not laid out as a label returns false, so find goes on to the text search.
    if (!ScaleCodes::looksLikeLabel(text, m_scaleFormat))
        return false;
    // The text is selected first so that each silent failure below leaves it ready to be
    // overwritten.
    m_search->selectAll();
    const std::optional<ScaleLabel> label = ScaleCodes::decode(text, m_scaleFormat);
    if (!label)
        return true;
    bool failed = false;
    const std::optional<ProductForLine> product =
        StockDocuments::productByScaleItem(TTData::instance().Adata(), label->item, &failed);
    // After a failed query product is empty, so the text stays selected.
    if (failed)
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
    if (!product)
        return true;
    m_search->clear();
    m_search->setFocus();
    Q_EMIT labelScanned(*product, *label);
    return true;
}

// Code, short code and name joined, so that a text may span the joins.
bool ProductFinder::searchText(const QString &text)
{
    const SqlDialect dialect = TTData::instance().dialect();
    const QString joined =
        dialect.concat({QStringLiteral("CP_BianHao"), QStringLiteral("CP_JianMa"), QStringLiteral("CP_MingCheng")});
    // Returns false when the search failed, which stops find.
    return search(dialect.containsCondition(joined), {SqlDialect::containsPattern(text)},
                  productStatus(QStringLiteral("系统提示：系统共查询到 "), QStringLiteral(" ")));
}

void ProductFinder::categorySearch()
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    // The category's id is the only bound value.
    search(QStringLiteral("CP_LeiBieID = ?"), {AttributeTree::id(item)},
           productStatus(QStringLiteral("系统提示：当前") + item->text(0) + QStringLiteral("类别共有 "),
                         QStringLiteral(" ")));
}

void ProductFinder::pick()
{
    const int row = selectedRow();
    // Nothing happens when no row is selected.
    if (row < 0)
        return;
    const std::optional<ProductForLine> product = lookUp(cellText(row, CodeColumn));
    if (product)
        Q_EMIT picked(*product);
}

// The line takes the product as it is now, not as the page showed it.
std::optional<ProductForLine> ProductFinder::lookUp(const QString &code) const
{
    bool failed = false;
    std::optional<ProductForLine> product = StockDocuments::productByCode(TTData::instance().Adata(), code, &failed);
    // A failed query shows "#005"; a product gone since listing shows NotFound. Both return
    // nothing.
    if (failed)
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
    else if (!product)
        Messages::warning(NotFound);
    return product;
}
