/*
 * Runs the company employee list on top of ListWindow: the constructor declares the columns, the
 * search page, the tool buttons and the menus, and load() fills the whole unpaged list. Every
 * search goes through searchBy, which calls fetch, and fetch asks EmployeeRecords::list for the
 * matching rows, shows them with SW_XianShi and returns their count for the status line. Record
 * actions check permitted() first, then open THGongSiYuanGongXiangXi modally through openRecord,
 * passing "1" to add, "2" to change or "0" to view. After that window closes, the list is either
 * reloaded or has its one row re-read. Context-menu entries that act on a row stay disabled until
 * the list has a selection.
 */
#include "employee_list_window.h"

#include "call_exchange.h"
#include "database.h"
#include "employee_records.h"
#include "messages.h"
#include "shared_routines.h"
#include "text_formats.h"
#include "window_opening.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Aliases of the EmployeeRecords constants, so this file and the record window share one window
// name and one administrator ID.
const QString &WindowName = EmployeeRecords::WindowName;
const QString &Administrator = EmployeeRecords::Administrator;
// List column indices, two ahead of the column's position in setColumns: 编号 is the first declared
// column and sits at 2, and 电话, the fifth, sits at 6.
constexpr int IdColumn = 2;
constexpr int NameColumn = 3;
constexpr int TelephoneColumn = 6;
constexpr int MobileColumn = 7;
constexpr int QqColumn = 8;
constexpr int EmailColumn = 9;
constexpr int AddressColumn = 11;
// The address column never shrinks below this width in resizeEvent.
constexpr int NarrowestAddress = 120;
// Used both as the 创建日期 column width and as the width resizeEvent sets aside for the last column.
constexpr int DateWidth = 90;
// Indices 2 to 13, which are all twelve declared columns; export and print both use them.
const QList<int> ExportedColumns = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

// The search kinds of the drop-down, in its order.
const QList<std::pair<QString, QString>> &searchFields()
{
    // Built once. The second string of each pair is the table column, which buildFieldSearch
    // stores as the combo item's data and searchField hands to the dialect.
    static const QList<std::pair<QString, QString>> fields = {
        {QStringLiteral("按员工编号查询"), QStringLiteral("YG_YuanGongID")},
        {QStringLiteral("按员工姓名查询"), QStringLiteral("YG_XingMing")},
        {QStringLiteral("按员工简码查询"), QStringLiteral("YG_JianMa")},
        {QStringLiteral("按员工手机查询"), QStringLiteral("YG_ShouJi")},
        {QStringLiteral("按员工电话查询"), QStringLiteral("YG_DianHua")},
        {QStringLiteral("按身份证号查询"), QStringLiteral("YG_ShenFenZheng")},
    };
    return fields;
}

QPushButton *searchButton(const QString &objectName)
{
    auto *button = new QPushButton(QStringLiteral("查询"));
    button->setObjectName(objectName);
    return button;
}

} // namespace

