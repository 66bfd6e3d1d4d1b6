#include "my_finance_window.h"

#include "analysis_figures.h"
#include "chart_panel.h"
#include "database.h"
#include "messages.h"
#include "money.h"
#include "session.h"
#include "shared_routines.h"
#include "text_formats.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("我的财务分析");
const QList<int> PrintedColumns = {2, 3, 4, 5, 6, 7, 8};
constexpr int RemarkColumn = 7;
constexpr int OtherColumnsWidth = 1020;
const QString Income = QStringLiteral("收入");
const QString Expense = QStringLiteral("支出");

struct SearchMode
{
    QString caption;
    QString column;
    QStringList fixed;
};

const QList<SearchMode> &searchModes()
{
    static const QList<SearchMode> modes = {
        {QStringLiteral("按单号查询"), QStringLiteral("SH_DanHao"), {}},
        {QStringLiteral("按名称查询"), QStringLiteral("SH_MingCheng"), {}},
        {QStringLiteral("按类别查询"), QStringLiteral("SH_LeiBie"), {Income, Expense}},
        {QStringLiteral("按结算方式查询"), QStringLiteral("SH_JieSuanFangShi"),
         {QStringLiteral("现金"), QStringLiteral("微信"), QStringLiteral("银联"), QStringLiteral("支付宝")}},
    };
    return modes;
}

// The eight points of today after "我的账户", in the chart's order.
struct ChannelPoint
{
    QString channel;
    bool income;
    QColor colour;
};

const QList<ChannelPoint> &channelPoints()
{
    static const QList<ChannelPoint> points = {
        {QStringLiteral("现金"), true, QColor(0, 255, 0)},       {QStringLiteral("现金"), false, QColor(128, 0, 128)},
        {QStringLiteral("微信"), true, QColor(0, 0, 255)},       {QStringLiteral("微信"), false, QColor(166, 202, 240)},
        {QStringLiteral("支付宝"), true, QColor(255, 222, 173)}, {QStringLiteral("支付宝"), false, QColor(255, 99, 71)},
        {QStringLiteral("银联"), true, QColor(154, 205, 50)},    {QStringLiteral("银联"), false, QColor(135, 206, 250)},
    };
    return points;
}

StatusText pagesStatus(const QString &head)
{
    return [head](qint64 rows, qint64 pages) {
        return head + QStringLiteral("共登记 %1 条记录，合计：%2 页，每页 %3 条。 ").arg(rows).arg(pages).arg(session().Xing_shu);
    };
}

double chartValue(Money amount)
{
    return double(amount.cents()) / 100.0;
}

QToolButton *toolButton(const QString &text, const QString &objectName)
{
    auto *button = new QToolButton;
    button->setText(text);
    button->setObjectName(objectName);
    return button;
}

} // namespace

