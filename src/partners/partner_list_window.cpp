/*
 * Lists partner units (往来单位) on top of ListWindow, fed by setSource and setColumns. Four searches
 * give search a condition, its values and a status-text closure: a calendar day, a date range, a
 * chosen field containing typed text, and a category from the tree. Toolbar buttons check the
 * function permission, then open the detail window in a mode, pop up the call or SMS menus,
 * delete, export or print. The right-click row menu mostly clicks those same tool buttons, so it
 * shares their checks. After the detail window closes, an add reloads the list and a change
 * refreshes only the selected row.
 */
#include "partner_list_window.h"

#include "attribute_tree.h"
#include "call_exchange.h"
#include "category_panel.h"
#include "database.h"
#include "messages.h"
#include "partner_records.h"
#include "record_writes.h"
#include "session.h"
#include "shared_routines.h"
#include "text_formats.h"
#include "window_opening.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString &WindowName = PartnerRecords::WindowName;
// Table column indices: the first configured column (编号) sits at 2, so each index is 2 plus its
// place in setColumns. For example, 地址, the tenth, is 11.
constexpr int NumberColumn = 2;
constexpr int NameColumn = 4;
constexpr int TelephoneColumn = 6;
constexpr int MobileColumn = 7;
constexpr int AddressColumn = 11;
constexpr int AddressWidthTaken = 1133;
// The twelve configured columns, 2 to 13, used by export and print.
const QList<int> ListedColumns = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

// The field searches and the column each searches.
const QList<QPair<QString, QString>> FieldSearches = {
    {QStringLiteral("按单位编号查询"), QStringLiteral("DW_DanWeiID")},
    {QStringLiteral("按单位名称查询"), QStringLiteral("DW_MingCheng")},
    {QStringLiteral("按联系人查询"), QStringLiteral("DW_LianXiRen")},
    {QStringLiteral("按单位电话查询"), QStringLiteral("DW_DianHua")},
    {QStringLiteral("按单位手机查询"), QStringLiteral("DW_ShouJi")},
    {QStringLiteral("按单位传真查询"), QStringLiteral("DW_ChuanZhen")},
    {QStringLiteral("按单位信箱查询"), QStringLiteral("DW_Email")},
    {QStringLiteral("按单位网址查询"), QStringLiteral("DW_WangZhi")},
    {QStringLiteral("按单位地址查询"), QStringLiteral("DW_DiZhi")},
};

StatusText status(const QString &head, const QString &what)
{
    // Builds the status line once the row and page counts are known. For example, head "系统提示：共有 "
    // with 25 rows and 3 pages gives "系统提示：共有 25 家往来单位，合计：3 页，每页 N 家。 ", where N is the session's
    // Xing_shu.
    return [head, what](qint64 rows, qint64 pages) {
        return head + QStringLiteral("%1 家%2，合计：%3 页，每页 %4 家。 ").arg(rows).arg(what).arg(pages).arg(session().Xing_shu);
    };
}

const QString Registered = QStringLiteral("往来单位信息");

} // namespace

THWangLaiDanWeiGuanLi::THWangLaiDanWeiGuanLi(QWidget *parent)
    : ListWindow(QStringLiteral("THWangLaiDanWeiGuanLi"), WindowName, parent)
{
    setThrottled(true);
    // Rows are keyed by the 编号 column.
    setKeyColumn(NumberColumn);
    // Rows come newest first by DW_ID.
    setSource({QStringLiteral("DW_ID"), QStringLiteral("DW_ID,") + PartnerRecords::ListFields,
               PartnerRecords::listFrom(), QStringLiteral("DW_ID desc"), PartnerRecords::Table});
    setColumns({{QStringLiteral("编号"), 80, QStringLiteral("DW_DanWeiID")},
                {QStringLiteral("类别"), 80, QStringLiteral("LB_MingCheng")},
                {QStringLiteral("单位名称"), 160, QStringLiteral("DW_MingCheng")},
                {QStringLiteral("联系人"), 70, QStringLiteral("DW_LianXiRen")},
                {QStringLiteral("电话"), 100, QStringLiteral("DW_DianHua")},
                {QStringLiteral("手机"), 100, QStringLiteral("DW_ShouJi")},
                {QStringLiteral("传真"), 100, QStringLiteral("DW_ChuanZhen")},
                {QStringLiteral("信箱"), 120, QStringLiteral("DW_Email")},
                {QStringLiteral("网址"), 120, QStringLiteral("DW_WangZhi")},
                {QStringLiteral("地址"), 160, QStringLiteral("DW_DiZhi")},
                {QStringLiteral("联近联系时间"), 140, QStringLiteral("DW_ZuiJinLianXiShiJian"), CellFormat::Date},
                {QStringLiteral("创建日期"), 90, QStringLiteral("DW_RiQi"), CellFormat::Date}});
    setFillingColumn(AddressColumn, 160, AddressWidthTaken);
    setAllRowsStatus(status(QStringLiteral("系统提示：共有 "), QStringLiteral("往来单位")));
    searchPane()->addTab(buildSearchPage(), QStringLiteral("单位查询"));
    searchPane()->addTab(buildCategoryPage(), QStringLiteral("类别"));
    // Any tab change rebuilds the category tree so that categories added meanwhile show up; the
    // text is passed for the case of an empty tree.
    connect(searchPane(), &QTabWidget::currentChanged, this, [this] {
        rebuildCategoryTree(m_categories, PartnerRecords::CategoryKind, QStringLiteral("往来单位为空，请添加往来单位信息"));
    });
    buildToolBar();
    buildRowMenu();
}