THGongSiYuanGongGuanLi::THGongSiYuanGongGuanLi(QWidget *parent)
    : ListWindow(QStringLiteral("THGongSiYuanGongGuanLi"), WindowName, parent)
{
    resize(1466, 808);
    // The whole employee table is shown at once, so nothing is paged.
    setUnpaged();
    setLeftPaneWidth(298);
    // selectedKey() and refreshRow work from the employee ID in this column.
    setKeyColumn(IdColumn);
    setColumns({{QStringLiteral("编号"), 60, QStringLiteral("YG_YuanGongID")},
                {QStringLiteral("姓名"), 70, QStringLiteral("YG_XingMing")},
                {QStringLiteral("性别"), 40, QStringLiteral("YG_XingBie")},
                {QStringLiteral("民族"), 50, QStringLiteral("YG_MinZu")},
                {QStringLiteral("电话"), 110, QStringLiteral("YG_DianHua")},
                {QStringLiteral("手机"), 100, QStringLiteral("YG_ShouJi")},
                {QStringLiteral("QQ"), 70, QStringLiteral("YG_QQ")},
                {QStringLiteral("信箱"), 110, QStringLiteral("YG_Email")},
                {QStringLiteral("身份证号"), 130, QStringLiteral("YG_ShenFenZheng")},
                {QStringLiteral("地址"), 200, QStringLiteral("YG_DiZhi")},
                {QStringLiteral("在职情况"), 60, QStringLiteral("YG_ZaiZhiQingKuang")},
                {QStringLiteral("创建日期"), DateWidth, QStringLiteral("YG_RiQi"), CellFormat::Date}});
    searchPane()->addTab(buildSearchPage(), QStringLiteral("员工查询"));


    buildMenus();
    addToolButton(QStringLiteral("添加"), QStringLiteral("TianJia"), false, [this] { addEmployee(); });
    addToolButton(QStringLiteral("修改"), QStringLiteral("XiuGai"), true, [this] { changeEmployee(); });
    addToolButton(QStringLiteral("删除"), QStringLiteral("ShanChu"), true, [this] { deleteEmployee(); });
    setDetailButton(addToolButton(QStringLiteral("详细"), QStringLiteral("XiangXi"), true, [this] { showEmployee(); }));
    addToolButton(QStringLiteral("权限"), QStringLiteral("QuanXian"), true, [this] { openPermissions(); });
    addToolButton(QStringLiteral("联系"), QStringLiteral("LianXi"), true,
                  [this] { popUp(QStringLiteral("联系"), m_contactMenu); });
    addToolButton(QStringLiteral("短信"), QStringLiteral("DuanXin"), true,
                  [this] { popUp(QStringLiteral("短信"), m_smsMenu); });
    addToolButton(QStringLiteral("导出"), QStringLiteral("DaoChu"), true, [this] { exportRows(); });
    addToolButton(QStringLiteral("打印"), QStringLiteral("DaYin"), true,
                  [this] { popUp(QStringLiteral("打印"), m_printMenu); });
    // Runs last because it connects to list(), which must already hold its columns.
    buildContextMenu();
}

QWidget *THGongSiYuanGongGuanLi::buildSearchPage()
{
    m_calendar = searchCalendar();
    // Clicking a day searches at once; no button is needed.
    connect(m_calendar, &QCalendarWidget::clicked, this, &THGongSiYuanGongGuanLi::searchDay);

    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_calendar);
    layout->addWidget(buildDateRange());
    layout->addWidget(buildFieldSearch());
    layout->addStretch();
    return page;
}

// Without a frame of its own, as on the journal pages: the pane has no height to spare.
QWidget *THGongSiYuanGongGuanLi::buildDateRange()
{
    auto *search = searchButton(QStringLiteral("BChaXunRiQi"));
    connect(search, &QPushButton::clicked, this, &THGongSiYuanGongGuanLi::searchDateRange);
    // DateRange builds the two pickers around the search button and returns the panel holding
    // them.
    return m_range.panel(search);
}

QWidget *THGongSiYuanGongGuanLi::buildFieldSearch()
{
    m_field = new QComboBox;
    m_field->setObjectName(QStringLiteral("ComboBox1"));
    for (const auto &[caption, column] : searchFields())
        m_field->addItem(caption, column);
    m_text = searchTextBox(QStringLiteral("Edit2"));
    auto *search = searchButton(QStringLiteral("BChaXun"));
    connect(search, &QPushButton::clicked, this, &THGongSiYuanGongGuanLi::searchField);
    // After a search kind is picked, focus goes to the text box so the user can type straight
    // away.
    connect(m_field, &QComboBox::activated, m_text, [this] { m_text->setFocus(); });
    // Enter in the text box behaves like the 查询 button.
    connect(m_text, &QLineEdit::returnPressed, search, &QPushButton::click);

    auto *group = new QGroupBox(QStringLiteral("查询方式查询 "));
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(m_field);
    layout->addWidget(m_text);
    layout->addWidget(search);
    return group;
}

// Each handler is connected with this window as context, so no handler can run after the window is
// destroyed.
QMenu *THGongSiYuanGongGuanLi::menu(const QString &objectName,
                                    const QList<std::pair<QString, std::function<void()>>> &entries)
{
    auto *popup = new QMenu(this);
    popup->setObjectName(objectName);
    for (const auto &[text, handler] : entries)
        connect(popup->addAction(text), &QAction::triggered, this, handler);
    return popup;
}

