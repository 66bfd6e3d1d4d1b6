/*
 * Lists the operator's low-stock warning rows from LowStock::Table, paged. Rows are produced by
 * analyse, which runs LowStock::collect for the operator and then reloads the list. load,
 * textSearch and categorySearch all start with operatorCondition and bind the operator id first,
 * adding their own clause and value after it. The category tree is built on the first load only.
 * While collection runs, a busy panel and caption cover the window.
 */
#include "low_stock_window.h"

#include "attribute_tree.h"
#include "database.h"
#include "messages.h"
#include "product_records.h"
#include "session.h"
#include "shared_routines.h"
#include "stock_documents.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Used as the window caption, the export and print title, and the caption showBusy restores.
const QString Caption = QStringLiteral("库存产品预警");
// Nine list columns for export and print, as many as setColumns declares.
const QList<int> ListedColumns = {2, 3, 4, 5, 6, 7, 8, 9, 10};
// The index of 说明 counted as ListedColumns counts, where 2 is 编号.
constexpr int DescriptionColumn = 9;

// Builds the status text from row and page counts; perPage goes between "每页" and
// session().Xing_shu. load passes it empty, the searches pass a space. With 35 rows on 2 pages the
// text reads "…35 条产品预警信息，合计：2 页…".
StatusText warningStatus(const QString &head, const QString &perPage)
{
    return [head, perPage](qint64 rows, qint64 pages) {
        return head + QStringLiteral("%1 条产品预警信息，合计：%2 页，每页%3%4 条。 ")
                          .arg(rows)
                          .arg(pages)
                          .arg(perPage)
                          .arg(session().Xing_shu);
    };
}

} // namespace

THKuCunChanPinYuJing::THKuCunChanPinYuJing(QWidget *parent)
    : ListWindow(QStringLiteral("THKuCunChanPinYuJing"), Caption, parent)
{
    // Keyed on TJ_ID, newest first.
    setSource({QStringLiteral("TJ_ID"),
               QStringLiteral("TJ_ID,TJ_BianHao,TJ_MingCheng,TJ_GuiGe,TJ_DanWei,TJ_DanJia,TJ_ShuLiang,TJ_HeJi,"
                              "TJ_ShuoMing,TJ_ShiJian"),
               LowStock::Table, QStringLiteral("TJ_ID desc"), LowStock::Table});
    setColumns({{QStringLiteral("编号"), productCodeWidth(), QStringLiteral("TJ_BianHao")},
                {QStringLiteral("名称"), 150, QStringLiteral("TJ_MingCheng")},
                {QStringLiteral("规格"), 80, QStringLiteral("TJ_GuiGe")},
                {QStringLiteral("单位"), 50, QStringLiteral("TJ_DanWei")},
                {QStringLiteral("单价"), 80, QStringLiteral("TJ_DanJia"), CellFormat::Money},
                {QStringLiteral("库存数量"), 80, QStringLiteral("TJ_ShuLiang"), CellFormat::Whole},
                {QStringLiteral("预警数量"), 80, QStringLiteral("TJ_HeJi"), CellFormat::Whole},
                {QStringLiteral("说明"), 160, QStringLiteral("TJ_ShuoMing")},
                {QStringLiteral("分析时间"), 150, QStringLiteral("TJ_ShiJian"), CellFormat::Date}});
    setFillingColumn(DescriptionColumn, 120, 780);
    setLeftPaneWidth(178);
    // Clicking a category runs categorySearch on it.
    m_categories = new QTreeWidget;
    m_categories->setObjectName(QStringLiteral("TreeView1"));
    m_categories->setHeaderHidden(true);
    AttributeTree::followExpansion(m_categories);
    connect(m_categories, &QTreeWidget::itemClicked, this, &THKuCunChanPinYuJing::categorySearch);
    searchPane()->addTab(m_categories, QStringLiteral("产品类别"));
    buildToolBar();

    // A child of the window, hidden until showBusy places and shows it.
    m_busy = new QLabel(QStringLiteral("正在进行产品预警分析，请稍候……"), this);
    m_busy->setObjectName(QStringLiteral("Panel3"));
    m_busy->setAlignment(Qt::AlignCenter);
    m_busy->setFixedSize(260, 60);
    m_busy->setStyleSheet(QStringLiteral("background: #fff8dc; border: 1px solid #c0a060;"));
    m_busy->hide();
}

