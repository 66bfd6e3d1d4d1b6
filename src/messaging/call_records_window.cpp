/*
 * Lists call records through ListWindow. Two search tabs hold a calendar, a date range and a
 * number search, and a tree of kinds, recent days and importance; a notes tab sits under the list
 * and a playback bar in the status row. Every search builds a CallRecordQueries::Filter and a
 * status closure and hands both to ListWindow::search. The selected row drives the notes fields,
 * the enabled menu actions and whether the playback bar shows. Handling, rereading and deleting go
 * through CallRecordQueries and then update the affected list rows in place. Rows are coloured by
 * call kind from three colour boxes, and recordings play through a QMediaPlayer made on first use.
 */
#include "call_records_window.h"

#include "call_exchange.h"
#include "call_record_queries.h"
#include "messages.h"
#include "recording_files.h"
#include "session.h"
#include "shared_routines.h"
#include "text_formats.h"
#include "window_opening.h"

#include <QAction>
#include <QAudioOutput>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using CallRecordQueries::Table;
using CallRecordQueries::WindowName;

// These are table column indexes. The columns given to setColumns start at table column 2, so ID
// is 2, 录音地址 3, 类型 4, 通话号码 5, 摘要 9 and 录音 10.
constexpr int IdColumn = 2;
constexpr int PathColumn = 3;
constexpr int KindColumn = 4;
constexpr int NumberColumn = 5;
constexpr int SummaryColumn = 9;
constexpr int RecordedColumn = 10;
constexpr int FixedColumnsWidth = 1053;
constexpr int SummaryMinimumWidth = 120;
// The day limit handed to the date-range panel's texts.
constexpr int MaximumDays = 30;

// A status line: opening, rows, the rows text, pages, the pages text, rows per page.
StatusText callStatus(const QString &opening, const QString &rowsText, const QString &pagesText = QStringLiteral(" 页，每页 "))
{
    // The closure reads session().Xing_shu each time it runs, not when it is made. Example: with
    // 35 rows, 2 pages and Xing_shu 20, the all-rows status reads 系统提示：共有 35 条通话记录信息，合计：2 页，每页 20
    // 条。
    return [opening, rowsText, pagesText](qint64 rows, qint64 pages) {
        return opening + QString::number(rows) + rowsText + QString::number(pages) + pagesText
               + QString::number(session().Xing_shu) + QStringLiteral(" 条。 ");
    };
}

const QString RecordsText = QStringLiteral(" 条通话记录信息，合计：");

QTreeWidgetItem *treeGroup(QTreeWidget *tree, const QString &text, const QStringList &children)
{
    auto *group = new QTreeWidgetItem(tree, {text});
    for (const QString &child : children)
        new QTreeWidgetItem(group, {child});
    group->setExpanded(true);
    return group;
}

} // namespace

THTongHuaJiLuGuanLi::THTongHuaJiLuGuanLi(QWidget *parent)
    : ListWindow(QStringLiteral("THTongHuaJiLuGuanLi"), WindowName, parent)
{
    setSource({QStringLiteral("LD_ID"), QStringLiteral("*"), Table, QStringLiteral("LD_ID desc"), Table});
    setColumns({{QStringLiteral("ID"), 0, QStringLiteral("LD_ID")},
                {QStringLiteral("录音地址"), 0, QStringLiteral("LD_LuYinDiZhi")},
                {QStringLiteral("类型"), 60, QStringLiteral("LD_DianHuaLeiXing")},
                {QStringLiteral("通话号码"), 110, QStringLiteral("LD_LaiDianHaoMa")},
                {QStringLiteral("通话时间"), 150, QStringLiteral("LD_ShiJian"), CellFormat::Date},
                {QStringLiteral("重要等级"), 80, QStringLiteral("LD_ZhongYaoDengJi")},
                {QStringLiteral("业务事项"), 120, QStringLiteral("LD_YeWuShiXiang")},
                {QStringLiteral("摘要"), SummaryMinimumWidth, QStringLiteral("LD_ZhaiYao")},
                {QStringLiteral("录音"), 40, {}},
                {QStringLiteral("处理情况"), 80, QStringLiteral("LD_ChuLiFangShi")},
                {QStringLiteral("处理说明"), 120, QStringLiteral("LD_ChuLiShuoMing")},
                {QStringLiteral("处理时间"), 140, QStringLiteral("LD_ChuLiShjJian"), CellFormat::Date},
                {QStringLiteral("登记日期"), 90, QStringLiteral("LD_RiQi"), CellFormat::Date}});
    setFillingColumn(SummaryColumn, SummaryMinimumWidth, FixedColumnsWidth);
    setAllRowsStatus(callStatus(QStringLiteral("系统提示：共有 "), RecordsText));
    setLeftPaneWidth(268);
    setPaneReopenWidth(298);
    searchPane()->addTab(buildSearchPage(), QStringLiteral("记录查询"));
    searchPane()->addTab(buildKindPage(), QStringLiteral("记录类型"));
    addBelowList(buildNotesTab());
    addToStatusRow(buildPlaybackBar());
    buildToolBar();
    connect(list(), &QTableWidget::itemSelectionChanged, this, &THTongHuaJiLuGuanLi::selectionChanged);
    list()->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the context-menu point in viewport coordinates, so the point is mapped
    // from the viewport, not from the table.
    connect(list(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menu->popup(list()->viewport()->mapToGlobal(at)); });
    // Called once here so the row actions, the notes fields and the playback bar start in their
    // no-selection state. It has to follow buildNotesTab, buildPlaybackBar and buildToolBar, whose
    // widgets and actions it touches.
    selectionChanged();
}