void THGongSiYuanGongGuanLi::buildMenus()
{
    m_contactMenu = menu(QStringLiteral("LianXiMenu"),
                         {{QStringLiteral("拨打员工电话"), [this] { dialTelephone(); }},
                          {QStringLiteral("拨打员工手机"), [this] { dialMobile(); }},
                          {QStringLiteral("联系员工QQ"), [this] { openQq(); }},
                          {QStringLiteral("发送电子邮件"), [this] { sendMail(); }}});
    // Both SMS entries use the mobile column, one for the selected row and one for the checked
    // rows.
    m_smsMenu = menu(QStringLiteral("DuanXinMenu"), {{QStringLiteral("会员短信发送"), [this] { sendSmsToSelected(MobileColumn); }},
                                                     {QStringLiteral("会员短信群发"), [this] { sendSmsToChecked(MobileColumn); }}});
    m_printMenu = menu(QStringLiteral("DaYinMenu"), {{QStringLiteral("打印选择员工信息"), [this] { printRows(); }}});
}

void THGongSiYuanGongGuanLi::buildContextMenu()
{
    // Each entry holds its text, whether it needs a selected row, and its handler.
    const QList<std::tuple<QString, bool, std::function<void()>>> entries = {
        {QStringLiteral("更新"), true, [this] { refreshSelectedRow(); }},
        {QStringLiteral("公司员工添加"), false, [this] { addEmployee(); }},
        {QStringLiteral("公司员工修改"), true, [this] { changeEmployee(); }},
        {QStringLiteral("公司员工删除"), true, [this] { deleteEmployee(); }},
        {QStringLiteral("公司员工详细"), true, [this] { showEmployee(); }},
        {QStringLiteral("员工操作权限"), true, [this] { openPermissions(); }},
        {QStringLiteral("拨打员工电话"), true, [this] { contact(&THGongSiYuanGongGuanLi::dialTelephone); }},
        {QStringLiteral("拨打员工手机"), true, [this] { contact(&THGongSiYuanGongGuanLi::dialMobile); }},
        {QStringLiteral("联系员工QQ"), true, [this] { contact(&THGongSiYuanGongGuanLi::openQq); }},
        {QStringLiteral("发送电子邮件"), true, [this] { contact(&THGongSiYuanGongGuanLi::sendMail); }},
        {QStringLiteral("发送员工短信"), true, [] {}},
        {QStringLiteral("员工信息导出"), true, [this] { exportRows(); }},
        {QStringLiteral("打印选择信息"), true, [this] { printRows(); }},
        {QStringLiteral("退出"), false, [this] { askToClose(); }},
    };
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("PopupMenu1"));
    // Entries that need a row start disabled and are collected in m_rowActions so the selection
    // handler below can switch them.
    for (const auto &[text, needsRow, handler] : entries) {
        QAction *action = m_contextMenu->addAction(text);
        connect(action, &QAction::triggered, this, handler);
        if (!needsRow)
            continue;
        action->setEnabled(false);
        m_rowActions << action;
    }
    setRowMenu(m_contextMenu);
    // This runs on every selection change, so row actions turn off again when the selection is
    // cleared.
    connect(list(), &QTableWidget::itemSelectionChanged, this, [this] {
        const bool selected = selectedRow() >= 0;
        for (QAction *action : std::as_const(m_rowActions))
            action->setEnabled(selected);
    });
}

// A failing load leaves the window open with the message, as the list has
// nothing to lose.
bool THGongSiYuanGongGuanLi::load()
{
    // An empty condition with no values asks for every employee.
    const std::optional<int> rows = fetch({}, {});
    if (!rows) {
        Messages::warning(QStringLiteral("数据连接失败"));
        return true;
    }
    setStatus(QStringLiteral("系统提示：当前共有 %1 位员工信息。").arg(*rows));
    return true;
}

// Fills the list with every matching employee; nothing when the query failed.
std::optional<int> THGongSiYuanGongGuanLi::fetch(const QString &condition, const QVariantList &values)
{
    // The list is only refilled after a successful read, so a failed query leaves the rows already
    // shown in place.
    const std::optional<QList<PageRecord>> rows = EmployeeRecords::list(condition, values);
    if (!rows)
        return std::nullopt;
    SW_XianShi(*rows);
    return int(rows->size());
}

void THGongSiYuanGongGuanLi::searchBy(const QString &condition, const QVariantList &values,
                                      const std::function<QString(int)> &status)
{
    SW_GongNeng_Fasle();
    const std::optional<int> rows = fetch(condition, values);
    // A failed query shows prompt #005 and leaves the previous status text.
    if (!rows) {
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        return;
    }
    setStatus(status(*rows));
}

