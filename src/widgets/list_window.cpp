/*
 * Implements a reusable paged list window: a tool bar, a search pane of tabs beside a
 * QTableWidget, and a status line with paging controls below. On the first show a 300 ms
 * single-shot timer runs startLoad. That calls SW_TongJi, which counts all rows and resets to page
 * 1, and then SW_FenYe, which fetches the current page through PageShowOne and fills the table
 * with SW_XianShi. search swaps in a condition with its values and runs the same count-then-page
 * steps; the paging buttons and the page box only move the page. The current page is kept per
 * class name, and rows per page come from the session, so both are shared across windows.
 * Row-dependent tool buttons stay disabled until a row is selected.
 */
#include "list_window.h"

#include "database.h"
#include "list_rows.h"
#include "messages.h"
#include "money.h"
#include "print_preparation.h"
#include "session.h"
#include "shared_routines.h"
#include "spreadsheet_export.h"
#include "text_formats.h"
#include "window_opening.h"
#include "work_progress.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The loading caption is the window title until the first load ends; the updating caption is the
// title until a refresh ends.
const QString LoadingCaption = QStringLiteral("数据正在获取中，请等待。。。。");
const QString UpdatingCaption = QStringLiteral("数据正在更新中，请等待。。。。");
// Column 0 holds the tick box and column 1 the running number; m_columns entry i shows in column i
// + 2.
constexpr int FirstDataColumn = 2;

// Kept per window class for the whole run.
QHash<QString, int> &currentPages()
{
    // Shared by every window with the same class name; currentPage() falls back to 1 for a class
    // not stored yet.
    static QHash<QString, int> pages;
    return pages;
}

int rowsPerPage()
{
    // Never below 1, so the page-count division cannot divide by zero when Xing_shu is 0 or
    // negative.
    return std::max(session().Xing_shu, 1);
}

QString formatted(const QVariant &value, CellFormat format)
{
    // Only Money and Whole go through Money. Other formats, and values Money::fromSql rejects,
    // show the value's own string.
    if (format != CellFormat::Money && format != CellFormat::Whole)
        return value.toString();
    const std::optional<Money> amount = Money::fromSql(value);
    if (!amount)
        return value.toString();
    return format == CellFormat::Money ? amount->toString() : amount->toWholeString();
}

SheetCellKind sheetKind(CellFormat format)
{
    switch (format) {
    case CellFormat::Money:
    case CellFormat::Amount:
        return SheetCellKind::Money;
    case CellFormat::Whole:
    case CellFormat::Quantity:
        return SheetCellKind::Count;
    case CellFormat::Date:
        return SheetCellKind::Date;
    case CellFormat::Text:
        // Text, and any value outside the listed enumerators, leaves the switch and becomes a text
        // cell.
        break;
    }
    return SheetCellKind::Text;
}

QToolButton *pagingButton(const QString &text, const QString &name)
{
    auto *button = new QToolButton;
    button->setText(text);
    button->setObjectName(name);
    button->setAutoRaise(true);
    return button;
}

class ClearingLineEdit : public QLineEdit
{
protected:
    // The base handler runs first, then the box is emptied whatever was selected.
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        QLineEdit::mouseDoubleClickEvent(event);
        clear();
    }
};

// The list whose page is being filled (see fieldPosition).
const ListWindow *fillingPage = nullptr;

QTableWidgetItem *newCheckItem()
{
    auto *check = new QTableWidgetItem;
    // No ItemIsEditable: the cell can only be ticked or selected.
    check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    check->setCheckState(Qt::Unchecked);
    return check;
}

void fillNewRow(QTableWidget *list, int row, const QStringList &texts)
{
    list->setItem(row, 0, newCheckItem());
    // Numbers count from 1 within the page, not across pages: row 0 of page 3 still shows 1.
    list->setItem(row, 1, new QTableWidgetItem(QString::number(row + 1)));
    for (int i = 0; i < texts.size(); ++i)
        list->setItem(row, FirstDataColumn + i, new QTableWidgetItem(texts.at(i)));
}

void setCellText(QTableWidget *list, int row, int column, const QString &text)
{
    if (QTableWidgetItem *item = list->item(row, column))
        item->setText(text);
    else
        list->setItem(row, column, new QTableWidgetItem(text));
}

// An unchanged text or tick returns at once; a removed row shifted the numbers.
void refillRow(QTableWidget *list, int row, const QStringList &texts)
{
    // The tick is cleared even when the item is reused, so a tick never passes to another record.
    if (QTableWidgetItem *check = list->item(row, 0))
        check->setCheckState(Qt::Unchecked);
    else
        list->setItem(row, 0, newCheckItem());
    setCellText(list, row, 1, QString::number(row + 1));
    for (int i = 0; i < texts.size(); ++i)
        setCellText(list, row, FirstDataColumn + i, texts.at(i));
}

} // namespace

