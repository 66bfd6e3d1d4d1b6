/*
 * Shows the employee journal table YGZL_YuanGongShouZhi_SJB as a paged list beside a date search
 * page, with a first detail tab "今日汇总" that charts the operator's account and today's income and
 * expense per channel. Each way of filling the list (the start-up load, a clicked day, a date
 * range or a text search) hands ListWindow::search a SQL condition, its values and a builder for
 * the status text. rowTexts puts either the income or the expense amount into 金额 according to the
 * row's category. "统计" guards itself with m_counting, disables the detail tabs while a timer runs
 * drawSummary, and emits chartDrawn when the run ends.
 */
#include "my_finance_window.h"

#include "analysis_figures.h"
#include "chart_panel.h"
#include "database.h"
#include "date_search_page.h"
#include "messages.h"
#include "money.h"
#include "session.h"
#include "shared_routines.h"
#include "text_formats.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Caption = QStringLiteral("我的财务分析");
// The seven listed columns sit at table columns 2 to 8, so export and print take all of them, and
// 说明, the sixth listed, is column 7.
const QList<int> PrintedColumns = {2, 3, 4, 5, 6, 7, 8};
constexpr int RemarkColumn = 7;
const QString Income = QStringLiteral("收入");
const QString Expense = QStringLiteral("支出");

const QList<SearchMode> &searchModes()
{
    // Each mode pairs a caption with the column searched and its fixed choices; the first two
    // modes have none, and the category mode offers 收入 and 支出.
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
    // One chart point: the channel, whether it reads the income or the expense sum, and its bar
    // colour.
    QString channel;
    bool income;
    QColor colour;
};

const QList<ChannelPoint> &channelPoints()
{
    // Income comes before expense for each channel, with channels in the order 现金, 微信, 支付宝, 银联;
    // drawSummary appends the points behind the balance bar in this order.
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
    // The session's rows-per-page value is read when the text is built, not when the builder is
    // made; for example, 45 rows over 3 pages gives the head followed by 共登记 45 条记录，合计：3 页.
    return [head](qint64 rows, qint64 pages) {
        return head + QStringLiteral("共登记 %1 条记录，合计：%2 页，每页 %3 条。 ").arg(rows).arg(pages).arg(session().Xing_shu);
    };
}