QWidget *THTongHuaJiLuGuanLi::buildSearchPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_calendar = searchCalendar();
    // A click on a calendar day searches that single day.
    connect(m_calendar, &QCalendarWidget::clicked, this, &THTongHuaJiLuGuanLi::calendarSearch);
    layout->addWidget(m_calendar);

    auto *rangeSearch = new QPushButton(QStringLiteral("查询"));
    rangeSearch->setObjectName(QStringLiteral("BChaXun"));
    connect(rangeSearch, &QPushButton::clicked, this, &THTongHuaJiLuGuanLi::dateRangeSearch);
    layout->addWidget(m_range.panel(rangeSearch));

    auto *quick = new QGroupBox(QStringLiteral("快速查询 "));
    auto *quickLayout = new QHBoxLayout(quick);
    m_number = new QLineEdit;
    m_number->setObjectName(QStringLiteral("EHaoMa"));
    m_number->setToolTip(QStringLiteral("提示：双击可清除输入信息"));
    m_number->setPlaceholderText(QStringLiteral("请输入通话号码查询"));
    // The event filter is what makes a double-click clear the box, as its tooltip says.
    m_number->installEventFilter(this);
    auto *numberSearchButton = new QPushButton(QStringLiteral("查询"));
    numberSearchButton->setObjectName(QStringLiteral("BKuaiSu"));
    connect(numberSearchButton, &QPushButton::clicked, this, &THTongHuaJiLuGuanLi::numberSearch);
    connect(m_number, &QLineEdit::returnPressed, this, &THTongHuaJiLuGuanLi::numberSearch);
    quickLayout->addWidget(m_number, 1);
    quickLayout->addWidget(numberSearchButton);
    layout->addWidget(quick);
    layout->addStretch();
    return page;
}

QWidget *THTongHuaJiLuGuanLi::buildKindPage()
{
    m_kinds = new QTreeWidget;
    m_kinds->setObjectName(QStringLiteral("TreeView1"));
    m_kinds->setHeaderHidden(true);
    // treeSearch matches these texts. The first two characters of each 电话类型 child are the stored
    // kind, the same texts colourRow compares.
    treeGroup(m_kinds, QStringLiteral("电话类型"),
              {QStringLiteral("拨出电话"), QStringLiteral("拨入电话"), QStringLiteral("未接电话")});
    treeGroup(m_kinds, QStringLiteral("近日电话"), {QStringLiteral("昨日电话"), QStringLiteral("今日电话")});
    treeGroup(m_kinds, QStringLiteral("重要等级"),
              {QStringLiteral("普通事务"), QStringLiteral("重要事务"), QStringLiteral("紧急事务"),
               QStringLiteral("私人事务")});
    connect(m_kinds, &QTreeWidget::itemClicked, this, &THTongHuaJiLuGuanLi::treeSearch);
    return m_kinds;
}