THWoDeCaoWiFemXi::THWoDeCaoWiFemXi(QWidget *parent)
    : ListWindow(QStringLiteral("THWoDeCaoWiFemXi"), Caption, parent)
{
    setLeftPaneWidth(330);
    setThrottled(true);
    setSource({QStringLiteral("SH_ID"),
               QStringLiteral("SH_ID,SH_DanHao,SH_MingCheng,SH_LeiBie,SH_ShouRuJinE,SH_ZhiChuJinE,SH_JieSuanFangShi,"
                              "SH_ShuoMing,SH_ShiJian"),
               QStringLiteral("YGZL_YuanGongShouZhi_SJB"), QStringLiteral("SH_ID desc"),
               QStringLiteral("YGZL_YuanGongShouZhi_SJB")});
    setColumns({{QStringLiteral("单号"), 140, QStringLiteral("SH_DanHao")},
                {QStringLiteral("名称"), 110, QStringLiteral("SH_MingCheng")},
                {QStringLiteral("类别"), 50, QStringLiteral("SH_LeiBie")},
                {QStringLiteral("金额"), 90, QString(), CellFormat::Money},
                {QStringLiteral("结算方式"), 70, QStringLiteral("SH_JieSuanFangShi")},
                {QStringLiteral("说明"), 160, QStringLiteral("SH_ShuoMing")},
                {QStringLiteral("发生时间"), 140, QStringLiteral("SH_ShiJian")}});
    searchPane()->addTab(buildSearchPage(), QStringLiteral("查询"));

    addToolButton(QStringLiteral("导出"), QStringLiteral("DaoChu"), true,
                  [this] { exportChecked(Caption, PrintedColumns); });
    addToolButton(QStringLiteral("打印"), QStringLiteral("DaYin"), true, [this] {
        printChecked(Caption, QStringLiteral("我的财务详细表"), QStringLiteral("我的财务详细"),
                     QStringLiteral("是否打印当前选择财务详细"), PrintedColumns);
    });
    buildRowMenu();

    QTabWidget *tabs = detailTabs();
    tabs->insertTab(0, buildSummaryTab(), QStringLiteral("今日汇总"));
    tabs->setCurrentIndex(0);
}

QWidget *THWoDeCaoWiFemXi::buildSearchPage()
{
    m_calendar = searchCalendar();
    connect(m_calendar, &QCalendarWidget::clicked, this,
            [this] { listDay(TextFormats::dateText(m_calendar->selectedDate()), false); });

    const auto dateBox = [](const QString &objectName) {
        auto *box = new QDateEdit(TextFormats::currentDateTime().date());
        box->setObjectName(objectName);
        box->setCalendarPopup(true);
        box->setDisplayFormat(QLatin1String(TextFormats::DateFormat));
        return box;
    };
    m_start = dateBox(QStringLiteral("KaiShi"));
    m_end = dateBox(QStringLiteral("JieShu"));
    auto *rangeSearch = new QPushButton(QStringLiteral("查询"));
    rangeSearch->setObjectName(QStringLiteral("BRiQiChaXun"));
    connect(rangeSearch, &QPushButton::clicked, this, &THWoDeCaoWiFemXi::searchRange);
    auto *range = new QGridLayout;
    range->addWidget(new QLabel(QStringLiteral("开始")), 0, 0);
    range->addWidget(m_start, 0, 1);
    range->addWidget(new QLabel(QStringLiteral("结束")), 1, 0);
    range->addWidget(m_end, 1, 1);
    range->addWidget(rangeSearch, 2, 1);

    m_mode = new QComboBox;
    m_mode->setObjectName(QStringLiteral("ComboBox1"));
    for (const SearchMode &mode : searchModes())
        m_mode->addItem(mode.caption);
    connect(m_mode, &QComboBox::activated, this, &THWoDeCaoWiFemXi::modeChosen);
    m_text = new QComboBox;
    m_text->setObjectName(QStringLiteral("EChaXun"));
    m_searchButton = new QPushButton(QStringLiteral("查询"));
    m_searchButton->setObjectName(QStringLiteral("BChaXun"));
    connect(m_searchButton, &QPushButton::clicked, this, &THWoDeCaoWiFemXi::searchText);
    modeChosen(0);

    auto *modeGroup = new QGroupBox(QStringLiteral("查询方式查询 "));
    auto *modeLayout = new QVBoxLayout(modeGroup);
    modeLayout->addWidget(m_mode);
    modeLayout->addWidget(m_text);
    modeLayout->addWidget(m_searchButton);

    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 8, 4, 4);
    layout->addWidget(m_calendar);
    layout->addLayout(range);
    layout->addWidget(modeGroup);
    layout->addStretch();
    return page;
}