// Because of WA_DeleteOnClose, close() also frees the window.
ListWindow::ListWindow(const QString &className, const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_className(className)
    , m_caption(caption)
{
    setObjectName(className);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    m_startTimer.setObjectName(QStringLiteral("ChuShi"));
    m_startTimer.setSingleShot(true);
    // start() only schedules the load; it runs from the event loop 300 ms later, and a new start()
    // within that time restarts the wait.
    m_startTimer.setInterval(300);
    connect(&m_startTimer, &QTimer::timeout, this, &ListWindow::startLoad);
    buildLayout();
}

int ListWindow::currentPage() const
{
    return currentPages().value(m_className, 1);
}

void ListWindow::setCurrentPage(int page)
{
    currentPages().insert(m_className, page);
    // The page box follows every page change, whether it came from a button, a typed page or a
    // reload.
    m_pageBox->setText(QString::number(page));
}

void ListWindow::buildLayout()
{
    m_toolBar = new QToolBar;
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *update = new QToolButton;
    update->setText(QStringLiteral("更新"));
    update->setObjectName(QStringLiteral("GengXin"));
    connect(update, &QToolButton::clicked, this, &ListWindow::GengXinClick);
    m_toolBar->addWidget(update);
    auto *exit = new QToolButton;
    exit->setText(QStringLiteral("退出"));
    exit->setObjectName(QStringLiteral("TuiChu"));
    connect(exit, &QToolButton::clicked, this, &ListWindow::askToClose);
    // The exit button's action is kept so that addToolButton inserts new buttons before it and
    // exit stays last.
    m_exitAction = m_toolBar->addWidget(exit);

    m_searchTabs = new QTabWidget;
    m_searchPaneHolder = new QWidget;
    auto *paneLayout = new QVBoxLayout(m_searchPaneHolder);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    // On a low screen the pane scrolls rather than squash its boxes.
    auto *paneScroll = new QScrollArea;
    paneScroll->setObjectName(QStringLiteral("searchPaneScroll"));
    paneScroll->setFrameShape(QFrame::NoFrame);
    paneScroll->setWidgetResizable(true);
    paneScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    paneScroll->setWidget(m_searchTabs);
    paneLayout->addWidget(paneScroll);
    m_searchPaneHolder->setFixedWidth(m_leftPaneWidth);
    m_paneToggle = new QToolButton;
    m_paneToggle->setObjectName(QStringLiteral("BZheDie"));
    m_paneToggle->setArrowType(Qt::LeftArrow);
    m_paneToggle->setFixedWidth(12);
    m_paneToggle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    connect(m_paneToggle, &QToolButton::clicked, this, &ListWindow::toggleSearchPane);

    m_list = new QTableWidget;
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(24);
    m_list->horizontalHeader()->setSectionsClickable(true);
    m_list->horizontalHeader()->setHighlightSections(false);
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &ListWindow::selectionChanged);
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this, &ListWindow::sortByColumn);
    // A double-click acts only when a detail button was registered and is enabled, i.e. after a
    // row was selected.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] {
        if (m_detailButton && m_detailButton->isEnabled() && !m_list->selectedItems().isEmpty())
            m_detailButton->click();
    });
    // The box is a child of the header, drawn over column 0; it is not a table item.
    m_checkAll = new QCheckBox(m_list->horizontalHeader());
    m_checkAll->setObjectName(QStringLiteral("CheckBox1"));
    m_checkAll->move(4, 4);
    connect(m_checkAll, &QCheckBox::toggled, this, &ListWindow::checkAll);

    m_status = new QLabel(QStringLiteral("系统提示"));
    m_status->setObjectName(QStringLiteral("LTiShi"));
    m_status->setStyleSheet(QStringLiteral("color: #d00000;"));
    m_pagingBar = buildPagingBar();
    arrange();
    // The table starts with just the tick and number columns until setColumns gets the real ones.
    setColumns({});
}