QWidget *THWangLaiDanWeiGuanLi::buildSearchPage()
{
    // The day and range searches filter on DW_RiQi, the creation date column.
    m_calendar = searchCalendar();
    connect(m_calendar, &QCalendarWidget::clicked, this, &THWangLaiDanWeiGuanLi::daySearch);
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_calendar);
    layout->addWidget(buildRangeSearch());
    layout->addWidget(buildFieldSearch());
    layout->addStretch();
    return page;
}

QWidget *THWangLaiDanWeiGuanLi::buildRangeSearch()
{
    auto *search = new QPushButton(QStringLiteral("查询"));
    search->setObjectName(QStringLiteral("BRiQi"));
    connect(search, &QPushButton::clicked, this, &THWangLaiDanWeiGuanLi::rangeSearch);
    return m_range.panel(search);
}

QWidget *THWangLaiDanWeiGuanLi::buildFieldSearch()
{
    m_field = new QComboBox;
    m_field->setObjectName(QStringLiteral("ComboBox1"));
    for (const auto &field : FieldSearches)
        m_field->addItem(field.first);
    m_text = searchTextBox(QStringLiteral("Edit1"));
    // Picking a field moves the focus to the text box, and Enter there clicks the search button.
    connect(m_field, &QComboBox::currentIndexChanged, m_text, [this] { m_text->setFocus(); });
    auto *search = new QPushButton(QStringLiteral("查询"));
    search->setObjectName(QStringLiteral("BChaXun"));
    connect(search, &QPushButton::clicked, this, &THWangLaiDanWeiGuanLi::fieldSearch);
    connect(m_text, &QLineEdit::returnPressed, search, &QPushButton::click);
    auto *group = new QGroupBox(QStringLiteral("查询方式查询 "));
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(m_field);
    layout->addWidget(m_text);
    layout->addWidget(search);
    return group;
}

QWidget *THWangLaiDanWeiGuanLi::buildCategoryPage()
{
    m_categories = new QTreeWidget;
    m_categories->setObjectName(QStringLiteral("TreeView1"));
    m_categories->setHeaderHidden(true);
    AttributeTree::followExpansion(m_categories);
    connect(m_categories, &QTreeWidget::itemClicked, this, &THWangLaiDanWeiGuanLi::categorySearch);
    return m_categories;
}

QMenu *THWangLaiDanWeiGuanLi::menu(const QString &objectName,
                                   const QList<std::pair<QString, std::function<void()>>> &entries)
{
    auto *popup = new QMenu(this);
    popup->setObjectName(objectName);
    for (const auto &[text, handler] : entries)
        connect(popup->addAction(text), &QAction::triggered, this, handler);
    return popup;
}