QWidget *THWoDeCaoWiFemXi::buildSummaryTab()
{
    m_kind = new QComboBox;
    m_kind->setObjectName(QStringLiteral("LeiXing"));
    m_kind->addItems(ChartPanel::kinds());
    m_chart = new ChartPanel;
    m_chart->setObjectName(QStringLiteral("Chart1"));
    m_chart->setTitle(QStringLiteral("今日财务分析图"));
    QToolButton *count = toolButton(QStringLiteral("统计"), QStringLiteral("TongJi"));
    QToolButton *print = toolButton(QStringLiteral("打印"), QStringLiteral("DaYinTu"));
    QToolButton *exit = toolButton(QStringLiteral("退出"), QStringLiteral("TuiChuTu"));
    connect(count, &QToolButton::clicked, this, &THWoDeCaoWiFemXi::startStatistics);
    connect(print, &QToolButton::clicked, this, &THWoDeCaoWiFemXi::printChart);
    connect(exit, &QToolButton::clicked, this, &THWoDeCaoWiFemXi::askToClose);
    auto *bar = new QToolBar;
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(new QLabel(QStringLiteral("图形类型 ")));
    bar->addWidget(m_kind);
    bar->addWidget(count);
    bar->addWidget(print);
    bar->addWidget(exit);
    auto *status = new QStatusBar;
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    status->showMessage(QStringLiteral("操作员：") + session().operatorId() + QStringLiteral("    日期：")
                        + TextFormats::today());

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetHuiZong"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(bar);
    layout->addWidget(m_chart, 1);
    layout->addWidget(status);
    return page;
}

void THWoDeCaoWiFemXi::buildRowMenu()
{
    auto *menu = new QMenu(this);
    for (const auto &[text, button] : QList<std::pair<QString, QString>>{{QStringLiteral("更新"), QStringLiteral("GengXin")},
                                                                        {QStringLiteral("导出"), QStringLiteral("DaoChu")},
                                                                        {QStringLiteral("打印"), QStringLiteral("DaYin")},
                                                                        {QStringLiteral("退出"), QStringLiteral("TuiChu")}}) {
        const QString name = button;
        menu->addAction(text, this, [this, name] {
            if (auto *pressed = toolBar()->findChild<QToolButton *>(name); pressed && pressed->isEnabled())
                pressed->click();
        });
    }
    setRowMenu(menu);
}

void THWoDeCaoWiFemXi::showEvent(QShowEvent *event)
{
    ListWindow::showEvent(event);
    fitRemarkColumn();
}

void THWoDeCaoWiFemXi::resizeEvent(QResizeEvent *event)
{
    ListWindow::resizeEvent(event);
    fitRemarkColumn();
}

// 说明 takes what the window's width leaves it.
void THWoDeCaoWiFemXi::fitRemarkColumn()
{
    list()->setColumnWidth(RemarkColumn, std::max(80, width() - OtherColumnsWidth));
}

// The start-up load and "更新" list only the operator's own rows of the calendar's day.
bool THWoDeCaoWiFemXi::load()
{
    return listDay(TextFormats::dateText(m_calendar->selectedDate()), true);
}

bool THWoDeCaoWiFemXi::listDay(const QString &day, bool operatorOnly)
{
    if (operatorOnly)
        return search(QStringLiteral("SH_YuanGongID = ? AND SH_RiQi = ?"), {session().operatorId(), day},
                      pagesStatus(QStringLiteral("系统提示：") + day + QStringLiteral("日")));
    return search(QStringLiteral("SH_RiQi = ?"), {day},
                  pagesStatus(QStringLiteral("系统提示：") + day + QStringLiteral(" 日")));
}

void THWoDeCaoWiFemXi::searchRange()
{
    if (m_start->date() > m_end->date()) {
        Messages::warning(QStringLiteral("您输入的开始日期大于结束日期"));
        m_start->setFocus();
        return;
    }
    const QString start = TextFormats::dateText(m_start->date());
    const QString end = TextFormats::dateText(m_end->date());
    search(QStringLiteral("SH_RiQi >= ? AND SH_RiQi <= ?"), {start, end},
           pagesStatus(QStringLiteral("系统提示：从 ") + start + QStringLiteral(" 到 ") + end + QStringLiteral(" 日")));
}

