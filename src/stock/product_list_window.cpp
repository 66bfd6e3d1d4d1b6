/*
 * Lists the products page by page over the product table and lets the user find, open, delete,
 * label, print and export them. The constructor configures ListWindow with the source, seven
 * columns and status texts, then adds a text search tab, a category tab, the tool bar and a
 * picture-and-description panel under the list. Both searches hand ListWindow::search a condition,
 * its bound values and a status text from searchStatus. A row selection only starts a short
 * single-shot timer, and the picture is read when it fires. The add, change and detail buttons
 * open THChanPinXiangXiXinXi modally and refresh the list or the row afterwards.
 */
#include "product_list_window.h"

#include "attribute_tree.h"
#include "category_panel.h"
#include "database.h"
#include "messages.h"
#include "money.h"
#include "picture_viewer.h"
#include "print_preparation.h"
#include "product_records.h"
#include "record_picture.h"
#include "record_writes.h"
#include "session.h"
#include "shared_routines.h"
#include "window_opening.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString &WindowName = ProductRecords::WindowName;
// The seven columns given to setColumns sit at indexes 2 to 8 in their order, and ListedColumns
// names the same range for export and print. Change these together with setColumns.
constexpr int CodeColumn = 2;
constexpr int NameColumn = 3;
constexpr int SizeColumn = 4;
constexpr int UnitColumn = 5;
constexpr int PriceColumn = 6;
constexpr int QuantityColumn = 7;
constexpr int DescriptionColumn = 8;
// What the columns other than the code and the description take, with the list's frame and scroll bar.
constexpr int OtherColumnsWidth = 598;
const QList<int> ListedColumns = {2, 3, 4, 5, 6, 7, 8};
// The picture's stored size: the detail panel shows it at a fifth (96 × 136) and the record dialog
// at a third.
const QSize StoredPicture(480, 680);

// The search modes and the column each searches.
const QList<QPair<QString, QString>> SearchModes = {
    {QStringLiteral("按产品编号查询"), QStringLiteral("CP_BianHao")},
    {QStringLiteral("按产品名称查询"), QStringLiteral("CP_MingCheng")},
    {QStringLiteral("按产品简码查询"), QStringLiteral("CP_JianMa")},
};

// ListWindow calls the returned text with the row and page counts, and the third number is
// session().Xing_shu. For example, head "系统提示：系统共查询到 " with 45 rows and 3 pages gives "…查询到 45
// 条产品信息，合计：3 页，每页 …".
StatusText searchStatus(const QString &head)
{
    return [head](qint64 rows, qint64 pages) {
        return head + QStringLiteral("%1 条产品信息，合计：%2 页，每页 %3 条。 ").arg(rows).arg(pages).arg(session().Xing_shu);
    };
}

} // namespace