void THWangLaiDanWeiGuanLi::buildToolBar()
{
    m_contactMenu = menu(QStringLiteral("PopupMenu1"),
                         {{QStringLiteral("拨打单位电话"), [this] { dial(TelephoneColumn, QStringLiteral("电话")); }},
                          {QStringLiteral("拨打单位手机"), [this] { dial(MobileColumn, QStringLiteral("手机")); }}});
    m_smsMenu = menu(QStringLiteral("PopupMenu2"), {{QStringLiteral("会员短信发送"), [this] { sendSmsToSelected(MobileColumn); }},
                                                    {QStringLiteral("会员短信群发"), [this] { sendSmsToChecked(MobileColumn); }}});
    // Var_GongNeng tells the detail window its mode: "1" add, "2" change, "0" view. The button
    // text is also the permission that is checked.
    addToolButton(QStringLiteral("添加"), QStringLiteral("TianJia"), false,
                  [this] { openRecord(QStringLiteral("添加"), QStringLiteral("1")); });
    addToolButton(QStringLiteral("修改"), QStringLiteral("XiuGai"), true,
                  [this] { openRecord(QStringLiteral("修改"), QStringLiteral("2")); });
    addToolButton(QStringLiteral("删除"), QStringLiteral("ShanChu"), true, [this] { deletePartner(); });
    setDetailButton(addToolButton(QStringLiteral("详细"), QStringLiteral("XiangXi"), true,
                                  [this] { openRecord(QStringLiteral("详细"), QStringLiteral("0")); }));
    // These open a menu at the cursor only after the 联系 or 短信 permission passes.
    addToolButton(QStringLiteral("联系"), QStringLiteral("LianXi"), true,
                  [this] { popUp(QStringLiteral("联系"), m_contactMenu); });
    addToolButton(QStringLiteral("短信"), QStringLiteral("DuanXin"), true,
                  [this] { popUp(QStringLiteral("短信"), m_smsMenu); });
    addToolButton(QStringLiteral("导出"), QStringLiteral("DaoChu"), true, [this] {
        exportChecked(WindowName, ListedColumns, true,
                      {QStringLiteral("编号"), QStringLiteral("类别"), QStringLiteral("单位名称"), QStringLiteral("联系人"),
                       QStringLiteral("电话"), QStringLiteral("手机"), QStringLiteral("传真"), QStringLiteral("信箱"),
                       QStringLiteral("网址"), QStringLiteral("地址"), QStringLiteral("最近联系时间"),
                       QStringLiteral("创建日期")});
    });
    addToolButton(QStringLiteral("打印"), QStringLiteral("DaYin"), true, [this] {
        printChecked(WindowName, QStringLiteral("往来单位详细表"), QStringLiteral("往来单位详细"),
                     QStringLiteral("是否打印当前选择往来单位信息"), ListedColumns);
    });
}

// Its call, SMS and mail entries are not available from the menu ("#010").
void THWangLaiDanWeiGuanLi::buildRowMenu()
{
    // Menu entries click the tool button with that object name, so permission checks and follow-up
    // refreshes stay in one place.
    const auto button = [this](const char *name) {
        return [this, name] { findChild<QToolButton *>(QLatin1String(name))->click(); };
    };
    const auto unavailable = [] { TGGShiWu::SW_TiShi(QStringLiteral("#010")); };
    m_rowMenu = new QMenu(this);
    m_rowMenu->setObjectName(QStringLiteral("PopupMenu3"));
    const QList<std::tuple<QString, bool, std::function<void()>>> entries = {
        {QStringLiteral("更新当前信息"), true, [this] { refreshSelectedRow(); }},
        {QStringLiteral("往来单位添加"), false, button("TianJia")},
        {QStringLiteral("往来单位修改"), true, button("XiuGai")},
        {QStringLiteral("往来单位删除"), true, button("ShanChu")},
        {QStringLiteral("往来单位详细"), true, button("XiangXi")},
        {QStringLiteral("拨打单位电话"), true, unavailable},
        {QStringLiteral("拨打单位手机"), true, unavailable},
        {QStringLiteral("发送单位短信"), true, unavailable},
        {QStringLiteral("发送电子邮件"), true, unavailable},
        {QStringLiteral("单位信息导出"), true, button("DaoChu")},
        {QStringLiteral("打印选择信息"), true, button("DaYin")},
        {QStringLiteral("退出"), false, button("TuiChu")},
    };
    for (const auto &[text, rowDependent, handler] : entries) {
        QAction *action = m_rowMenu->addAction(text);
        connect(action, &QAction::triggered, this, handler);
        if (rowDependent)
            m_rowActions << action;
    }
    // Row-dependent entries are enabled or disabled each time the menu opens, by whether a row is
    // selected; 往来单位添加 and 退出 are never touched here.
    connect(m_rowMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction *action : std::as_const(m_rowActions))
            action->setEnabled(selectedRow() >= 0);
    });
    setRowMenu(m_rowMenu);
}

void THWangLaiDanWeiGuanLi::daySearch()
{
    const QString day = TextFormats::dateText(m_calendar->selectedDate());
    // The date goes in as text from TextFormats::dateText and must equal DW_RiQi.
    search(QStringLiteral("DW_RiQi = ?"), {day}, status(QStringLiteral("系统提示：") + day + QStringLiteral("日共登记 "), Registered));
}

void THWangLaiDanWeiGuanLi::rangeSearch()
{
    const auto range = m_range.texts();
    // Without a range from m_range, nothing is searched.
    if (!range)
        return;
    const auto &[from, to] = *range;
    search(QStringLiteral("DW_RiQi >= ? AND DW_RiQi <= ?"), {from, to},
           status(QStringLiteral("系统提示：从 ") + from + QStringLiteral(" 日到本") + to + QStringLiteral("人日共登记 "),
                  Registered));
}