QComboBox *THTongHuaJiLuGuanLi::colourBox(const QString &name, const QColor &initial)
{
    const QList<std::pair<QString, QColor>> colours = {
        {QStringLiteral("钱绿"), QColor(0xC0, 0xDC, 0xC0)}, {QStringLiteral("黄色"), QColor(Qt::yellow)},
        {QStringLiteral("天蓝"), QColor(0xA6, 0xCA, 0xF0)}, {QStringLiteral("白色"), QColor(Qt::white)},
        {QStringLiteral("奶油色"), QColor(0xFF, 0xFB, 0xF0)}, {QStringLiteral("银色"), QColor(0xC0, 0xC0, 0xC0)},
    };
    auto *box = new QComboBox;
    box->setObjectName(name);
    for (const auto &[text, colour] : colours) {
        QPixmap swatch(12, 12);
        swatch.fill(colour);
        box->addItem(QIcon(swatch), text, colour);
    }
    // The initial colour has to be one of the six listed; otherwise findData gives -1 and no entry
    // is current.
    box->setCurrentIndex(box->findData(initial));
    // Connected after the initial index is set, so building the boxes repaints nothing; any later
    // change repaints every row.
    connect(box, &QComboBox::currentIndexChanged, this, [this] { colourAllRows(); });
    return box;
}

QWidget *THTongHuaJiLuGuanLi::buildNotesTab()
{
    auto *tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("PageControl2"));
    tabs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    m_business = new QLineEdit;
    m_business->setObjectName(QStringLiteral("EYeWuShiXiang"));
    m_business->setReadOnly(true);
    m_summary = new QPlainTextEdit;
    m_summary->setObjectName(QStringLiteral("MZhaiYao"));
    m_summary->setReadOnly(true);
    m_summary->setFixedHeight(72);
    auto *notes = new QVBoxLayout;
    notes->addWidget(new QLabel(QStringLiteral("业务事项")));
    notes->addWidget(m_business);
    notes->addWidget(new QLabel(QStringLiteral("摘要")));
    notes->addWidget(m_summary, 1);
    layout->addLayout(notes, 2);

    auto *handling = new QGroupBox(QStringLiteral("处理说明"));
    auto *handlingLayout = new QVBoxLayout(handling);
    m_handling = new QComboBox;
    m_handling->setObjectName(QStringLiteral("CBChuLi"));
    // The chosen text is what handle stores as the handling.
    m_handling->addItems({QStringLiteral("处理完成"), QStringLiteral("下次联系")});
    m_note = new QLineEdit;
    m_note->setObjectName(QStringLiteral("EChuLiShuoMing"));
    auto *handleButton = new QPushButton(QStringLiteral("处理"));
    handleButton->setObjectName(QStringLiteral("BChuLi"));
    connect(handleButton, &QPushButton::clicked, this, &THTongHuaJiLuGuanLi::handle);
    connect(m_note, &QLineEdit::returnPressed, this, &THTongHuaJiLuGuanLi::handle);
    handlingLayout->addWidget(m_handling);
    handlingLayout->addWidget(m_note);
    handlingLayout->addWidget(handleButton);
    layout->addWidget(handling, 1);

    auto *colours = new QGroupBox;
    auto *coloursLayout = new QVBoxLayout(colours);
    // Starting colours: 钱绿 for outgoing, 黄色 for answered and 天蓝 for missed calls, each taken from
    // the list colourBox offers.
    m_outgoingColour = colourBox(QStringLiteral("CBBoChu"), QColor(0xC0, 0xDC, 0xC0));
    m_answeredColour = colourBox(QStringLiteral("CBYiJie"), QColor(Qt::yellow));
    m_missedColour = colourBox(QStringLiteral("CBWeiJie"), QColor(0xA6, 0xCA, 0xF0));
    const QList<std::pair<QString, QComboBox *>> boxes = {{QStringLiteral("拨出电话颜色"), m_outgoingColour},
                                                          {QStringLiteral("已接电话颜色"), m_answeredColour},
                                                          {QStringLiteral("未接天电话颜色"), m_missedColour}};
    for (const auto &[label, box] : boxes) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(label));
        row->addWidget(box, 1);
        coloursLayout->addLayout(row);
    }
    layout->addWidget(colours, 1);
    tabs->addTab(page, QStringLiteral("通话记要"));
    return tabs;
}