THChanPinXinXiGuanLi::THChanPinXinXiGuanLi(QWidget *parent)
    : ListWindow(QStringLiteral("THChanPinXinXiGuanLi"), WindowName, parent)
{
    setThrottled(true);
    setKeyColumn(CodeColumn);
    // The key column, the select list (CP_ID plus the listed fields), the table and the order
    // CP_ID descending.
    setSource({QStringLiteral("CP_ID"), QStringLiteral("CP_ID,") + ProductRecords::ListFields, ProductRecords::Table,
               QStringLiteral("CP_ID desc"), ProductRecords::Table});
    setColumns({{QStringLiteral("编号"), productCodeWidth(), QStringLiteral("CP_BianHao")},
                {QStringLiteral("名称"), 160, QStringLiteral("CP_MingCheng")},
                {QStringLiteral("规格"), 90, QStringLiteral("CP_GuiGe")},
                {QStringLiteral("单位"), 60, QStringLiteral("CP_DanWei")},
                {QStringLiteral("单价"), 80, QStringLiteral("CP_XiaoShouJia"), CellFormat::Money},
                {QStringLiteral("数量"), 80, QStringLiteral("CP_ShuLiang"), CellFormat::Quantity},
                {QStringLiteral("说明"), 200, QStringLiteral("CP_ShuoMing")}});
    // The description column fills what is left, at least 120 pixels. The others take 598 plus the
    // code column's width, so a code width of 110 leaves the description the list's width less
    // 708.
    setFillingColumn(DescriptionColumn, 120, [] { return OtherColumnsWidth + productCodeWidth(); });
    setAllRowsStatus([](qint64 rows, qint64 pages) {
        return QStringLiteral("系统提示：共有 %1 条产品信息，合计：%2 页，每页%3 条。 ").arg(rows).arg(pages).arg(session().Xing_shu);
    });
    searchPane()->addTab(buildSearchPage(), QStringLiteral("产品查询"));
    searchPane()->addTab(buildCategoryPage(), QStringLiteral("类别"));
    // Each switch between the two tabs rebuilds the category tree, so categories added elsewhere
    // appear without reopening the window. The message is for an empty tree.
    connect(searchPane(), &QTabWidget::currentChanged, this, [this] {
        rebuildCategoryTree(m_categories, ProductRecords::CategoryKind, QStringLiteral("产品类别为空，请添加产品类别"));
    });
    buildToolBar();
    addBelowList(buildDetailPanel());

    m_pictureTimer.setObjectName(QStringLiteral("XiangPian"));
    m_pictureTimer.setInterval(300);
    m_pictureTimer.setSingleShot(true);
    connect(&m_pictureTimer, &QTimer::timeout, this, &THChanPinXinXiGuanLi::showPicture);
    // Selecting a row does not read the picture itself. It only starts m_pictureTimer (see
    // rowSelected).
    connect(list(), &QTableWidget::itemSelectionChanged, this, &THChanPinXinXiGuanLi::rowSelected);
}

QWidget *THChanPinXinXiGuanLi::buildSearchPage()
{
    m_mode = new QComboBox;
    m_mode->setObjectName(QStringLiteral("ComboBox1"));
    for (const auto &mode : SearchModes)
        m_mode->addItem(mode.first);
    m_text = searchTextBox(QStringLiteral("Edit2"));
    auto *search = new QPushButton(QStringLiteral("查询"));
    search->setObjectName(QStringLiteral("BChaXun"));
    connect(search, &QPushButton::clicked, this, &THChanPinXinXiGuanLi::textSearch);
    // Enter in the box clicks the button, so both ways run through textSearch.
    connect(m_text, &QLineEdit::returnPressed, search, &QPushButton::click);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_mode);
    layout->addWidget(m_text);
    layout->addWidget(search);
    layout->addStretch();
    return page;
}

QWidget *THChanPinXinXiGuanLi::buildCategoryPage()
{
    m_categories = new QTreeWidget;
    m_categories->setObjectName(QStringLiteral("TreeView1"));
    m_categories->setHeaderHidden(true);
    AttributeTree::followExpansion(m_categories);
    // itemClicked makes the clicked item current first, and categorySearch reads currentItem.
    connect(m_categories, &QTreeWidget::itemClicked, this, &THChanPinXinXiGuanLi::categorySearch);
    return m_categories;
}

QWidget *THChanPinXinXiGuanLi::buildDetailPanel()
{
    m_picture = new RecordPicture(StoredPicture, 28);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setToolTip(QStringLiteral("双击查看大图"));
    m_picture->setStretched(true);
    m_picture->setFixedSize(StoredPicture / 5);
    connect(m_picture, &RecordPicture::doubleClicked, this, &THChanPinXinXiGuanLi::viewPicture);
    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("Memo1"));
    m_description->setReadOnly(true);
    auto *pictureGroup = new QGroupBox(QStringLiteral("图片"));
    (new QVBoxLayout(pictureGroup))->addWidget(m_picture);
    auto *descriptionGroup = new QGroupBox(QStringLiteral("说明"));
    (new QVBoxLayout(descriptionGroup))->addWidget(m_description);
    auto *panel = new QWidget;
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pictureGroup);
    layout->addWidget(descriptionGroup, 1);
    // As high as the picture with its group's frame and title; the description follows.
    panel->setFixedHeight(pictureGroup->sizeHint().height());
    return panel;
}

