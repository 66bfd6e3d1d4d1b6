/*
 * Lists the company journal joined to employee names and shows two chart tabs. By default the list
 * shows one day; it can also show a date range or the results of a text search in one of six
 * modes. The constructor gives ListWindow the query source, the columns, the tool buttons and the
 * row menu, then builds the search page and the chart tabs. Each search page signal ends in
 * search() with a condition using ? placeholders, the bound values, and a function that writes the
 * status line from the row and page counts. Operator search works differently: the picker stores
 * an employee id in m_operatorId, every mode change clears it, and the search binds that id
 * instead of the typed text. Each chart tab's 统计 button checks the permission, marks the chart
 * busy and draws later through the member function pointer given when the tab was built.
 */
#include "company_journal_window.h"

#include "account_records.h"
#include "chart_panel.h"
#include "database.h"
#include "date_search_page.h"
#include "messages.h"
#include "money.h"
#include "session.h"
#include "shared_routines.h"
#include "text_formats.h"
#include "window_opening.h"

#include <QComboBox>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The functions are checked under the name the permission tree grants them.
const QString PermissionName = QStringLiteral("公司账户流水");
// Table columns 2 to 10 are the nine columns given to setColumns. The key column 2 is 单号, so the
// entry at list position i sits at table column i + 2.
const QList<int> PrintedColumns = {2, 3, 4, 5, 6, 7, 8, 9, 10};
// 说明 is at position 6 in setColumns, so it is table column 8. It takes the width the other columns
// leave over.
constexpr int RemarkColumn = 8;
// 类别 and 金额 among a row's texts.
constexpr int KindText = 4;
constexpr int AmountText = 5;
constexpr int OtherColumnsWidth = 832;
const QString ByOperator = QStringLiteral("按操作员查询");
const QString ChartTitle = QStringLiteral("今日财务分析图");

// The search modes in the drop-down's order, with their column and fixed list.
const QList<SearchMode> &searchModes()
{
    // The list is static, so it is built on the first call and returned by reference. Mode
    // captions, including ByOperator, are compared against this one list.
    static const QList<SearchMode> modes = {
        {QStringLiteral("按单号查询"), QStringLiteral("LS_DanHao"), {}},
        {QStringLiteral("按类型查询"), QStringLiteral("LS_JSMingCheng"), {}},
        {QStringLiteral("按名称查询"), QStringLiteral("LS_MingCheng"), {}},
        {QStringLiteral("按类别查询"), QStringLiteral("LS_LeiBie"), {QStringLiteral("收入"), QStringLiteral("支出")}},
        {ByOperator, QStringLiteral("LS_YuanGongID"), {}},
        {QStringLiteral("按结算方式查询"), QStringLiteral("LS_JSFangShi"),
         {QStringLiteral("现金"), QStringLiteral("微信"), QStringLiteral("银联"), QStringLiteral("支付宝")}},
    };
    return modes;
}

// Status tail shared by the day and range searches. perPage sits between 每页 and the row count.
// With 45 rows, 3 pages, perPage " " and Xing_shu 20 it reads " 日共登记 45 条记录，合计：3 页，每页 20 条。 ".
// With an empty perPage, no space follows 每页.
QString pageTail(qint64 rows, qint64 pages, const QString &perPage)
{
    return QStringLiteral(" 日共登记 %1 条记录，合计：%2 页，每页%3%4 条。 ")
        .arg(rows)
        .arg(pages)
        .arg(perPage)
        .arg(session().Xing_shu);
}

// Checks the function under PermissionName. On refusal it raises prompt #002 itself and returns
// false, so callers only need to return.
bool allowed(const QString &function)
{
    if (TGGShiWu::SW_GongNengQuanXian(PermissionName, function))
        return true;
    TGGShiWu::SW_TiShi(QStringLiteral("#002"));
    return false;
}

QToolButton *toolButton(const QString &text, const QString &objectName)
{
    auto *button = new QToolButton;
    button->setText(text);
    button->setObjectName(objectName);
    return button;
}

// Charts take yuan as a double, so 12345 cents become 123.45.
double chartValue(Money sum)
{
    return double(sum.cents()) / 100.0;
}

} // namespace