QWidget *THTongHuaJiLuGuanLi::buildPlaybackBar()
{
    m_playback = new QWidget;
    m_playback->setObjectName(QStringLiteral("PBoFang"));
    auto *layout = new QHBoxLayout(m_playback);
    layout->setContentsMargins(0, 0, 0, 0);
    auto button = [this, layout](const QString &name, const QString &glyph, const QString &hint) {
        auto *tool = new QToolButton(m_playback);
        tool->setObjectName(name);
        tool->setText(glyph);
        tool->setToolTip(hint);
        layout->addWidget(tool);
        return tool;
    };
    // The play button is not kept in a member because nothing ever disables it.
    connect(button(QStringLiteral("BBoFang"), QStringLiteral("▶"), QStringLiteral("播放")), &QToolButton::clicked,
            this, &THTongHuaJiLuGuanLi::play);
    m_pause = button(QStringLiteral("BZanTing"), QStringLiteral("❚❚"), QStringLiteral("暂停"));
    m_stop = button(QStringLiteral("BTingZhi"), QStringLiteral("■"), QStringLiteral("停止"));
    connect(m_pause, &QToolButton::clicked, this, &THTongHuaJiLuGuanLi::pause);
    connect(m_stop, &QToolButton::clicked, this, &THTongHuaJiLuGuanLi::stop);
    // Pause and stop become usable only through play, and stop or a player error disables them
    // again.
    m_pause->setEnabled(false);
    m_stop->setEnabled(false);
    m_position = new QSlider(Qt::Horizontal);
    m_position->setObjectName(QStringLiteral("TrackBar1"));
    m_position->setFixedWidth(140);
    layout->addWidget(m_position);

    m_positionTimer = new QTimer(this);
    m_positionTimer->setObjectName(QStringLiteral("Timer1"));
    m_positionTimer->setInterval(1000);
    connect(m_positionTimer, &QTimer::timeout, this, &THTongHuaJiLuGuanLi::showPosition);
    // The timer ticks every second from construction on; showPosition does nothing until a player
    // exists.
    m_positionTimer->start();
    return m_playback;
}

void THTongHuaJiLuGuanLi::buildToolBar()
{
    // Each entry becomes both a tool button and a context-menu action that share one handler. The
    // menu actions go into m_rowActions, which selectionChanged enables only while a row is
    // selected; 更新, 录音放音 and 退出 stay outside that list.
    const QList<std::tuple<QString, QString, QString, std::function<void()>>> buttons = {
        {QStringLiteral("详细"), QStringLiteral("XiangXi"), QStringLiteral("会员详细"), [this] { memberDetail(); }},
        {QStringLiteral("删除"), QStringLiteral("ShanChu"), QStringLiteral("记录删除"), [this] { deleteChecked(); }},
        {QStringLiteral("联系"), QStringLiteral("LianXi"), QStringLiteral("会员联系"), [this] { callBack(); }},
        {QStringLiteral("短信"), QStringLiteral("DuanXin"), QStringLiteral("短信发送"),
         [this] {
             if (permitted(QStringLiteral("短信")))
                 sendSmsToSelected(NumberColumn);
         }},
        {QStringLiteral("导出"), QStringLiteral("DaoChu"), QStringLiteral("导出记录"),
         [this] {
             // Export and print take table column indexes. The export headers follow the export
             // columns in order, so 12 (处理说明) comes before 11 and 10.
             exportChecked(WindowName, {4, 5, 6, 7, 8, 9, 12, 11, 10, 14}, true,
                           {QStringLiteral("类型"), QStringLiteral("通话号码"), QStringLiteral("通话时间"),
                            QStringLiteral("重要等级"), QStringLiteral("业务事项"), QStringLiteral("摘要"),
                            QStringLiteral("处理说明"), QStringLiteral("处理"), QStringLiteral("录音"),
                            QStringLiteral("登记日期")});
         }},
        {QStringLiteral("打印"), QStringLiteral("DaYin"), QStringLiteral("打印记录"),
         [this] {
             printChecked(WindowName, QStringLiteral("通话记录详细表"), QStringLiteral("通话记录详细"),
                          QStringLiteral("是否打印当前选择通话记录"), {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
         }},
    };
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    connect(m_menu->addAction(QStringLiteral("更新")), &QAction::triggered, this, &THTongHuaJiLuGuanLi::rereadSelected);
    for (const auto &[text, name, entry, handler] : buttons) {
        QToolButton *button = addToolButton(text, name, true, handler);
        // Only the 详细 button is handed to setDetailButton.
        if (name == QLatin1String("XiangXi"))
            setDetailButton(button);
        QAction *action = m_menu->addAction(entry);
        connect(action, &QAction::triggered, this, handler);
        m_rowActions << action;
    }
    m_playAction = m_menu->addAction(QStringLiteral("录音放音"));
    connect(m_playAction, &QAction::triggered, this, &THTongHuaJiLuGuanLi::play);
    connect(m_menu->addAction(QStringLiteral("退出")), &QAction::triggered, this, [this] { askToClose(); });
}

QStringList THTongHuaJiLuGuanLi::rowTexts(const PageRecord &record) const
{
    QStringList texts = ListWindow::rowTexts(record);
    // ListWindow::rowTexts starts at the first set column, two before the table's index, hence the
    // -2. The 录音 cell shows √ when the record has a non-blank recording path and is empty
    // otherwise.
    texts[RecordedColumn - 2] = texts.at(PathColumn - 2).trimmed().isEmpty() ? QString() : QStringLiteral("√");
    return texts;
}

namespace {

const QBrush NoBrush;

// One brush per colour: a brush made anew allocates, and a cell compares an
// unchanged brush at once only when it is the same one.
const QBrush &kindBrush(const QColor &colour)
{
    // Keyed by rgba, so boxes showing the same colour share one brush; the cache holds one brush
    // per distinct colour ever picked.
    static QHash<QRgb, QBrush> brushes;
    const auto found = brushes.constFind(colour.rgba());
    if (found != brushes.constEnd())
        return *found;
    return *brushes.insert(colour.rgba(), QBrush(colour));
}

} // namespace

// By kind only: the colour boxes replace the shared colours and XianShi.
void THTongHuaJiLuGuanLi::colourRow(int row)
{
    const QString kind = cellText(row, KindColumn).trimmed();
    QComboBox *box = kind == QStringLiteral("拨出")   ? m_outgoingColour
                     : kind == QStringLiteral("拨入") ? m_answeredColour
                     : kind == QStringLiteral("未接") ? m_missedColour
                                                     : nullptr;
    // A kind other than the three gets NoBrush.
    paintRow(row, box ? kindBrush(box->currentData().value<QColor>()) : NoBrush);
}

bool THTongHuaJiLuGuanLi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_number && event->type() == QEvent::MouseButtonDblClick)
        m_number->clear();
    // The double-click still passes on to ListWindow after the box is cleared.
    return ListWindow::eventFilter(watched, event);
}