// The tool bar spans the window above the search pane and the list, unless
// the list sits in a "详细" tab beside other tabs; then the tool bar goes
// into that tab with it. Panels below the list, the status line and the
// paging bar stay in the list's column: the search pane keeps the height.
void ListWindow::arrange()
{
    // Deleting the old layout leaves its widgets as children of this window, so the new layout can
    // take them again; arrange is called after every layout change.
    delete layout();
    auto *bottom = new QHBoxLayout;
    // With the status on its own row, a stretch takes its place so the paging bar stays on the
    // right.
    if (m_statusOnOwnRow)
        bottom->addStretch(1);
    else
        bottom->addWidget(m_status, 1);
    for (QWidget *widget : std::as_const(m_statusRow))
        bottom->addWidget(widget);
    bottom->addWidget(m_pagingBar);
    auto *listColumn = new QVBoxLayout;
    listColumn->addWidget(m_list, 1);
    for (QWidget *panel : std::as_const(m_belowList))
        listColumn->addWidget(panel);
    if (m_statusOnOwnRow)
        listColumn->addWidget(m_status);
    listColumn->addLayout(bottom);
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(m_searchPaneHolder);
    body->addWidget(m_paneToggle);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    if (!m_detailTabs || m_toolBarAboveTabs)
        layout->addWidget(m_toolBar);
    if (!m_detailTabs) {
        body->addLayout(listColumn, 1);
        layout->addLayout(body, 1);
        return;
    }
    auto *detail = new QWidget;
    detail->setObjectName(QStringLiteral("TabSheetXiangXi"));
    auto *detailLayout = new QVBoxLayout(detail);
    detailLayout->setContentsMargins(2, 2, 2, 2);
    if (!m_toolBarAboveTabs)
        detailLayout->addWidget(m_toolBar);
    detailLayout->addLayout(listColumn, 1);
    // The list column goes into tab 0 and that tab becomes current, ahead of tabs the caller
    // added.
    m_detailTabs->insertTab(0, detail, QStringLiteral("详细"));
    m_detailTabs->setCurrentIndex(0);
    body->addWidget(m_detailTabs, 1);
    layout->addLayout(body, 1);
}

void ListWindow::setStatusOnOwnRow()
{
    m_statusOnOwnRow = true;
    // Word wrap lets a long status spread over lines, now that it has a row to itself.
    m_status->setWordWrap(true);
    arrange();
}

void ListWindow::addBelowList(QWidget *panel)
{
    m_belowList << panel;
    arrange();
}

void ListWindow::addToStatusRow(QWidget *widget)
{
    m_statusRow << widget;
    arrange();
}

QTabWidget *ListWindow::detailTabs()
{
    // The tabs are made on first request; arrange then moves the list into them.
    if (m_detailTabs)
        return m_detailTabs;
    m_detailTabs = new QTabWidget;
    m_detailTabs->setObjectName(QStringLiteral("PageControl1"));
    arrange();
    return m_detailTabs;
}

QWidget *ListWindow::buildPagingBar()
{
    auto *bar = new QWidget;
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    const QList<std::pair<QToolButton *, void (ListWindow::*)()>> buttons = {
        {pagingButton(QStringLiteral("首页"), QStringLiteral("BShouYe")), &ListWindow::firstPage},
        {pagingButton(QStringLiteral("上一页"), QStringLiteral("BShangYiYe")), &ListWindow::previousPage},
        {pagingButton(QStringLiteral("下一页"), QStringLiteral("BXiaYiYe")), &ListWindow::nextPage},
        {pagingButton(QStringLiteral("尾页"), QStringLiteral("BWeiYe")), &ListWindow::lastPage},
    };
    for (const auto &[button, handler] : buttons) {
        // A click first runs the throttle, then the handler through its member pointer.
        connect(button, &QToolButton::clicked, this, [this, button, handler] {
            throttle(button);
            (this->*handler)();
        });
        layout->addWidget(button);
    }
    // One validator, owned by this window, serves both boxes; it lets only digits through and
    // accepts an empty box.
    const auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    m_rowsPerPage = new QLineEdit(QString::number(session().Xing_shu));
    m_rowsPerPage->setObjectName(QStringLiteral("Edits"));
    m_rowsPerPage->setValidator(digits);
    m_rowsPerPage->setFixedWidth(48);
    connect(m_rowsPerPage, &QLineEdit::textEdited, this, &ListWindow::rowsPerPageChanged);
    m_pageBox = new QLineEdit(QString::number(currentPage()));
    m_pageBox->setObjectName(QStringLiteral("Edit"));
    m_pageBox->setValidator(digits);
    m_pageBox->setFixedWidth(48);
    auto *go = pagingButton(QStringLiteral("查询"), QStringLiteral("BChaXunYe"));
    connect(go, &QToolButton::clicked, this, [this, go] {
        throttle(go);
        typedPage();
    });
    // Return in the page box goes through the go button, so it is throttled the same way.
    connect(m_pageBox, &QLineEdit::returnPressed, go, &QToolButton::click);
    layout->addWidget(new QLabel(QStringLiteral("每页")));
    layout->addWidget(m_rowsPerPage);
    m_rowsUnit = new QLabel(QStringLiteral("条"));
    layout->addWidget(m_rowsUnit);
    layout->addWidget(m_pageBox);
    layout->addWidget(go);
    return bar;
}

void ListWindow::setColumns(const QList<ListColumn> &columns)
{
    m_columns = columns;
    // Field positions are indexed by column and are dropped whenever the columns change.
    m_fieldPositions.clear();
    QStringList captions = {QString(), QStringLiteral("序号")};
    for (const ListColumn &column : columns)
        captions << column.caption;
    m_list->setColumnCount(captions.size());
    m_list->setHorizontalHeaderLabels(captions);
    m_list->setColumnWidth(0, 24);
    m_list->setColumnWidth(1, 40);
    for (int i = 0; i < columns.size(); ++i) {
        const int width = columns.at(i).width;
        // A width of 0 hides the column; a negative width leaves it shown at the default width.
        m_list->setColumnHidden(FirstDataColumn + i, width == 0);
        if (width > 0)
            m_list->setColumnWidth(FirstDataColumn + i, width);
    }
    m_list->horizontalHeader()->setStretchLastSection(true);
}