void THChanPinXinXiGuanLi::buildToolBar()
{
    // The mode strings go to the record dialog as Var_GongNeng: "1" adds, "2" changes and "0" only
    // shows. Add is the only button given false as its third argument.
    addToolButton(QStringLiteral("添加"), QStringLiteral("TianJia"), false,
                  [this] { openRecord(QStringLiteral("添加"), QStringLiteral("1")); });
    addToolButton(QStringLiteral("修改"), QStringLiteral("XiuGai"), true,
                  [this] { openRecord(QStringLiteral("修改"), QStringLiteral("2")); });
    addToolButton(QStringLiteral("删除"), QStringLiteral("ShanChu"), true, [this] { deleteProduct(); });
    setDetailButton(addToolButton(QStringLiteral("详细"), QStringLiteral("XiangXi"), true,
                                  [this] { openRecord(QStringLiteral("详细"), QStringLiteral("0")); }));
    addToolButton(QStringLiteral("标签"), QStringLiteral("BiaoQian"), true, [this] { printLabel(); });
    addToolButton(QStringLiteral("导出"), QStringLiteral("DaoChu"), true,
                  [this] { exportChecked(WindowName, ListedColumns); });
    addToolButton(QStringLiteral("打印"), QStringLiteral("DaYin"), true, [this] {
        printChecked(WindowName, QStringLiteral("产品信息详细表"), QStringLiteral("产品详细信息"),
                     QStringLiteral("是否打印当前选择产品详细信息"), ListedColumns);
    });
    m_rowMenu = new QMenu(this);
    // The row menu's one action re-reads the selected row from the table.
    QAction *refresh = m_rowMenu->addAction(QStringLiteral("更新当前信息"));
    refresh->setObjectName(QStringLiteral("GengXin"));
    connect(refresh, &QAction::triggered, this, &THChanPinXinXiGuanLi::refreshSelectedRow);
    setRowMenu(m_rowMenu);
}

void THChanPinXinXiGuanLi::textSearch()
{
    // No text gives nothing to search, and the list stays as it is.
    const std::optional<QString> typed = typedSearchText(m_text);
    if (!typed)
        return;
    const QString text = *typed;
    // An index outside SearchModes, such as -1 with no current entry, falls back to the first
    // mode, the code search.
    const QString column = SearchModes.value(m_mode->currentIndex(), SearchModes.first()).second;
    // A contains match: the typed text anywhere in the chosen column, bound as a parameter and not
    // pasted into the SQL.
    search(TTData::instance().dialect().containsCondition(column), {SqlDialect::containsPattern(text)},
           searchStatus(QStringLiteral("系统提示：系统共查询到 ")));
}

// Only the products filed directly under the node.
void THChanPinXinXiGuanLi::categorySearch()
{
    const QTreeWidgetItem *item = m_categories->currentItem();
    if (!item)
        return;
    // The node's id is bound to the placeholder, and the status names the category by the node's
    // text.
    search(QStringLiteral("CP_LeiBieID = ?"), {AttributeTree::id(item)},
           searchStatus(QStringLiteral("系统提示：当前") + item->text(0) + QStringLiteral("类别共有 ")));
}

void THChanPinXinXiGuanLi::openRecord(const QString &function, const QString &mode)
{
    if (!permitted(function))
        return;
    // Adding passes no key. Changing and viewing put the selected key into Edit2, which the record
    // dialog uses as its key box.
    const bool adding = mode == QStringLiteral("1");
    WindowFields fields;
    fields.properties.insert(QStringLiteral("Var_GongNeng"), mode);
    if (!adding)
        fields.edits.insert(QStringLiteral("Edit2"), selectedKey());
    WindowOpening::showModal(QStringLiteral("THChanPinXiangXiXinXi"), fields, this);
    // This runs however the dialog closed, even without a save. After an add GengXinClick is
    // called, and otherwise only the selected row is read again.
    if (adding)
        GengXinClick();
    else
        refreshSelectedRow();
}

void THChanPinXinXiGuanLi::refreshSelectedRow()
{
    const int row = selectedRow();
    // No selection or an empty code cell means there is nothing to re-read.
    const QString code = row < 0 ? QString() : cellText(row, CodeColumn).trimmed();
    if (code.isEmpty())
        return;
    refreshRow(row, ProductRecords::listRowStatement(), code);
}