QString THTongHuaJiLuGuanLi::selectedId() const
{
    const int row = selectedRow();
    // Empty when no row is selected; the cell text is trimmed, and the same holds for the path and
    // number below.
    return row < 0 ? QString() : cellText(row, IdColumn).trimmed();
}

QString THTongHuaJiLuGuanLi::selectedPath() const
{
    const int row = selectedRow();
    return row < 0 ? QString() : cellText(row, PathColumn).trimmed();
}

QString THTongHuaJiLuGuanLi::selectedNumber() const
{
    const int row = selectedRow();
    return row < 0 ? QString() : cellText(row, NumberColumn).trimmed();
}

bool THTongHuaJiLuGuanLi::permitted(const QString &function) const
{
    if (TGGShiWu::SW_GongNengQuanXian(WindowName, function))
        return true;
    // The #002 prompt follows every refusal.
    TGGShiWu::SW_TiShi(QStringLiteral("#002"));
    return false;
}

void THTongHuaJiLuGuanLi::selectionChanged()
{
    const int row = selectedRow();
    for (QAction *action : std::as_const(m_rowActions))
        action->setEnabled(row >= 0);
    // With no selection the path is empty, so 录音放音 is off and the playback bar hidden. The notes
    // fields show columns 8 (业务事项), 9 (摘要) and 12 (处理说明).
    const bool recorded = !selectedPath().isEmpty();
    m_playAction->setEnabled(recorded);
    m_playback->setVisible(recorded);
    m_business->setText(row < 0 ? QString() : cellText(row, 8));
    m_summary->setPlainText(row < 0 ? QString() : cellText(row, SummaryColumn));
    m_note->setText(row < 0 ? QString() : cellText(row, 12));
}

void THTongHuaJiLuGuanLi::searchBy(const CallRecordQueries::Filter &filter, const StatusText &status)
{
    search(filter.condition, filter.values, status);
}