QCalendarWidget *ListWindow::searchCalendar()
{
    auto *calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("MonthCalendar1"));
    calendar->setSelectedDate(TextFormats::currentDateTime().date());
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    return calendar;
}

int ListWindow::productCodeWidth()
{
    // The cell's text margins and grid line come on top of the digits.
    constexpr int CellPadding = 16;
    // The width of thirteen '8' characters in the table's font, plus the padding.
    return QFontMetrics(QApplication::font("QTableWidget")).horizontalAdvance(QString(13, u'8')) + CellPadding;
}

void ListWindow::setLeftPaneWidth(int width)
{
    m_leftPaneWidth = width;
    m_searchPaneHolder->setFixedWidth(width);
}

void ListWindow::setPickerLayout(const QString &unit)
{
    m_toolBar->hide();
    m_searchPaneHolder->hide();
    m_paneToggle->hide();
    m_checkAll->hide();
    m_list->setColumnHidden(0, true);
    // Rows per page are fixed, so editing the box no longer changes the session's count.
    m_fixedRowsPerPage = true;
    m_rowsUnit->setText(unit);
}

void ListWindow::setRowMenu(QMenu *menu)
{
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is the connection's context, so deleting the menu also ends the connection.
    connect(m_list, &QTableWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint &at) { menu->popup(m_list->viewport()->mapToGlobal(at)); });
}

void ListWindow::setRowMenu(const QList<std::pair<QString, QString>> &entries)
{
    auto *menu = new QMenu(this);
    for (const auto &[text, name] : entries) {
        // The button is looked up by object name at click time, so buttons added later are found.
        // A missing or disabled button makes the entry do nothing.
        menu->addAction(text, this, [this, name = name] {
            if (auto *button = m_toolBar->findChild<QToolButton *>(name); button && button->isEnabled())
                button->click();
        });
    }
    setRowMenu(menu);
}

QLineEdit *ListWindow::searchTextBox(const QString &objectName)
{
    auto *box = new ClearingLineEdit;
    box->setObjectName(objectName);
    box->setPlaceholderText(QStringLiteral("请输入查询信息"));
    box->setToolTip(QStringLiteral("提示：双击可清除输入信息"));
    return box;
}

void ListWindow::hideSearchPane()
{
    m_searchPaneHolder->hide();
    m_paneToggle->hide();
}

void ListWindow::keepToolBarAboveTabs()
{
    m_toolBarAboveTabs = true;
}

void ListWindow::setUnpaged()
{
    m_paged = false;
    // Unpaged lists also skip the recount in removeListRows.
    m_pagingBar->hide();
}

QToolButton *ListWindow::addToolButton(const QString &text, const QString &objectName, bool rowDependent,
                                       std::function<void()> handler)
{
    auto *button = new QToolButton;
    button->setText(text);
    button->setObjectName(objectName);
    connect(button, &QToolButton::clicked, this, std::move(handler));
    m_toolBar->insertWidget(m_exitAction, button);
    if (rowDependent) {
        // Row-dependent buttons wait for selectionChanged to enable them and return to disabled
        // whenever the selection empties.
        button->setEnabled(false);
        m_rowButtons << button;
    }
    return button;
}

void ListWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The filling column is fitted on every show; the remaining steps run on the first show only,
    // or not at all after loadNow.
    fitFillingColumn();
    if (m_loaded)
        return;
    widenSearchPaneToItsPages();
    m_loaded = true;
    setWindowTitle(LoadingCaption);
    m_startTimer.start();
}

void ListWindow::loadNow()
{
    // Marking the window loaded first keeps a later showEvent from scheduling a second load.
    m_loaded = true;
    m_startTimer.stop();
    startLoad();
}

void ListWindow::startLoad()
{
    // Stopped again here, so a direct call does not leave a pending timeout that would load twice.
    m_startTimer.stop();
    if (load()) {
        m_listedOnce = true;
        setWindowTitle(m_caption);
        return;
    }
    // A refresh that fails (the server went away) keeps the window and what
    // the user set up in it; the next refresh lists again.
    if (m_listedOnce) {
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        setWindowTitle(m_caption);
        return;
    }
    // When no list was ever shown, the window closes and, through WA_DeleteOnClose, is deleted.
    TGGShiWu::SW_TiShi(QStringLiteral("#006"));
    close();
}

bool ListWindow::load()
{
    // SW_FenYe runs only when the count succeeded.
    return SW_TongJi() && SW_FenYe();
}