THGongsiLiuShuiGuanLi::THGongsiLiuShuiGuanLi(QWidget *parent)
    : ListWindow(QStringLiteral("THGongsiLiuShuiGuanLi"), QStringLiteral("公司流水管理"), parent)
{
    setStartDelay(100);
    setLeftPaneWidth(330);
    setThrottled(true);
    setKeyColumn(2);
    // The arguments are the key field, the select list, the from clause, the order and the table.
    // The left join keeps journal rows whose LS_YuanGongID matches no employee; those rows show an
    // empty 操作员. LS_ID desc puts the newest entries first.
    setSource({QStringLiteral("LS_ID"),
               QStringLiteral("LS_ID,LS_DanHao,LS_JSMingCheng,LS_MingCheng,LS_JSFangShi,LS_LeiBie,LS_ShouRuJinE,"
                              "LS_ZhiChuJine,LS_ShuoMing,YG_XingMing,LS_ShiJian"),
               QStringLiteral("XTWH_GongSiLiuShuiXiangXi_SJB left join YGZL_YuanGongJibenXinXi_SJB on "
                              "XTWH_GongSiLiuShuiXiangXi_SJB.LS_YuanGongID=YGZL_YuanGongJibenXinXi_SJB.YG_YuanGongID"),
               QStringLiteral("LS_ID desc"), QStringLiteral("XTWH_GongSiLiuShuiXiangXi_SJB")});
    // 金额 has no field of its own; rowTexts fills it from either the income or the expense column.
    setColumns({{QStringLiteral("单号"), 140, QStringLiteral("LS_DanHao")},
                {QStringLiteral("类型"), 110, QStringLiteral("LS_JSMingCheng")},
                {QStringLiteral("名称"), 110, QStringLiteral("LS_MingCheng")},
                {QStringLiteral("结算方式"), 70, QStringLiteral("LS_JSFangShi")},
                {QStringLiteral("类别"), 50, QStringLiteral("LS_LeiBie")},
                {QStringLiteral("金额"), 90, QString(), CellFormat::Money},
                {QStringLiteral("说明"), 120, QStringLiteral("LS_ShuoMing")},
                {QStringLiteral("操作员"), 80, QStringLiteral("YG_XingMing")},
                {QStringLiteral("发生时间"), 140, QStringLiteral("LS_ShiJian"), CellFormat::Date}});
    setFillingColumn(RemarkColumn, 80, OtherColumnsWidth);
    buildSearchPage();

    addToolButton(QStringLiteral("导出"), QStringLiteral("DaoChu"), false,
                  [this] { exportChecked(PermissionName, PrintedColumns); });
    addToolButton(QStringLiteral("打印"), QStringLiteral("DaYin"), false, [this] {
        printChecked(PermissionName, QStringLiteral("公司流水详细表"), QStringLiteral("公司流水详细"),
                     QStringLiteral("是否打印当前选择流水详细"), PrintedColumns);
    });
    setRowMenu({{QStringLiteral("更新"), QStringLiteral("GengXin")},
                {QStringLiteral("导出"), QStringLiteral("DaoChu")},
                {QStringLiteral("打印"), QStringLiteral("DaYin")},
                {QStringLiteral("退出"), QStringLiteral("TuiChu")}});

    QTabWidget *tabs = detailTabs();
    // Each tab is given its member ChartTab and the member function its 统计 button draws with.
    tabs->addTab(buildChartTab(m_summary, QStringLiteral("HuiZong"), &THGongsiLiuShuiGuanLi::drawSummary),
                 QStringLiteral("今日汇总"));
    tabs->addTab(buildChartTab(m_accounts, QStringLiteral("ZhangHu"), &THGongsiLiuShuiGuanLi::drawAccounts),
                 QStringLiteral("公司账户"));
}

void THGongsiLiuShuiGuanLi::buildSearchPage()
{
    m_searchPage = new DateSearchPage(searchModes());
    // A day clicked on the calendar passes " " as perPage, while load passes an empty one. The
    // only effect is the spacing in the status line.
    connect(m_searchPage, &DateSearchPage::dayClicked, this, [this](const QString &day) { listDay(day, QStringLiteral(" ")); });
    connect(m_searchPage, &DateSearchPage::rangeChosen, this, &THGongsiLiuShuiGuanLi::searchRange);
    connect(m_searchPage, &DateSearchPage::searchPressed, this, &THGongsiLiuShuiGuanLi::searchText);
    // Any mode change drops the picked operator id, so an id picked earlier is never reused in a
    // later mode. Choosing 按操作员查询 opens the picker at once.
    connect(m_searchPage, &DateSearchPage::modeChosen, this, [this](const SearchMode &mode) {
        m_operatorId.clear();
        if (mode.caption == ByOperator)
            pickOperator();
    });
    searchPane()->addTab(m_searchPage, QStringLiteral("员工查询"));
}