void THWangLaiDanWeiGuanLi::fieldSearch()
{
    // Without typed text from typedSearchText, nothing is searched.
    const std::optional<QString> typed = typedSearchText(m_text);
    if (!typed)
        return;
    const QString text = *typed;
    // An index outside the list, such as -1 when nothing is chosen, falls back to the first
    // search, 按单位编号查询.
    const QString column = FieldSearches.value(m_field->currentIndex(), FieldSearches.first()).second;
    // The dialect builds the contains condition for the column and the pattern from the typed
    // text, so a single value carries the search.
    search(TTData::instance().dialect().containsCondition(column), {SqlDialect::containsPattern(text)},
           status(QStringLiteral("系统提示：系统共查询到 "), QStringLiteral("单位信息")));
}

void THWangLaiDanWeiGuanLi::categorySearch()
{
    const QTreeWidgetItem *item = m_categories->currentItem();
    if (!item)
        return;
    // The tree item's ID is matched against DW_LeiBieID, and the item's text appears in the status
    // line.
    search(QStringLiteral("DW_LeiBieID = ?"), {AttributeTree::id(item)},
           status(QStringLiteral("系统提示：当前") + item->text(0) + QStringLiteral("类别共有 "), Registered));
}

void THWangLaiDanWeiGuanLi::popUp(const QString &function, QMenu *menu)
{
    if (permitted(function))
        menu->popup(QCursor::pos());
}

void THWangLaiDanWeiGuanLi::openRecord(const QString &function, const QString &mode)
{
    if (!permitted(function))
        return;
    WindowFields fields;
    fields.properties.insert(QStringLiteral("Var_GongNeng"), mode);
    // Only change and view pass the selected key, into the detail window's Edit1; an add starts
    // empty.
    if (mode != QStringLiteral("1"))
        fields.edits.insert(QStringLiteral("Edit1"), selectedKey());
    WindowOpening::showModal(QStringLiteral("THWangLaiDanWeiXiangXi"), fields, this);
    // Runs after the modal window closes: an add reloads the list, a change refreshes the selected
    // row, and a view refreshes nothing.
    if (mode == QStringLiteral("1"))
        GengXinClick();
    else if (mode == QStringLiteral("2"))
        refreshSelectedRow();
}

void THWangLaiDanWeiGuanLi::refreshSelectedRow()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The row is read again by its trimmed 编号.
    refreshRow(row, PartnerRecords::listRowStatement(), cellText(row, NumberColumn).trimmed());
}

void THWangLaiDanWeiGuanLi::deletePartner()
{
    const int row = selectedRow();
    // With no selected row, the call ends before any permission prompt.
    if (row < 0 || !permitted(QStringLiteral("删除")))
        return;
    const QString number = cellText(row, NumberColumn).trimmed();
    const QString name = cellText(row, NameColumn);
    if (!Messages::ask(QStringLiteral("是否确定删除当前《 ") + name
                           + QStringLiteral(" 》往来单位信息\r注意：系统将会自动删除当前往来单位全部信息"),
                       Messages::DefaultTitle, Messages::Icon::None))
        return;
    // Asked only after the confirmation. An empty optional means the check failed and leads to the
    // failure message below, just as a found reconciliation leads to its own warning.
    const std::optional<bool> reconciled = PartnerRecords::hasReconciliation(number);
    if (reconciled.value_or(false)) {
        Messages::warning(QStringLiteral("当前单位还有业务对账数据存在，请先处理或删除对账业务后再删除本单位"));
        return;
    }
    const LogEntry log{WindowName, QStringLiteral("删除单位信息"), QStringLiteral("删除成功"),
                       QStringLiteral("删除单位：") + name};
    // Contacts keyed by LXR_DanWeiID are listed before the unit row itself; both are matched by
    // the unit's 编号, and the log names the unit.
    if (!reconciled
        || !RecordWrites::remove({{QStringLiteral("WLDW_DanWeiLianXiRen_SJB"), QStringLiteral("LXR_DanWeiID")},
                                  {PartnerRecords::Table, QStringLiteral("DW_DanWeiID")}},
                                 number, log)) {
        Messages::warning(QStringLiteral("往来单位删除失败"));
        return;
    }
    // Only this row leaves the table; the list is not reloaded.
    removeListRow(row);
    Messages::information(QStringLiteral("往来单位删除成功"));
}

void THWangLaiDanWeiGuanLi::dial(int column, const QString &kind)
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The prompt names the unit and whether its phone or mobile is dialed; the number comes from
    // the chosen column of the selected row.
    CallExchange::askToDial(QStringLiteral("是否确定拨打：《") + cellText(row, NameColumn) + QStringLiteral("》单位") + kind
                                + QStringLiteral("\r提示：请摘机当前电话"),
                            cellText(row, column));
}