// Free text for number and name; the fixed lists for kind and channel, first item chosen.
void THWoDeCaoWiFemXi::modeChosen(int index)
{
    const SearchMode &mode = searchModes().at(index);
    m_text->clear();
    m_text->setEditable(mode.fixed.isEmpty());
    if (mode.fixed.isEmpty()) {
        m_text->lineEdit()->setPlaceholderText(QStringLiteral("请输入查询信息"));
        connect(m_text->lineEdit(), &QLineEdit::returnPressed, m_searchButton, &QPushButton::click,
                Qt::UniqueConnection);
    } else {
        m_text->addItems(mode.fixed);
        m_text->setCurrentIndex(0);
    }
    m_text->setFocus();
}

void THWoDeCaoWiFemXi::searchText()
{
    std::optional<QString> text = m_text->currentText().trimmed();
    if (m_text->isEditable())
        text = typedSearchText(m_text->lineEdit());
    if (!text)
        return;
    detailTabs()->setCurrentWidget(detailTabs()->findChild<QWidget *>(QStringLiteral("TabSheetXiangXi")));
    const SearchMode &mode = searchModes().at(m_mode->currentIndex());
    search(TTData::instance().dialect().containsCondition(mode.column), {SqlDialect::containsPattern(*text)},
           [](qint64 rows, qint64 pages) {
               return QStringLiteral("系统提示：系统共查询到 %1 条记录，合计：%2 页，每页 %3 条。 ")
                   .arg(rows)
                   .arg(pages)
                   .arg(session().Xing_shu);
           });
}

QStringList THWoDeCaoWiFemXi::rowTexts(const QSqlRecord &record) const
{
    QStringList texts = ListWindow::rowTexts(record);
    const bool income = record.value(QStringLiteral("SH_LeiBie")).toString() == Income;
    texts[3] = Money::fromSql(record.value(income ? QStringLiteral("SH_ShouRuJinE") : QStringLiteral("SH_ZhiChuJinE")))
                   .value_or(Money())
                   .toString();
    return texts;
}

void THWoDeCaoWiFemXi::startStatistics()
{
    if (m_counting || !permitted(QStringLiteral("统计")))
        return;
    m_counting = true;
    detailTabs()->setEnabled(false);
    m_chart->setBusy(true);
    QTimer::singleShot(300, this, [this] {
        drawSummary();
        m_chart->setBusy(false);
        detailTabs()->setEnabled(true);
        m_counting = false;
        Q_EMIT chartDrawn();
    });
}

// "我的账户" always; today's eight channel points once the operator has ever booked.
void THWoDeCaoWiFemXi::drawSummary()
{
    const QString kind = m_kind->currentText();
    const std::optional<OperatorDay> day =
        AnalysisFigures::operatorDay(TTData::instance().Adata(), session().operatorId(), TextFormats::today());
    if (!day) {
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        return;
    }
    QList<ChartPoint> points = {{QStringLiteral("我的账户"), chartValue(day->balance), QColor(255, 0, 0)}};
    if (!day->everBooked) {
        m_chart->draw(kind, points);
        Messages::warning(QStringLiteral("当前没有统计数据"));
        return;
    }
    for (const ChannelPoint &point : channelPoints()) {
        const Money sum = (point.income ? day->income : day->expense).value(point.channel);
        points.append({point.channel + (point.income ? Income : Expense), chartValue(sum), point.colour});
    }
    m_chart->draw(kind, points);
}

void THWoDeCaoWiFemXi::printChart()
{
    if (!permitted(QStringLiteral("打印")) || !Messages::ask(QStringLiteral("是否打印当前分析图")))
        return;
    if (!m_chart->print())
        TGGShiWu::SW_TiShi(QStringLiteral("#008"));
}