double chartValue(Money amount)
{
    // Cents to currency units for the chart; for example, 12345 cents becomes 123.45.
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
    // Rows come from YGZL_YuanGongShouZhi_SJB ordered by SH_ID descending, highest first.
    setSource({QStringLiteral("SH_ID"),
               QStringLiteral("SH_ID,SH_DanHao,SH_MingCheng,SH_LeiBie,SH_ShouRuJinE,SH_ZhiChuJinE,SH_JieSuanFangShi,"
                              "SH_ShuoMing,SH_ShiJian"),
               QStringLiteral("YGZL_YuanGongShouZhi_SJB"), QStringLiteral("SH_ID desc"),
               QStringLiteral("YGZL_YuanGongShouZhi_SJB")});
    // 金额 names no column of its own; rowTexts fills it from the income or the expense amount.
    setColumns({{QStringLiteral("单号"), 140, QStringLiteral("SH_DanHao")},
                {QStringLiteral("名称"), 110, QStringLiteral("SH_MingCheng")},
                {QStringLiteral("类别"), 50, QStringLiteral("SH_LeiBie")},
                {QStringLiteral("金额"), 90, QString(), CellFormat::Money},
                {QStringLiteral("结算方式"), 70, QStringLiteral("SH_JieSuanFangShi")},
                {QStringLiteral("说明"), 160, QStringLiteral("SH_ShuoMing")},
                {QStringLiteral("发生时间"), 150, QStringLiteral("SH_ShiJian"), CellFormat::Date}});
    m_searchPage = new DateSearchPage(searchModes());
    // A clicked day lists every operator's rows of that day, unlike load, which keeps only the
    // operator's own.
    connect(m_searchPage, &DateSearchPage::dayClicked, this, [this](const QString &day) { listDay(day, false); });
    connect(m_searchPage, &DateSearchPage::rangeChosen, this, &THWoDeCaoWiFemXi::searchRange);
    connect(m_searchPage, &DateSearchPage::searchPressed, this, &THWoDeCaoWiFemXi::searchText);
    searchPane()->addTab(m_searchPage, QStringLiteral("查询"));
    // 说明 takes what the other columns leave, so 发生时间 stays whole.
    list()->horizontalHeader()->setStretchLastSection(false);
    list()->horizontalHeader()->setSectionResizeMode(RemarkColumn, QHeaderView::Stretch);

    addToolButton(QStringLiteral("导出"), QStringLiteral("DaoChu"), true,
                  [this] { exportChecked(Caption, PrintedColumns); });
    addToolButton(QStringLiteral("打印"), QStringLiteral("DaYin"), true, [this] {
        printChecked(Caption, QStringLiteral("我的财务详细表"), QStringLiteral("我的财务详细"),
                     QStringLiteral("是否打印当前选择财务详细"), PrintedColumns);
    });
    setRowMenu({{QStringLiteral("更新"), QStringLiteral("GengXin")},
                {QStringLiteral("导出"), QStringLiteral("DaoChu")},
                {QStringLiteral("打印"), QStringLiteral("DaYin")},
                {QStringLiteral("退出"), QStringLiteral("TuiChu")}});

    QTabWidget *tabs = detailTabs();
    // The summary becomes the first tab and is shown on opening; searchText later switches to the
    // child named TabSheetXiangXi.
    tabs->insertTab(0, buildSummaryTab(), QStringLiteral("今日汇总"));
    tabs->setCurrentIndex(0);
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

// The start-up load and "更新" list only the operator's own rows of the calendar's day.
bool THWoDeCaoWiFemXi::load()
{
    // Lists the day selected in the search page's calendar, turned into text by dateText.
    return listDay(TextFormats::dateText(m_searchPage->selectedDay()), true);
}

bool THWoDeCaoWiFemXi::listDay(const QString &day, bool operatorOnly)
{
    if (operatorOnly)
        return search(QStringLiteral("SH_YuanGongID = ? AND SH_RiQi = ?"), {session().operatorId(), day},
                      pagesStatus(QStringLiteral("系统提示：") + day + QStringLiteral("日")));
    return search(QStringLiteral("SH_RiQi = ?"), {day},
                  pagesStatus(QStringLiteral("系统提示：") + day + QStringLiteral(" 日")));
}

void THWoDeCaoWiFemXi::searchRange(const QString &start, const QString &end)
{
    search(QStringLiteral("SH_RiQi >= ? AND SH_RiQi <= ?"), {start, end},
           pagesStatus(QStringLiteral("系统提示：从 ") + start + QStringLiteral(" 到 ") + end + QStringLiteral(" 日")));
}

void THWoDeCaoWiFemXi::searchText()
{
    QComboBox *box = m_searchPage->textBox();
    // A box with fixed choices uses its trimmed text; an editable box goes through
    // typedSearchText, and when that yields no text the search ends before anything changes.
    std::optional<QString> text = box->currentText().trimmed();
    if (box->isEditable())
        text = typedSearchText(box->lineEdit());
    if (!text)
        return;
    // The tab switch comes before the search, so the results are seen in the tab named
    // TabSheetXiangXi.
    detailTabs()->setCurrentWidget(detailTabs()->findChild<QWidget *>(QStringLiteral("TabSheetXiangXi")));
    const SearchMode &mode = m_searchPage->currentMode();
    // The column comes from the chosen mode; the database dialect builds the contains condition,
    // and containsPattern builds its value from the text.
    search(TTData::instance().dialect().containsCondition(mode.column), {SqlDialect::containsPattern(*text)},
           [](qint64 rows, qint64 pages) {
               return QStringLiteral("系统提示：系统共查询到 %1 条记录，合计：%2 页，每页 %3 条。 ")
                   .arg(rows)
                   .arg(pages)
                   .arg(session().Xing_shu);
           });
}

QStringList THWoDeCaoWiFemXi::rowTexts(const PageRecord &record) const
{
    QStringList texts = ListWindow::rowTexts(record);
    const bool income = record.value(QStringLiteral("SH_LeiBie")).toString() == Income;
    // Only a category of exactly 收入 reads SH_ShouRuJinE; any other category reads SH_ZhiChuJinE,
    // and a value Money::fromSql cannot read shows as Money's default. Index 3 is 金额, counting
    // from the first listed column.
    texts[3] = Money::fromSql(record.value(income ? QStringLiteral("SH_ShouRuJinE") : QStringLiteral("SH_ZhiChuJinE")))
                   .value_or(Money())
                   .toString();
    return texts;
}

void THWoDeCaoWiFemXi::startStatistics()
{
    // m_counting stops a second press while the delayed drawing is pending; a refused permission
    // does nothing.
    if (m_counting || !permitted(QStringLiteral("统计")))
        return;
    m_counting = true;
    detailTabs()->setEnabled(false);
    m_chart->setBusy(true);
    // Drawing runs from the event loop 300 ms later, after the tabs are disabled and the chart is
    // set busy. The same lambda undoes both and emits chartDrawn on every run, whether drawSummary
    // drew or returned early.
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
    // When the figures cannot be read, the chart is not redrawn and keeps its previous points;
    // only "#005" is shown.
    if (!day) {
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        return;
    }
    QList<ChartPoint> points = {{QStringLiteral("我的账户"), chartValue(day->balance), QColor(255, 0, 0)}};
    // An operator who has never booked gets just the red balance bar and a warning.
    if (!day->everBooked) {
        m_chart->draw(kind, points);
        Messages::warning(QStringLiteral("当前没有统计数据"));
        return;
    }
    for (const ChannelPoint &point : channelPoints()) {
        // Each point takes its channel's sum from today's income or expense figures and is
        // labelled channel plus category, for example 现金收入 or 银联支出.
        const Money sum = (point.income ? day->income : day->expense).value(point.channel);
        points.append({point.channel + (point.income ? Income : Expense), chartValue(sum), point.colour});
    }
    m_chart->draw(kind, points);
}

void THWoDeCaoWiFemXi::printChart()
{
    // Permission comes first, then confirmation; either refusal returns quietly, and a failed
    // print shows "#008".
    if (!permitted(QStringLiteral("打印")) || !Messages::ask(QStringLiteral("是否打印当前分析图")))
        return;
    if (!m_chart->print())
        TGGShiWu::SW_TiShi(QStringLiteral("#008"));
}