void THGongSiYuanGongGuanLi::searchDay()
{
    // The day is formatted with TextFormats and compared for equality with YG_RiQi as text.
    const QString day = TextFormats::dateText(m_calendar->selectedDate());
    searchBy(QStringLiteral("YG_RiQi = ?"), {day}, [day](int rows) {
        return QStringLiteral("系统提示：%1日共登记 %2 位公司员工信息。").arg(day).arg(rows);
    });
}

void THGongSiYuanGongGuanLi::searchDateRange()
{
    const auto range = m_range.texts();
    // No range means the pickers gave no usable pair, so nothing is searched.
    if (!range)
        return;
    const auto &[start, end] = *range;
    // Both ends are inclusive, so picking the same day twice finds that day's registrations.
    searchBy(QStringLiteral("YG_RiQi >= ? AND YG_RiQi <= ?"), {start, end}, [start, end](int rows) {
        return QStringLiteral("系统提示：从%1到%2日共登记 %3 位员工信息。").arg(start, end).arg(rows);
    });
}

void THGongSiYuanGongGuanLi::searchField()
{
    const QString text = m_text->text();
    // The text must pass SW_FangZhuRu before anything is queried.
    if (!TGGShiWu::SW_FangZhuRu(text))
        return;
    const QString column = m_field->currentData().toString();
    // The column comes from the combo item's data and the pattern from the trimmed text. For
    // example, 按员工手机查询 with " 138 " searches for YG_ShouJi containing "138".
    searchBy(TTData::instance().dialect().containsCondition(column), {SqlDialect::containsPattern(text.trimmed())},
             [](int rows) { return QStringLiteral("系统提示：系统共查询到 %1 位员工信息。").arg(rows); });
}

QString THGongSiYuanGongGuanLi::selectedName() const
{
    const int row = selectedRow();
    // Empty when nothing is selected; it feeds the delete question and the dial and permission
    // texts.
    return row < 0 ? QString() : cellText(row, NameColumn).trimmed();
}

void THGongSiYuanGongGuanLi::popUp(const QString &function, QMenu *menu)
{
    // Permission is checked before the selection, so a user without the right never sees the row
    // warning.
    if (!permitted(function))
        return;
    if (selectedRow() < 0) {
        Messages::warning(QStringLiteral("请选择员工资料"));
        return;
    }
    menu->popup(QCursor::pos());
}

void THGongSiYuanGongGuanLi::addEmployee()
{
    if (!permitted(QStringLiteral("添加")))
        return;
    // Once the modal window returns, the whole list is reloaded, whether or not anything was
    // saved.
    openRecord(QStringLiteral("1"), {});
    load();
}

void THGongSiYuanGongGuanLi::changeEmployee()
{
    if (!permitted(QStringLiteral("修改")))
        return;
    // With no selection the key is empty, so no ID is passed; the refresh that follows then
    // returns because there is no row.
    openRecord(QStringLiteral("2"), selectedKey());
    refreshSelectedRow();
}

void THGongSiYuanGongGuanLi::showEmployee()
{
    if (permitted(QStringLiteral("详细")))
        openRecord(QStringLiteral("0"), selectedKey());
}

void THGongSiYuanGongGuanLi::openRecord(const QString &mode, const QString &id)
{
    WindowFields fields;
    fields.properties.insert(QStringLiteral("Var_GongNeng"), mode);
    // The ID is placed in the record window's Edit1 box, which that window reads as its key.
    if (!id.isEmpty())
        fields.edits.insert(QStringLiteral("Edit1"), id);
    WindowOpening::showModal(QStringLiteral("THGongSiYuanGongXiangXi"), fields, this);
}

void THGongSiYuanGongGuanLi::refreshSelectedRow()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // Re-reads this one row by its trimmed ID with the list's row statement, so the other rows and
    // the scroll position stay.
    refreshRow(row, EmployeeRecords::listRowStatement(), cellText(row, IdColumn).trimmed());
}