void ListWindow::GengXinClick()
{
    setWindowTitle(UpdatingCaption);
    // Rapid clicks within 300 ms restart the timer and result in one reload.
    m_startTimer.start();
}

std::optional<qint64> ListWindow::count(const QString &condition, const QVariantList &values)
{
    // An empty result means the count query failed, not that there are no rows.
    return PageRowCount(TTData::instance().Adata(), m_source.FdName, m_source.CountFrom, condition, values);
}

bool ListWindow::SW_TongJi()
{
    // The page is set to 1 before counting; if the count fails, the previous condition and totals
    // stay as they were.
    setCurrentPage(1);
    const std::optional<qint64> rows = count({}, {});
    if (!rows)
        return false;
    m_condition.clear();
    m_conditionValues.clear();
    m_anchor.reset();
    m_rowCount = *rows;
    // Rounds up: 45 rows at 20 per page gives 2 + 1 = 3 pages, and 0 rows gives 0 pages.
    m_maxPageCount = m_rowCount / rowsPerPage() + (m_rowCount % rowsPerPage() ? 1 : 0);
    m_shownStatus = m_allRowsStatus;
    if (m_shownStatus)
        setStatus(m_shownStatus(m_rowCount, m_maxPageCount));
    return true;
}

bool ListWindow::search(const QString &condition, const QVariantList &values, const StatusText &status)
{
    setCurrentPage(1);
    // Row buttons are disabled before the query, so a failed search does not leave them acting on
    // a stale selection.
    SW_GongNeng_Fasle();
    const std::optional<qint64> rows = count(condition, values);
    if (!rows) {
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        return false;
    }
    m_condition = condition;
    m_conditionValues = values;
    m_anchor.reset();
    m_rowCount = *rows;
    m_maxPageCount = m_rowCount / rowsPerPage() + (m_rowCount % rowsPerPage() ? 1 : 0);
    m_shownStatus = status;
    // The status shows the new totals before the page is fetched, even if that fetch then fails.
    setStatus(status(m_rowCount, m_maxPageCount));
    if (SW_FenYe())
        return true;
    TGGShiWu::SW_TiShi(QStringLiteral("#005"));
    return false;
}

bool ListWindow::SW_FenYe()
{
    PageRequest request;
    request.PageSize = rowsPerPage();
    request.PageCurrent = currentPage();
    request.FdName = m_source.FdName;
    request.SelectStr = m_source.SelectStr;
    request.FromStr = m_source.FromStr;
    request.WhereStr = m_condition;
    request.WhereValues = m_conditionValues;
    request.OrderByStr = m_source.OrderByStr;
    request.RowCount = m_rowCount;
    request.Anchor = m_anchor;
    const PageResult result = PageShowOne(TTData::instance().Adata(), request);
    if (!result.ok)
        return false;
    // An anchor from the last page is kept for the next request. It is cleared wherever the count
    // or the condition changes.
    if (result.anchor)
        m_anchor = result.anchor;
    SW_XianShi(result.rows);
    return true;
}

QStringList ListWindow::rowTexts(const PageRecord &record) const
{
    QStringList texts;
    texts.reserve(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i) {
        const ListColumn &column = m_columns.at(i);
        // Texts come out in m_columns order. A column with no field gets an empty cell and is
        // never looked up.
        texts << (column.field.isEmpty() ? QString() : formatted(record.value(fieldPosition(record, i)), column.format));
    }
    return texts;
}

// Looking a field up by name compares it with every field, case-insensitively,
// and even checking a known place copies a field: a page's records share one
// shape, so while a page fills the places found for its first row serve all.
int ListWindow::fieldPosition(const PageRecord &record, int column) const
{
    constexpr int NotLookedUp = -2;
    const QString &field = m_columns.at(column).field;
    const int known = m_fieldPositions.value(column, NotLookedUp);
    // During a page fill any stored place, even -1 for a field not found, is trusted without
    // checking.
    if (known != NotLookedUp && fillingPage == this)
        return known;
    // Outside a fill, a stored place is reused only if that index in this record still carries the
    // same field name.
    if (known >= 0 && known < record.count() && record.fieldName(known) == field)
        return known;
    const int found = record.indexOf(field);
    // The table grows on demand, with NotLookedUp for columns not reached yet.
    if (m_fieldPositions.size() < m_columns.size())
        m_fieldPositions.resize(m_columns.size(), NotLookedUp);
    m_fieldPositions[column] = found;
    return found;
}

