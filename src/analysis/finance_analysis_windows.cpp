/*
 * Monthly and annual finance charts built on the analysis base. FinanceAnalysisWindow makes one
 * chart tab and one print-menu entry per page. The subclasses add their date pickers and then call
 * addCommands to put 统计, 打印 and 退出 on the tool bar. 统计 checks permission and, after one second,
 * runs the subclass's count. The count fetches AnalysisFigures and draws the bars, or clears every
 * chart when the database fails.
 */
#include "finance_analysis_windows.h"

#include "analysis_figures.h"
#include "chart_panel.h"
#include "database.h"
#include "shared_routines.h"

#include <QDateEdit>
#include <QLayout>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

const QString Bars = QStringLiteral("条形图");
const QColor Red(0xFF, 0x00, 0x00);
const QColor Green(0x00, 0xFF, 0x00);
const QColor Blue(0x00, 0x00, 0xFF);

double chartValue(Money money)
{
    // Cents become yuan for the chart: 12345 gives 123.45.
    return double(money.cents()) / 100.0;
}

} // namespace

FinanceAnalysisWindow::FinanceAnalysisWindow(const QString &className, const QString &caption,
                                             const QList<Page> &pages, QWidget *parent)
    : AnalysisWindow(className, caption, parent)
{
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    m_printMenu = new QMenu(this);
    // Pages, tabs and m_charts share one order, and count indexes the charts by that position.
    for (const Page &page : pages) {
        auto *chart = new ChartPanel;
        chart->setObjectName(page.chartName);
        m_tabs->addTab(chart, page.caption);
        m_charts.append(chart);
        // Each menu entry captures its own chart, so it prints that chart whichever tab is
        // showing.
        m_printMenu->addAction(page.printEntry, this,
                             [this, chart] { printChart(chart, QStringLiteral("是否打印当前分析图")); });
    }
    // The base's vertical layout, below the tool bar.
    layout()->addWidget(m_tabs);
}

void FinanceAnalysisWindow::addCommands()
{
    addButton(QStringLiteral("统计"), QStringLiteral("TongJi"), [this] {
        if (allowed(QStringLiteral("统计")))
            startCount(1000, m_tabs, m_charts, [this] { count(); });
    });
    // Has no click handler; its menu pops up at once.
    QToolButton *print = addButton(QStringLiteral("打印"), QStringLiteral("DaYin"), {});
    print->setMenu(m_printMenu);
    print->setPopupMode(QToolButton::InstantPopup);
    addButton(QStringLiteral("退出"), QStringLiteral("TuiChu"), [this] { askToClose(); });
}

QDateEdit *FinanceAnalysisWindow::addPicker(const QString &objectName, const QString &format)
{
    // Starts at today's date; the counts read only the year or month part of it.
    auto *picker = new QDateEdit(QDate::currentDate());
    picker->setObjectName(objectName);
    picker->setDisplayFormat(format);
    toolBar()->addWidget(picker);
    return picker;
}

void FinanceAnalysisWindow::showFailure()
{
    // Drawing an empty list leaves each chart blank instead of showing old bars.
    for (ChartPanel *chart : m_charts)
        chart->draw(Bars, {});
    TGGShiWu::SW_TiShi(QStringLiteral("#005"));
}

THYueDuCaiWuFenXi::THYueDuCaiWuFenXi(QWidget *parent)
    : FinanceAnalysisWindow(QStringLiteral("THYueDuCaiWuFenXi"), QStringLiteral("月度财务分析"),
                            {{QStringLiteral("月度收入统计"), QStringLiteral("ChartShouRu"), QStringLiteral("打印月度收入统计")},
                             {QStringLiteral("月度支出统计"), QStringLiteral("ChartZhiChu"), QStringLiteral("打印月度支出统计")},
                             {QStringLiteral("月度利润统计"), QStringLiteral("ChartLiRun"), QStringLiteral("打印月度利润统计")}},
                            parent)
{
    // Both pickers hold full dates; count takes the year from the first and the month from the
    // second.
    m_year = addPicker(QStringLiteral("NianFen"), QStringLiteral("yyyy年"));
    m_month = addPicker(QStringLiteral("YueFen"), QStringLiteral("MM月"));
    // Called after the pickers, so the command buttons come after the pickers on the tool bar.
    addCommands();
}