QWidget *THGongsiLiuShuiGuanLi::buildChartTab(ChartTab &tab, const QString &prefix,
                                              void (THGongsiLiuShuiGuanLi::*draw)())
{
    tab.kind = new QComboBox;
    tab.kind->setObjectName(QStringLiteral("LeiXing") + prefix);
    tab.kind->addItems(ChartPanel::kinds());
    tab.chart = new ChartPanel;
    tab.chart->setObjectName(QStringLiteral("Chart") + prefix);
    tab.chart->setTitle(ChartTitle);
    QToolButton *count = toolButton(QStringLiteral("统计"), QStringLiteral("TongJi") + prefix);
    QToolButton *print = toolButton(QStringLiteral("打印"), QStringLiteral("DaYin") + prefix);
    QToolButton *exit = toolButton(QStringLiteral("退出"), QStringLiteral("TuiChu") + prefix);
    auto *bar = new QToolBar;
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(new QLabel(QStringLiteral("图形类型 ")));
    bar->addWidget(tab.kind);
    bar->addWidget(count);
    bar->addWidget(print);
    bar->addWidget(exit);
    // tab is m_summary or m_accounts, both members of this window. The connections end with this,
    // so the captured reference lives as long as any click can reach it.
    connect(count, &QToolButton::clicked, this, [this, &tab, draw] { startStatistics(tab, draw); });
    connect(print, &QToolButton::clicked, this, [this, &tab] { printChart(tab); });
    connect(exit, &QToolButton::clicked, this, &THGongsiLiuShuiGuanLi::askToClose);

    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(bar);
    layout->addWidget(tab.chart, 1);
    return page;
}

// The start-up load and "更新": the calendar's day, any search dropped.
bool THGongsiLiuShuiGuanLi::load()
{
    return listDay(TextFormats::dateText(m_searchPage->selectedDay()), QString());
}

bool THGongsiLiuShuiGuanLi::listDay(const QString &day, const QString &perPage)
{
    // day and perPage are captured by value, so the status function holds its own copies of both
    // texts.
    return search(QStringLiteral("LS_RiQi = ?"), {day}, [day, perPage](qint64 rows, qint64 pages) {
        return QStringLiteral("系统提示：") + day + pageTail(rows, pages, perPage);
    });
}

void THGongsiLiuShuiGuanLi::searchRange(const QString &start, const QString &end)
{
    // Both ends are inclusive, so a range from a day to the same day lists just that day.
    search(QStringLiteral("LS_RiQi >= ? AND LS_RiQi <= ?"), {start, end}, [start, end](qint64 rows, qint64 pages) {
        return QStringLiteral("系统提示：从 ") + start + QStringLiteral(" 到 ") + end
               + pageTail(rows, pages, QStringLiteral(" "));
    });
}

void THGongsiLiuShuiGuanLi::pickOperator()
{
    // ShuJuID is cleared first so that a closed picker leaves it empty instead of holding an
    // earlier choice. The picker leaves the chosen id there and the name in LinShi.
    session().ShuJuID.clear();
    WindowOpening::showModal(QStringLiteral("THGongSiYuanGongXuanZe"), {.caption = QStringLiteral("操作员工选择")}, this);
    if (session().ShuJuID.trimmed().isEmpty())
        return;
    m_operatorId = session().ShuJuID.trimmed();
    // The name goes into the search box for display only; the search itself binds m_operatorId.
    m_searchPage->textBox()->setEditText(session().LinShi);
    searchText();
}

void THGongsiLiuShuiGuanLi::searchText()
{
    QComboBox *box = m_searchPage->textBox();
    // The text comes from the drop-down, or from typedSearchText when the box is editable. If
    // typedSearchText returns nothing, the search stops before the tabs or the list change.
    std::optional<QString> text = box->currentText().trimmed();
    if (box->isEditable())
        text = typedSearchText(box->lineEdit());
    if (!text)
        return;
    detailTabs()->setCurrentIndex(0);
    const SearchMode &mode = m_searchPage->currentMode();
    const bool byOperator = mode.caption == ByOperator;
    // Operator mode matches the id exactly. Every other mode asks the database dialect for a
    // contains test on the mode's column and turns the typed text into its pattern.
    const QString condition = byOperator ? QStringLiteral("LS_YuanGongID = ?")
                                         : TTData::instance().dialect().containsCondition(mode.column);
    search(condition, {byOperator ? m_operatorId : SqlDialect::containsPattern(*text)},
           [](qint64 rows, qint64 pages) {
               return QStringLiteral("系统提示：系统共查询到 %1 条记录，合计：%2 页，每页 %3 条。 ")
                   .arg(rows)
                   .arg(pages)
                   .arg(session().Xing_shu);
           });
}