// A new page reuses the cells of the last one: making and freeing every cell
// of every page cost as much as the page's query. Colours are painted again
// (unchanged ones cost nothing) and a cell only ever carries text, colours and
// the tick, so nothing of the last page shows through.
void ListWindow::SW_XianShi(const QList<PageRecord> &rows)
{
    m_list->clearSelection();
    // Cleared so that the first row of this page looks every field up afresh.
    m_fieldPositions.clear();
    // fillingPage points at this window until the function returns, and is then restored to its
    // earlier value.
    const QScopedValueRollback<const ListWindow *> filling(fillingPage, this);
    const int kept = std::min(m_list->rowCount(), int(rows.size()));
    // The row count changes outside the signal blocker, so the view learns of added or removed
    // rows.
    m_list->setRowCount(int(rows.size()));
    {
        // The view learns of the page once, below, instead of once per cell and colour.
        const QSignalBlocker quiet(m_list->model());
        for (int row = 0; row < rows.size(); ++row) {
            const QStringList texts = rowTexts(rows.at(row));
            if (row < kept)
                refillRow(m_list, row, texts);
            else
                fillNewRow(m_list, row, texts);
            colourRow(row);
        }
    }
    // One repaint after the blocked updates brings the view up to date.
    m_list->viewport()->update();
    // Unticking the header box also runs checkAll(false) through its toggled signal.
    m_checkAll->setChecked(false);
    // Row buttons are disabled even when no selection-change signal arrived.
    SW_GongNeng_Fasle();
}

void ListWindow::colourRow(int row)
{
    ListRows::colour(m_list, row);
}

void ListWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitFillingColumn();
}

// The column's width becomes max(minimumWidth, list width − taken()). With a list width of 800,
// taken() = 500 and minimum 200, it is 300; with taken() = 700 it is 200.
void ListWindow::setFillingColumn(int column, int minimumWidth, std::function<int()> taken)
{
    m_filling = {column, minimumWidth, std::move(taken)};
}

void ListWindow::setFillingColumn(int column, int minimumWidth, int taken)
{
    setFillingColumn(column, minimumWidth, [taken] { return taken; });
}

void ListWindow::fitFillingColumn()
{
    // A negative column means no filling column has been set.
    if (m_filling.column < 0)
        return;
    m_list->setColumnWidth(m_filling.column, std::max(m_filling.minimumWidth, m_list->width() - m_filling.taken()));
}

void ListWindow::paintRow(int row, const QBrush &background)
{
    // Only existing items are painted; a later colourRow repaints the row with the normal colours.
    for (int column = 0; column < m_list->columnCount(); ++column) {
        if (QTableWidgetItem *item = m_list->item(row, column))
            item->setBackground(background);
    }
}

void ListWindow::setRowTexts(int row, const QStringList &texts)
{
    // Only the data columns are written; the tick and the number stay.
    for (int i = 0; i < texts.size(); ++i)
        setCellText(m_list, row, FirstDataColumn + i, texts.at(i));
}

void ListWindow::colourAllRows()
{
    for (int row = 0; row < m_list->rowCount(); ++row)
        colourRow(row);
}

void ListWindow::SW_GongNeng_Fasle()
{
    // The key is cleared together with the buttons, so no row action runs on a row that is no
    // longer selected.
    m_selectedKey.clear();
    for (QToolButton *button : std::as_const(m_rowButtons))
        button->setEnabled(false);
}

void ListWindow::selectionChanged()
{
    const QList<QTableWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        SW_GongNeng_Fasle();
        return;
    }
    // With single row selection every selected item is in one row; the key is that row's
    // m_keyColumn text, trimmed.
    m_selectedKey = cellText(selected.first()->row(), m_keyColumn).trimmed();
    for (QToolButton *button : std::as_const(m_rowButtons))
        button->setEnabled(true);
}

void ListWindow::pageTo(int page)
{
    // The page is stored before the fetch, so after a failure the box shows the new page over the
    // old rows.
    setCurrentPage(page);
    if (!SW_FenYe())
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
}

void ListWindow::firstPage()
{
    if (!pagingAllowed())
        return;
    pageTo(1);
}

void ListWindow::previousPage()
{
    if (!pagingAllowed())
        return;
    int page = currentPage();
    // On page 1 the warning shows, and page 1 is still fetched again.
    if (page >= 2)
        --page;
    else
        Messages::warning(QStringLiteral("已经是第一页了"));
    pageTo(page);
}

void ListWindow::nextPage()
{
    if (!pagingAllowed())
        return;
    int page = currentPage();
    // On the last page, for example page 3 of 3, the warning shows and the same page is fetched
    // again.
    if (page < m_maxPageCount)
        ++page;
    else
        Messages::warning(QStringLiteral("已经是最后一页"));
    pageTo(page);
}

// An empty list has no page 0 to show: its last page is the first.
void ListWindow::lastPage()
{
    if (!pagingAllowed())
        return;
    // With 0 pages, page 1 is fetched.
    pageTo(int(std::max<qint64>(m_maxPageCount, 1)));
}