void THTongHuaJiLuGuanLi::dateRangeSearch()
{
    const auto range = m_range.texts(MaximumDays);
    // Nothing is searched when the panel gives no range.
    if (!range)
        return;
    const auto &[start, end] = *range;
    searchBy(CallRecordQueries::betweenDays(start, end),
             callStatus(QStringLiteral("系统提示：从") + start + QStringLiteral("到") + end + QStringLiteral("日共登记 "),
                        RecordsText));
}

void THTongHuaJiLuGuanLi::calendarSearch(const QDate &date)
{
    const QString day = TextFormats::dateText(date);
    searchBy(CallRecordQueries::onDay(day),
             callStatus(QStringLiteral("系统提示：") + day + QStringLiteral("日共登记 "), RecordsText));
}

void THTongHuaJiLuGuanLi::numberSearch()
{
    // The trimmed text is matched anywhere in the call number through the dialect's contains
    // condition.
    searchBy(CallRecordQueries::numberContains(m_number->text().trimmed()),
             callStatus(QStringLiteral("系统提示：系统共查询到 "), RecordsText));
}

void THTongHuaJiLuGuanLi::treeSearch(QTreeWidgetItem *item)
{
    SW_GongNeng_Fasle();
    // A click on a group heading applies no filter; it runs SW_FenYe and shows the #005 prompt
    // when that returns false.
    if (!item->parent()) {
        if (!SW_FenYe())
            TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        return;
    }
    const QString text = item->text(0);
    const QString group = item->parent()->text(0);
    if (group == QStringLiteral("电话类型")) {
        // Example: 拨出电话 gives the kind 拨出, which is matched exactly against LD_DianHuaLeiXing.
        const QString kind = text.left(2);
        searchBy(CallRecordQueries::ofKind(kind),
                 callStatus(QStringLiteral("系统提示：当前共有 "), QStringLiteral(" 条") + kind + QStringLiteral("电话记录，合计：")));
        return;
    }
    if (group == QStringLiteral("近日电话")) {
        const bool yesterday = text == QStringLiteral("昨日电话");
        // Yesterday is the day before TextFormats::currentDateTime's date, matched exactly against
        // LD_RiQi.
        const QDate today = TextFormats::currentDateTime().date();
        searchBy(CallRecordQueries::onDay(TextFormats::dateText(yesterday ? today.addDays(-1) : today)),
                 callStatus(yesterday ? QStringLiteral("系统提示：昨日共有 ") : QStringLiteral("系统提示：今日共有 "),
                            QStringLiteral(" 条电话记录，合计：")));
        return;
    }
    const QString pagesText = text == QStringLiteral("私人事务") ? QStringLiteral(" 页，每页") : QStringLiteral(" 页，每页 ");
    // Importance children pass their whole text as the value.
    searchBy(CallRecordQueries::ofImportance(text),
             callStatus(QStringLiteral("系统提示：当前共有 "), QStringLiteral(" 条") + text + QStringLiteral("电话记录，合计："),
                        pagesText));
}

void THTongHuaJiLuGuanLi::handle()
{
    // Row, ID and number are read before SW_GongNeng_Fasle runs and before the question.
    const int row = selectedRow();
    const QString id = selectedId();
    const QString number = selectedNumber();
    SW_GongNeng_Fasle();
    if (row < 0 || !Messages::ask(QStringLiteral("是否处理当前通话记录")))
        return;
    using CallRecordQueries::Handling;
    const Handling handled =
        CallRecordQueries::handle(id.toLongLong(), m_handling->currentText(), m_note->text().trimmed(), number);
    // A record deleted in the meantime ends silently.
    if (handled == Handling::NotFound)
        return;
    // The row is reread so it shows the stored handling and time; a failed reread is reported as a
    // failed handling even though the update was stored.
    if (handled == Handling::Failed || !rereadRow(row)) {
        Messages::warning(QStringLiteral("通话记录处理失败"));
        return;
    }
    Messages::information(QStringLiteral("通话记录处理成功"));
}

bool THTongHuaJiLuGuanLi::rereadRow(int row)
{
    QSqlRecord record;
    if (!CallRecordQueries::read(cellText(row, IdColumn).trimmed().toLongLong(), record))
        return false;
    // A record that has disappeared leaves the row as it is and still counts as success.
    if (record.isEmpty())
        return true;
    setRowTexts(row, rowTexts(PageRecord(record)));
    colourRow(row);
    return true;
}