void THGongSiYuanGongGuanLi::deleteEmployee()
{
    if (!permitted(QStringLiteral("删除")))
        return;
    const int row = selectedRow();
    // The key is read before the row test, but it is only used once a row exists.
    const QString id = selectedKey();
    if (row < 0)
        return;
    // The administrator's record is refused before the confirmation is asked.
    if (id == Administrator) {
        Messages::warning(QStringLiteral("当前超级管理员不能删除"));
        return;
    }
    if (!Messages::ask(QStringLiteral("是否确定删除当前员工《 %1 》信息").arg(selectedName()), Messages::DefaultTitle,
                       Messages::Icon::None))
        return;
    if (!EmployeeRecords::remove(id)) {
        Messages::warning(QStringLiteral("公司员工删除失败"));
        return;
    }
    // The list row is removed only after the database delete succeeded.
    removeListRow(row);
    Messages::information(QStringLiteral("公司员工删除成功"));
}

void THGongSiYuanGongGuanLi::openPermissions()
{
    // Comes before the permission check, so the administrator's row always gets this message.
    if (selectedKey() == Administrator) {
        Messages::warning(QStringLiteral("当前您是超级管理员，享有全部权限"));
        return;
    }
    if (!permitted(QStringLiteral("权限")))
        return;
    WindowFields fields;
    fields.properties.insert(QStringLiteral("CaoZuoYuanID"), selectedKey());
    fields.properties.insert(QStringLiteral("MingCheng"), selectedName());
    WindowOpening::showModal(QStringLiteral("THCaoZuoQuanXianGuanLi"), fields, this);
}

// Context-menu contact entries check the 联系 permission here, while the tool button checks it
// through popUp before its menu opens.
void THGongSiYuanGongGuanLi::contact(void (THGongSiYuanGongGuanLi::*entry)())
{
    if (permitted(QStringLiteral("联系")))
        (this->*entry)();
}

void THGongSiYuanGongGuanLi::dialTelephone()
{
    dial(TelephoneColumn, QStringLiteral("电话"));
}

void THGongSiYuanGongGuanLi::dialMobile()
{
    dial(MobileColumn, QStringLiteral("手机"));
}

void THGongSiYuanGongGuanLi::dial(int column, const QString &kind)
{
    const int row = selectedRow();
    if (row < 0) {
        Messages::warning(QStringLiteral("请选择员工资料"));
        return;
    }
    // The number is the raw cell text, untrimmed; the question shows the employee's name and the
    // kind, 电话 or 手机.
    CallExchange::askToDial(QStringLiteral("是否确定拨打员工：《%1》%2\n提示：请摘机当前电话").arg(selectedName(), kind),
                            cellText(row, column));
}

void THGongSiYuanGongGuanLi::openQq()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // The QQ number is percent-encoded so that its characters cannot break the URL's query.
    const QByteArray number = QUrl::toPercentEncoding(cellText(row, QqColumn).trimmed());
    Messages::openExternally(QUrl(QStringLiteral("tencent://message/?uin=") + QString::fromLatin1(number)
                                  + QStringLiteral("&Site客服&Menu=yes")));
}

// Does nothing when no row is selected.
void THGongSiYuanGongGuanLi::sendMail()
{
    const int row = selectedRow();
    if (row >= 0)
        Messages::openExternally(QUrl(QStringLiteral("mailto:") + cellText(row, EmailColumn).trimmed()));
}

void THGongSiYuanGongGuanLi::exportRows()
{
    // Exports the checked rows, limited to ExportedColumns, under the window name.
    exportChecked(WindowName, ExportedColumns);
}

void THGongSiYuanGongGuanLi::printRows()
{
    printChecked(WindowName, QStringLiteral("公司员工详细表"), QStringLiteral("公司员工详细"),
                 QStringLiteral("是否打印当前选择公司员工信息"), ExportedColumns);
}

// Every other column keeps its width; the address takes what is left.
void THGongSiYuanGongGuanLi::resizeEvent(QResizeEvent *event)
{
    // The base class resizes first, so the viewport width read below is the new one.
    ListWindow::resizeEvent(event);
    int others = 0;
    // The loop stops before the last column, which DateWidth stands in for. For example, with a
    // 1100 px viewport and 700 px of other columns the address gets 1100 − 700 − 90 = 310; with
    // 800 px it would be 10, so it gets 120.
    for (int column = 0; column < list()->columnCount() - 1; ++column) {
        if (column != AddressColumn && !list()->isColumnHidden(column))
            others += list()->columnWidth(column);
    }
    list()->setColumnWidth(AddressColumn,
                           std::max(list()->viewport()->width() - others - DateWidth, NarrowestAddress));
}