void ListWindow::typedPage()
{
    if (!pagingAllowed())
        return;
    const QString text = m_pageBox->text().trimmed();
    if (text.isEmpty()) {
        Messages::show(Messages::DefaultTitle, QStringLiteral("请输入页数"), Messages::Icon::Critical);
        return;
    }
    // The validator allows digits only; text too large for toLongLong gives 0, which later becomes
    // page 1.
    const qint64 page = text.toLongLong();
    // With 3 pages, 4 fails (3 ≥ 3) and 3 passes (2 < 3); with 0 pages every entry except 0 fails.
    if (page - 1 >= m_maxPageCount) {
        Messages::show(Messages::DefaultTitle, QStringLiteral("您输入的页数已大于最大页数"), Messages::Icon::Critical);
        return;
    }
    // A typed 0 passes the check and is raised to page 1.
    pageTo(int(std::max<qint64>(page, 1)));
}

void ListWindow::throttle(QToolButton *button)
{
    if (!m_throttled)
        return;
    button->setEnabled(false);
    // The button is the timer's context, so a deleted button is never touched; the delay comes
    // from the session's YanChi.
    QTimer::singleShot(session().YanChi, button, [button] { button->setEnabled(true); });
}

// A rows-per-page count holds for every list window until the program ends.
void ListWindow::rowsPerPageChanged(const QString &text)
{
    const int rows = text.toInt();
    // An empty box gives 0 and is ignored. Rows per page are also fixed in picker layout.
    if (rows <= 0 || m_fixedRowsPerPage)
        return;
    // The page count is not recalculated here; it follows the next count or reload.
    session().Xing_shu = rows;
    if (m_rowsPerPageReloads)
        GengXinClick();
}

void ListWindow::sortByColumn(int column)
{
    // Column 0 holds only ticks. Sorting reorders the rows already on this page and fetches
    // nothing.
    if (column == 0)
        return;
    ListRows::sortByText(m_list, column);
    colourAllRows();
}