void THTongHuaJiLuGuanLi::rereadSelected()
{
    const int row = selectedRow();
    if (row >= 0 && !rereadRow(row))
        Messages::warning(QStringLiteral("更新失败"));
}

void THTongHuaJiLuGuanLi::memberDetail()
{
    if (!permitted(QStringLiteral("详细")))
        return;
    const QString number = selectedNumber();
    CallRecordQueries::Member member;
    // A failed query shows #005, while a number with no member gets a warning instead.
    if (!CallRecordQueries::findMember(number, member)) {
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        return;
    }
    if (!member.found) {
        Messages::warning(QStringLiteral("当前会员不存在或没有登记"));
        return;
    }
    WindowFields fields;
    fields.properties.insert(QStringLiteral("Var_GongNeng"), QStringLiteral("0"));
    fields.edits.insert(QStringLiteral("Edit1"), member.number);
    // The member detail window opens modally, with its Var_GongNeng property set to "0" and its
    // Edit1 box holding the member number.
    WindowOpening::showModal(QStringLiteral("THKeHuHuiYuanXiangXi"), fields, this);
}

void THTongHuaJiLuGuanLi::callBack()
{
    if (!permitted(QStringLiteral("联系")))
        return;
    const QString number = selectedNumber();
    if (number.isEmpty())
        return;
    // Dialling goes through CallExchange, which shows this question naming the number.
    CallExchange::askToDial(QStringLiteral("是否确定拨打：《") + number + QStringLiteral("》电话\r提示：请摘机当前电话"),
                            number);
}

void THTongHuaJiLuGuanLi::deleteChecked()
{
    if (!permitted(QStringLiteral("删除")) || !Messages::ask(QStringLiteral("是否删除当前选择通话记录")))
        return;
    // Rows are gathered in reverse of checkedRows' order, and removeListRows receives them in that
    // order.
    QList<int> rows = checkedRows();
    std::reverse(rows.begin(), rows.end());
    QList<qint64> ids;
    QStringList paths;
    for (const int row : std::as_const(rows)) {
        ids << cellText(row, IdColumn).trimmed().toLongLong();
        paths << cellText(row, PathColumn).trimmed();
    }
    // Every id goes into one transaction; on failure no file and no list row is removed.
    if (!CallRecordQueries::remove(ids)) {
        Messages::warning(QStringLiteral("通话记录删除失败"));
        return;
    }
    for (const QString &path : std::as_const(paths)) {
        // Files are removed only after the commit, and only for paths that isOwnRecording accepts.
        if (RecordingFiles::isOwnRecording(path))
            QFile::remove(path);
    }
    removeListRows(rows);
    Messages::information(QStringLiteral("通话记录删除完成"));
}

// Made at the first playback: an audio output costs more than the whole list.
void THTongHuaJiLuGuanLi::createPlayer()
{
    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_player->setAudioOutput(m_audio);
    // The slider's maximum follows the media length in milliseconds, the unit showPosition writes.
    connect(m_player, &QMediaPlayer::durationChanged, m_position, [this](qint64 length) {
        m_position->setMaximum(int(length));
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this] {
        m_pause->setEnabled(false);
        m_stop->setEnabled(false);
        Messages::warning(QStringLiteral("当前没有录音文件"));
    });
}

void THTongHuaJiLuGuanLi::play()
{
    const QString path = selectedPath();
    // Only paths that isOwnRecording accepts are played; the same check guards file deletion.
    if (!RecordingFiles::isOwnRecording(path)) {
        Messages::warning(QStringLiteral("当前没有录音文件"));
        return;
    }
    if (!m_player)
        createPlayer();
    m_player->setSource(QUrl::fromLocalFile(path));
    m_player->play();
    m_pause->setEnabled(true);
    m_stop->setEnabled(true);
}

void THTongHuaJiLuGuanLi::pause()
{
    if (m_player)
        m_player->pause();
}

void THTongHuaJiLuGuanLi::stop()
{
    if (m_player)
        m_player->stop();
    // Pause and stop are disabled even when no player exists yet.
    m_pause->setEnabled(false);
    m_stop->setEnabled(false);
}

void THTongHuaJiLuGuanLi::showPosition()
{
    // The slider moves only while the position is below the duration; with a duration of 0, or at
    // the end, it is left where it was.
    if (m_player && m_player->position() < m_player->duration())
        m_position->setValue(int(m_player->position()));
}