QStringList THGongsiLiuShuiGuanLi::rowTexts(const PageRecord &record) const
{
    QStringList texts = ListWindow::rowTexts(record);
    // The amount depends on 类别: a 收入 row shows LS_ShouRuJinE and any other row shows
    // LS_ZhiChuJine. A null or unparsable value shows as a default Money.
    const bool income = texts.at(KindText) == u"收入";
    const QVariant &amount = record.value(income ? QStringLiteral("LS_ShouRuJinE") : QStringLiteral("LS_ZhiChuJine"));
    texts[AmountText] = Money::fromSql(amount).value_or(Money()).toString();
    return texts;
}

void THGongsiLiuShuiGuanLi::startStatistics(ChartTab &tab, void (THGongsiLiuShuiGuanLi::*draw)())
{
    if (!allowed(QStringLiteral("统计")))
        return;
    tab.chart->setBusy(true);
    // The draw runs from the event loop 300 ms later, after the busy state has been set.
    // chartDrawn is emitted whether the draw finished or returned early on a failed read.
    QTimer::singleShot(300, this, [this, &tab, draw] {
        tab.chart->setTitle(ChartTitle);
        (this->*draw)();
        tab.chart->setBusy(false);
        Q_EMIT chartDrawn();
    });
}

// Today's income and expense per channel, from one grouped query.
void THGongsiLiuShuiGuanLi::drawSummary()
{
    const QString kind = m_summary.kind->currentText();
    // Keys are side then channel, as in 收入现金. No result means the query failed; an empty hash
    // means there are no entries today.
    const std::optional<QHash<QString, Money>> sums = AccountRecords::daySums(TextFormats::today());
    if (!sums) {
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        return;
    }
    if (sums->isEmpty()) {
        // The chart is cleared to no points before the warning shows.
        m_summary.chart->draw(kind, {});
        Messages::warning(QStringLiteral("当前没有统计数据"));
        return;
    }
    // Each point is labelled channel then side but looked up as side then channel. A pair missing
    // from the hash takes a default-constructed Money.
    const auto point = [&sums](const QString &channel, const QString &side, QColor colour) {
        return ChartPoint{channel + side, chartValue(sums->value(side + channel)), colour};
    };
    const QString in = QStringLiteral("收入");
    const QString out = QStringLiteral("支出");
    m_summary.chart->draw(kind, {point(QStringLiteral("现金"), in, QColor(0, 255, 0)),
                                 point(QStringLiteral("现金"), out, QColor(128, 0, 128)),
                                 point(QStringLiteral("微信"), in, QColor(0, 0, 255)),
                                 point(QStringLiteral("微信"), out, QColor(166, 202, 240)),
                                 point(QStringLiteral("支付宝"), in, QColor(255, 99, 71)),
                                 point(QStringLiteral("支付宝"), out, QColor(128, 0, 128)),
                                 point(QStringLiteral("银联"), in, QColor(154, 205, 50)),
                                 point(QStringLiteral("银联"), out, QColor(135, 206, 250))});
}

void THGongsiLiuShuiGuanLi::drawAccounts()
{
    // One read fetches the four company account balances. On failure it raises #005 and leaves the
    // chart as it was.
    const std::optional<AccountRecords::CompanyAccounts> accounts = AccountRecords::companyAccounts();
    if (!accounts) {
        TGGShiWu::SW_TiShi(QStringLiteral("#005"));
        return;
    }
    m_accounts.chart->draw(m_accounts.kind->currentText(),
                           {{QStringLiteral("现金总额"), chartValue(accounts->cash), QColor(255, 0, 0)},
                            {QStringLiteral("银联总额"), chartValue(accounts->unionPay), QColor(0, 255, 0)},
                            {QStringLiteral("微信总额"), chartValue(accounts->weChat), QColor(0, 0, 255)},
                            {QStringLiteral("支付宝总额"), chartValue(accounts->alipay), QColor(218, 165, 32)}});
}

void THGongsiLiuShuiGuanLi::printChart(const ChartTab &tab)
{
    // Permission is checked first, then the user confirms. A failed print raises #008.
    if (!allowed(QStringLiteral("打印")) || !Messages::ask(QStringLiteral("是否打印当前分析图")))
        return;
    if (!tab.chart->print())
        TGGShiWu::SW_TiShi(QStringLiteral("#008"));
}