void THYueDuCaiWuFenXi::count()
{
    const int year = m_year->date().year();
    const int month = m_month->date().month();
    const auto figures = AnalysisFigures::monthly(TTData::instance().Adata(), year, month);
    if (!figures) {
        showFailure();
        return;
    }
    // For example "2024年05月", put in front of each chart title.
    const QString prefix = QString::number(year) + QStringLiteral("年") + AnalysisFigures::monthText(month) + QStringLiteral("月");
    QList<ChartPoint> income, expense, profit;
    // One bar per day, labelled "1号", "2号" and so on, with the count coming from monthly.
    for (int day = 0; day < figures->size(); ++day) {
        const QString label = QString::number(day + 1) + QStringLiteral("号");
        const JournalFigures &f = figures->at(day);
        income.append({label, chartValue(f.income), Red});
        expense.append({label, chartValue(f.expense), Green});
        profit.append({label, chartValue(f.profit()), Blue});
    }
    // Indexes 0 to 2 follow the page order given to the constructor: income, expense, profit.
    const QList<ChartPanel *> panels = charts();
    panels[0]->setTitle(prefix + QStringLiteral("收入财务分析图"));
    panels[1]->setTitle(prefix + QStringLiteral("支出财务分析图"));
    panels[2]->setTitle(prefix + QStringLiteral("利润财务分析图"));
    panels[0]->draw(Bars, income);
    panels[1]->draw(Bars, expense);
    panels[2]->draw(Bars, profit);
}

THNianDuCaiWuFenXi::THNianDuCaiWuFenXi(QWidget *parent)
    : FinanceAnalysisWindow(QStringLiteral("THNianDuCaiWuFenXi"), QStringLiteral("年度财务分析"),
                            {{QStringLiteral("年度收支统计"), QStringLiteral("ChartShouZhi"), QStringLiteral("打印年度收支统计")},
                             {QStringLiteral("年度利润统计"), QStringLiteral("ChartLiRun"), QStringLiteral("打印年度利润统计")}},
                            parent)
{
    m_year = addPicker(QStringLiteral("NianFen"), QStringLiteral("yyyy年"));
    addCommands();
}

void THNianDuCaiWuFenXi::count()
{
    // Brings the first tab to the front before drawing.
    tabs()->setCurrentIndex(0);
    const int year = m_year->date().year();
    const auto figures = AnalysisFigures::annual(TTData::instance().Adata(), year);
    if (!figures) {
        showFailure();
        return;
    }
    QList<ChartPoint> sides, profit;
    // The first chart gets two bars per month, income then expense, so 24 bars in all; the profit
    // chart gets 12.
    for (int month = 0; month < figures->size(); ++month) {
        const QString number = QString::number(month + 1);
        const JournalFigures &f = figures->at(month);
        sides.append({number + QStringLiteral("月收入"), chartValue(f.income), Red});
        sides.append({number + QStringLiteral("月支出"), chartValue(f.expense), Green});
        profit.append({number + QStringLiteral("月利润"), chartValue(f.profit()), Green});
    }
    const QList<ChartPanel *> panels = charts();
    // Titles take the year alone, e.g. "2024年度收支财务分析图".
    panels[0]->setTitle(QString::number(year) + QStringLiteral("年度收支财务分析图"));
    panels[1]->setTitle(QString::number(year) + QStringLiteral("年度利润财务分析图"));
    panels[0]->draw(Bars, sides);
    panels[1]->draw(Bars, profit);
}