void THChanPinXinXiGuanLi::deleteProduct()
{
    const int row = selectedRow();
    // The permission is asked only once a row is selected.
    if (row < 0 || !permitted(QStringLiteral("删除")))
        return;
    const QString code = cellText(row, CodeColumn).trimmed();
    const QString name = cellText(row, NameColumn);
    // The "\r" breaks the question into two lines, the second warning that all of the product's
    // data goes.
    if (!Messages::ask(QStringLiteral("是否确定删除当前《 ") + name
                           + QStringLiteral(" 》产品信息\r注意：系统将会自动删除当前产品全部信息"),
                       Messages::DefaultTitle, Messages::Icon::None))
        return;
    const LogEntry log{WindowName, QStringLiteral("删除产品信息"), QStringLiteral("删除成功"),
                       QStringLiteral("删除产品：") + name};
    // The product is removed by CP_BianHao, the trimmed code. On failure the row stays listed.
    if (!RecordWrites::remove({{ProductRecords::Table, QStringLiteral("CP_BianHao")}}, code, log)) {
        Messages::warning(QStringLiteral("产品信息删除失败"));
        return;
    }
    // The list row goes only after the write succeeded, so the list never drops a product that is
    // still stored.
    removeListRow(row);
    Messages::information(QStringLiteral("产品信息删除成功"));
}

// The label's values go into the header row only: the lines of the last
// print stay as they are.
void THChanPinXinXiGuanLi::printLabel()
{
    const int row = selectedRow();
    if (row < 0 || !permitted(QStringLiteral("标签")))
        return;
    // A price cell that does not parse prints as an empty Money followed by 元.
    const std::optional<Money> price = Money::parse(cellText(row, PriceColumn));
    PrintSheet sheet;
    sheet.subtitle = QStringLiteral("产品信息详细表");
    sheet.number = cellText(row, CodeColumn).trimmed();
    // The keys 1 to 7 follow the listed columns from code to description.
    sheet.contents = {{1, cellText(row, CodeColumn)},
                      {2, cellText(row, NameColumn)},
                      {3, cellText(row, SizeColumn)},
                      {4, cellText(row, UnitColumn)},
                      {5, price.value_or(Money()).toString() + QStringLiteral("元")},
                      {6, cellText(row, QuantityColumn)},
                      {7, cellText(row, DescriptionColumn)}};
    sheet.keepLines = true;
    // A failed or refused print shows the prompt "#008".
    if (!printSheet(sheet, QStringLiteral("公司产品标签"), QStringLiteral("是否打印当前产品标签信息")))
        TGGShiWu::SW_TiShi(QStringLiteral("#008"));
}

void THChanPinXinXiGuanLi::rowSelected()
{
    // start() on a running timer restarts it, so moving through rows faster than 300 ms reads only
    // the row settled on.
    if (selectedRow() >= 0)
        m_pictureTimer.start();
}

// Only the selected row's picture is read: the pages never fetch pictures.
void THChanPinXinXiGuanLi::showPicture()
{
    // Stopped first, so a call from elsewhere does not leave a pending second read.
    m_pictureTimer.stop();
    const int row = selectedRow();
    if (row < 0)
        return;
    const QString code = cellText(row, CodeColumn).trimmed();
    // The outer optional is the read itself: empty means the read failed, and prompt "#005" is
    // shown. The inner optional is empty when the product has no picture, and then nothing on the
    // panel changes.
    const std::optional<std::optional<QByteArray>> picture = ProductRecords::mainPicture(code);
    if (!picture) {
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        return;
    }
    if (!*picture)
        return;
    // Bytes that RecordPicture cannot take also give "#005", and the description is not updated.
    if (!m_picture->setBytes(**picture)) {
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        return;
    }
    // The description is set only after the picture was shown.
    m_description->setPlainText(cellText(row, DescriptionColumn));
}

void THChanPinXinXiGuanLi::viewPicture()
{
    QPixmap picture;
    // The viewer gets the bytes the panel holds, not a fresh read from the table.
    picture.loadFromData(m_picture->bytes());
    auto *viewer = new THTuPianXiangXi(this);
    viewer->setPicture(picture);
    WindowOpening::showModal(viewer);
}