void THKuCunChanPinYuJing::buildToolBar()
{
    m_text = new QLineEdit;
    m_text->setObjectName(QStringLiteral("EChaXun"));
    m_text->setPlaceholderText(QStringLiteral("请输入编号或名称"));
    m_text->setMaximumWidth(200);
    auto *find = new QPushButton(QStringLiteral("查询"));
    find->setObjectName(QStringLiteral("BChaXun"));
    connect(find, &QPushButton::clicked, this, &THKuCunChanPinYuJing::textSearch);
    // Enter in the box clicks the button, so both paths run textSearch.
    connect(m_text, &QLineEdit::returnPressed, find, &QPushButton::click);
    // The search box and button go before the first existing tool-bar action.
    QAction *first = toolBar()->actions().value(0);
    toolBar()->insertWidget(first, m_text);
    toolBar()->insertWidget(first, find);
    addToolButton(QStringLiteral("导出"), QStringLiteral("DaoChu"), false,
                  [this] { exportChecked(Caption, ListedColumns); });
    addToolButton(QStringLiteral("打印"), QStringLiteral("DaYin"), false, [this] {
        printChecked(Caption, QStringLiteral("产品预警详细表"), QStringLiteral("产品预警详细"),
                     QStringLiteral("是否打印当前选择预警记录"), ListedColumns);
    });
    addToolButton(QStringLiteral("产品预警分析"), QStringLiteral("FenXi"), false, [this] { analyse(); });
}

QString THKuCunChanPinYuJing::operatorCondition() const
{
    // Every query starts with this clause, so the operator id is always the first bound value.
    return QStringLiteral("TJ_CaoZuoYuanID = ?");
}

bool THKuCunChanPinYuJing::load()
{
    if (!m_treeBuilt) {
        // The flag is set before building, so a failed build is not retried on later loads.
        m_treeBuilt = true;
        if (!AttributeTree::build(m_categories, ProductRecords::CategoryKind))
            Messages::warning(QStringLiteral("类别失败"));
        else if (m_categories->topLevelItemCount() == 0)
            Messages::warning(QStringLiteral("产品类别为空，请添加产品类别"));
        m_categories->expandAll();
    }
    // The list always starts with the operator's own rows; focus moves to the search box only when
    // they loaded.
    const bool loaded = search(operatorCondition(), {session().operatorId()},
                               warningStatus(QStringLiteral("系统提示：共有 "), {}));
    if (loaded)
        m_text->setFocus();
    return loaded;
}

void THKuCunChanPinYuJing::textSearch()
{
    const QString text = m_text->text().trimmed();
    if (text.isEmpty())
        Messages::warning(QStringLiteral("请输入查询信息"));
    const SqlDialect dialect = TTData::instance().dialect();
    // Code and name are joined so a search text can span them.
    const QString joined = dialect.concat({QStringLiteral("TJ_BianHao"), QStringLiteral("TJ_MingCheng")});
    // Values follow the placeholders: the operator id, then the pattern.
    search(operatorCondition() + QStringLiteral(" AND ") + dialect.containsCondition(joined),
           {session().operatorId(), SqlDialect::containsPattern(text)},
           warningStatus(QStringLiteral("系统提示：系统共查询到 "), QStringLiteral(" ")));
}

void THKuCunChanPinYuJing::categorySearch()
{
    const QTreeWidgetItem *item = m_categories->currentItem();
    if (!item)
        return;
    // The category's id is bound to TJ_LeiBie after the operator id.
    search(operatorCondition() + QStringLiteral(" AND TJ_LeiBie = ?"), {session().operatorId(), AttributeTree::id(item)},
           warningStatus(QStringLiteral("系统提示：当前") + item->text(0) + QStringLiteral("类别共有 "),
                         QStringLiteral(" ")));
}

void THKuCunChanPinYuJing::analyse()
{
    // Permission is checked before the confirmation is asked.
    if (!permitted(QStringLiteral("分析")) || !Messages::ask(QStringLiteral("是否确定进行产品预警分析")))
        return;
    // The panel shows before the collection, which blocks until it ends.
    showBusy(true);
    const LowStock::Collection collection = LowStock::collect(TTData::instance().Adata(), session().operatorId());
    // No products and a failed collection leave the list as it was; only a successful collection
    // reloads it, and a failed reload shows "#009" too.
    if (collection == LowStock::Collection::NoProducts)
        Messages::warning(QStringLiteral("当前无分析数据"));
    else if (collection == LowStock::Collection::Failed)
        TGGShiWu::SW_TiShi(QStringLiteral("#009"));
    else if (!load())
        TGGShiWu::SW_TiShi(QStringLiteral("#009"));
    // No branch above returns early, so the panel is always hidden again.
    showBusy(false);
}

// The collection runs in one statement; the panel says why the list waits.
void THKuCunChanPinYuJing::showBusy(bool busy)
{
    // The list is disabled so it cannot be used while the data behind it changes.
    list()->setEnabled(!busy);
    setWindowTitle(busy ? Caption + QStringLiteral("--正在数据分析中，请等待。。。。") : Caption);
    m_busy->move(std::max(0, width() / 2 - 100), std::max(0, height() / 2 - 200));
    m_busy->setVisible(busy);
    m_busy->raise();
    // User input is excluded so the panel and caption paint without letting clicks through before
    // the blocking statement.
    if (busy)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