void ListWindow::checkAll(bool checked)
{
    for (int row = 0; row < m_list->rowCount(); ++row) {
        if (QTableWidgetItem *item = m_list->item(row, 0))
            item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

bool ListWindow::permitted(const QString &function) const
{
    // Permission is checked against the window's caption together with the function name.
    if (TGGShiWu::SW_GongNengQuanXian(m_caption, function))
        return true;
    TGGShiWu::SW_TiShi(QStringLiteral("#002"));
    return false;
}

void ListWindow::refreshRow(int row, const QString &statement, const QVariant &key)
{
    const std::optional<std::optional<PageRecord>> found = PageRowAgain(TTData::instance().Adata(), statement, key);
    // The outer empty optional means the query failed.
    if (!found) {
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        return;
    }
    // An inner empty optional means no record was found, and the row is left as it is.
    if (!*found)
        return;
    setRowTexts(row, rowTexts(**found));
}

QList<int> ListWindow::checkedRows() const
{
    QList<int> rows;
    for (int row = 0; row < m_list->rowCount(); ++row) {
        const QTableWidgetItem *item = m_list->item(row, 0);
        if (item && item->checkState() == Qt::Checked)
            rows << row;
    }
    return rows;
}

int ListWindow::selectedRow() const
{
    const QList<QTableWidgetItem *> selected = m_list->selectedItems();
    // Returns -1 when nothing is selected; the items of a selection all share one row.
    return selected.isEmpty() ? -1 : selected.first()->row();
}

namespace {

void openSmsWindow(const QString &numbers, QWidget *parent)
{
    // Opens the SMS window modally, with its MShouJiHao field filled with the numbers.
    WindowOpening::showModal(QStringLiteral("THZaiXianDuanXinFaSong"),
                             {{}, {{QStringLiteral("MShouJiHao"), numbers}}, {}}, parent);
}

} // namespace

void ListWindow::sendSmsToSelected(int column)
{
    const int row = selectedRow();
    if (row >= 0)
        openSmsWindow(cellText(row, column).trimmed(), this);
}

void ListWindow::sendSmsToChecked(int column)
{
    QStringList numbers;
    const QList<int> rows = checkedRows();
    // Numbers are gathered from the last ticked row to the first and blanks are skipped. With no
    // ticks the window still opens, with an empty field.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        const QString number = cellText(*row, column).trimmed();
        if (!number.isEmpty())
            numbers << number;
    }
    openSmsWindow(numbers.join(QLatin1Char('\n')), this);
}

QString ListWindow::cellText(int row, int column) const
{
    const QTableWidgetItem *item = m_list->item(row, column);
    return item ? item->text() : QString();
}

std::optional<QString> ListWindow::typedSearchText(QLineEdit *box) const
{
    const QString text = box->text().trimmed();
    if (text.isEmpty()) {
        Messages::warning(QStringLiteral("请输入要查询的信息"));
        box->setFocus();
        return std::nullopt;
    }
    // The injection check sees the untrimmed text, while the trimmed text is what gets returned.
    if (!TGGShiWu::SW_FangZhuRu(box->text()))
        return std::nullopt;
    return text;
}

// A paged list counts again and shows the same page (or the new last one),
// so that the total and the running numbers stay true after a delete.
void ListWindow::removeListRows(QList<int> rows)
{
    // Removing from the highest index down keeps the lower indexes valid: for rows {2, 5}, 5 goes
    // first, then 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (const int row : std::as_const(rows))
        m_list->removeRow(row);
    if (!m_paged)
        return;
    const std::optional<qint64> left = count(m_condition, m_conditionValues);
    // If the recount fails, the rows are gone from the view but the totals and page stay as they
    // were.
    if (!left)
        return;
    m_rowCount = *left;
    m_maxPageCount = m_rowCount / rowsPerPage() + (m_rowCount % rowsPerPage() ? 1 : 0);
    m_anchor.reset();
    if (m_shownStatus)
        setStatus(m_shownStatus(m_rowCount, m_maxPageCount));
    // Example: page 3 of 3 with 41 rows at 20 per page. Deleting one leaves 40 rows and 2 pages,
    // so page 2 is shown.
    setCurrentPage(int(std::clamp<qint64>(currentPage(), 1, std::max<qint64>(1, m_maxPageCount))));
    SW_FenYe();
}

// The pane scrolls only up and down: it is at least as wide as its widest
// page and the scroll bar beside it.
void ListWindow::widenSearchPaneToItsPages()
{
    const int needed = m_searchTabs->minimumSizeHint().width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Skipped while the pane is collapsed, and when the set width already suffices.
    if (m_searchPaneHolder->width() <= 1 || needed <= m_leftPaneWidth)
        return;
    // The reopen width only grows, so the pane later reopens at the widest width it needed.
    m_paneReopenWidth = std::max(m_paneReopenWidth, needed);
    setLeftPaneWidth(needed);
}

void ListWindow::toggleSearchPane()
{
    // A collapsed pane is 1 pixel wide, which is how a width of 1 or less tells the two states
    // apart.
    const bool open = m_searchPaneHolder->width() > 1;
    m_searchPaneHolder->setFixedWidth(open ? 1 : (m_paneReopenWidth > 0 ? m_paneReopenWidth : m_leftPaneWidth));
    m_paneToggle->setArrowType(open ? Qt::RightArrow : Qt::LeftArrow);
}

void ListWindow::setStatus(const QString &text)
{
    m_status->setText(text);
}

void ListWindow::exportChecked(const QString &windowName, const QList<int> &columns, bool captionRow,
                               const QStringList &captions)
{
    // Permission is checked for the named window, not for this window's caption.
    if (!TGGShiWu::SW_GongNengQuanXian(windowName, QStringLiteral("导出"))) {
        TGGShiWu::SW_TiShi(QStringLiteral("#002"));
        return;
    }
    const std::optional<QString> chosen = chooseSpreadsheetFile();
    if (!chosen)
        return;
    QList<SheetColumn> sheetColumns;
    // A missing or empty caption falls back to the column's header text.
    for (int i = 0; i < columns.size(); ++i)
        sheetColumns << sheetColumn(columns.at(i), captions.value(i));
    QList<ExportRow> rows;
    for (const int row : checkedRows()) {
        QStringList cells;
        for (const int column : columns)
            cells << cellText(row, column);
        // Each exported row carries its on-page number, row + 1.
        rows << ExportRow{row + 1, cells};
    }
    exportWithProgress(*chosen, QStringLiteral("数据库数据"), sheetColumns, captionRow, rows, this);
}

SheetColumn ListWindow::sheetColumn(int column, const QString &caption) const
{
    // Column 1 is always a count, data columns follow their format, and column 0 or any column
    // beyond the data is text.
    const QString shown = caption.isEmpty() ? m_list->horizontalHeaderItem(column)->text() : caption;
    if (column == 1)
        return {shown, SheetCellKind::Count};
    const int field = column - FirstDataColumn;
    return {shown, field >= 0 && field < m_columns.size() ? sheetKind(m_columns.at(field).format) : SheetCellKind::Text};
}

void ListWindow::printChecked(const QString &windowName, const QString &subtitle, const QString &templateName,
                              const QString &prompt, const QList<int> &columns)
{
    if (!TGGShiWu::SW_GongNengQuanXian(windowName, QStringLiteral("打印"))) {
        TGGShiWu::SW_TiShi(QStringLiteral("#002"));
        return;
    }
    PrintSheet sheet;
    sheet.subtitle = subtitle;
    // The printed lines follow the order of the ticked rows, with one text per requested column.
    for (const int row : checkedRows()) {
        QStringList line;
        for (const int column : columns)
            line << cellText(row, column);
        sheet.lines << line;
    }
    if (!printSheet(sheet, templateName, prompt))
        TGGShiWu::SW_TiShi(QStringLiteral("#008"));
}

void ListWindow::askToClose()
{
    // The window closes only when the user confirms.
    if (Messages::ask(QStringLiteral("是否确定退出") + m_caption))
        close();
}
