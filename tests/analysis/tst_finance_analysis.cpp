/*
 * Checks AnalysisFigures::monthly and annual against company journal rows seeded in init, then
 * checks the charts of the monthly and annual analysis windows and the monthly window's chart
 * print to PDF. init covers the edge cases: cents adding up, single-sided days, income rows
 * cancelling to zero, the leap day, an amount beyond single precision, and rows from another year
 * or of another kind. count() clicks TongJi and waits up to 5 seconds for drawn. shown() formats
 * each point as label=value with two decimals.
 */
#include "analysis_figures.h"
#include "chart_panel.h"
#include "finance_analysis_windows.h"
#include "money_literal.h"
#include "print_output.h"
#include "printing_module.h"
#include "scripted_messages.h"
#include "session.h"
#include "shop_fixture.h"

#include <QDateEdit>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// The monthly and annual figures of the company journal, and their windows.
class tst_FinanceAnalysis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void monthlyFigures();
    void annualFigures();
    void monthlyWindowTakesYearFromItsYearPicker();
    void annualWindowPairsIncomeAndExpense();
    void chartPrintsIntoPdf();

private:
    void addRow(const QString &year, const QString &month, const QString &day, const QString &kind,
                const QString &amount);
    void count(AnalysisWindow *window);
    static QStringList shown(const ChartPanel *chart);

    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ShopFixture> m_shop;
};

void tst_FinanceAnalysis::init()
{
    m_messages = std::make_unique<ScriptedMessages>();
    m_shop = std::make_unique<ShopFixture>();
    session().CaoZuoYuanID = "YG001";
    // February 2024: 0.10 + 0.20 on one day, an income-only and an
    // expense-only day, income rows summing to 0, the leap day.
    addRow("2024", "02", "01", "收入", "0.10");
    addRow("2024", "02", "01", "收入", "0.20");
    addRow("2024", "02", "02", "收入", "50.00");
    addRow("2024", "02", "03", "支出", "20.00");
    addRow("2024", "02", "10", "收入", "10.00");
    addRow("2024", "02", "10", "收入", "-10.00");
    addRow("2024", "02", "29", "收入", "1.00");
    // March without expense; May too large for single precision.
    addRow("2024", "03", "05", "收入", "100.00");
    addRow("2024", "05", "15", "收入", "123456.78");
    addRow("2024", "05", "15", "支出", "0.01");
    // Another year and a row of neither side stay out.
    addRow("2025", "02", "01", "收入", "7.00");
    // This row goes into the income column like an income row, but its kind must still keep it
    // out. February income is 0.10 + 0.20 + 50 + 10 - 10 + 1 = 51.30, without the 9.00.
    addRow("2024", "02", "01", "转账", "9.00");
}

void tst_FinanceAnalysis::cleanup()
{
    PrintOutput::setEnvironment({});
    m_shop.reset();
    m_messages.reset();
}

void tst_FinanceAnalysis::addRow(const QString &year, const QString &month, const QString &day, const QString &kind,
                                 const QString &amount)
{
    // Only "支出" fills the expense side. The year, month and day are stored both separately and
    // joined as the date.
    const bool expense = kind == "支出";
    m_shop->exec("INSERT INTO XTWH_GongSiLiuShuiXiangXi_SJB(LS_LeiBie,LS_ShouRuJinE,LS_ZhiChuJine,LS_NianFen,LS_YueDu,"
                 "LS_LRiQi,LS_RiQi) VALUES(?,?,?,?,?,?,?)",
                 {kind, expense ? "0" : amount, expense ? amount : "0", year, month, day,
                  year + "-" + month + "-" + day});
}

void tst_FinanceAnalysis::count(AnalysisWindow *window)
{
    QSignalSpy drawn(window, &AnalysisWindow::drawn);
    QTest::mouseClick(window->findChild<QToolButton *>("TongJi"), Qt::LeftButton);
    QVERIFY(drawn.wait(5000));
}

QStringList tst_FinanceAnalysis::shown(const ChartPanel *chart)
{
    QStringList result;
    for (const ChartPoint &point : chart->points())
        result << QString("%1=%2").arg(point.label).arg(point.value, 0, 'f', 2);
    return result;
}

void tst_FinanceAnalysis::monthlyFigures()
{
    const auto figures = AnalysisFigures::monthly(m_shop->shop(), 2024, 2);
    QVERIFY(figures);
    // The list has one entry per day of the month, indexed from 0 for day 1: 29 for February 2024
    // and 28 for 2025.
    QCOMPARE(figures->size(), 29);
    QCOMPARE(figures->at(0).income, 0.30_yuan);
    QCOMPARE(figures->at(1).income, 50.00_yuan);
    QCOMPARE(figures->at(2).expense, 20.00_yuan);
    QCOMPARE(figures->at(2).profit(), -20.00_yuan);
    // Day 10's 10.00 and -10.00 cancel to an empty Money.
    QCOMPARE(figures->at(9).income, Money());
    QCOMPARE(figures->at(28).income, 1.00_yuan);
    Money others;
    // Index 27 is the 28th, just before the leap day, which also has to stay empty.
    for (int day : {3, 4, 5, 6, 7, 8, 10, 27})
        others += figures->at(day).income + figures->at(day).expense;
    QCOMPARE(others, Money());
    QCOMPARE(AnalysisFigures::monthly(m_shop->shop(), 2025, 2)->size(), 28);
}

void tst_FinanceAnalysis::annualFigures()
{
    const auto figures = AnalysisFigures::annual(m_shop->shop(), 2024);
    QVERIFY(figures);
    QCOMPARE(figures->size(), 12);
    QCOMPARE(figures->at(0).income, Money());
    QCOMPARE(figures->at(1).income, 51.30_yuan);
    QCOMPARE(figures->at(1).expense, 20.00_yuan);
    QCOMPARE(figures->at(2).expense, Money());
    QCOMPARE(figures->at(2).profit(), 100.00_yuan);
    // 123456.78 must come back to the cent, which single precision cannot hold. Profit is
    // 123456.78 - 0.01 = 123456.77.
    QCOMPARE(figures->at(4).income, 123456.78_yuan);
    QCOMPARE(figures->at(4).profit(), 123456.77_yuan);
}

void tst_FinanceAnalysis::monthlyWindowTakesYearFromItsYearPicker()
{
    THYueDuCaiWuFenXi window;
    window.resize(1200, 700);
    window.show();
    window.findChild<QDateEdit *>("NianFen")->setDate(QDate(2024, 7, 1));
    // The month picker's own date lies in a year whose February has 28 days.
    window.findChild<QDateEdit *>("YueFen")->setDate(QDate(2025, 2, 1));
    count(&window);
    QVERIFY(window.tabs()->isEnabled());
    const QList<ChartPanel *> charts = window.charts();
    QCOMPARE(charts[0]->title(), QString("2024年02月收入财务分析图"));
    QCOMPARE(charts[1]->title(), QString("2024年02月支出财务分析图"));
    QCOMPARE(charts[2]->title(), QString("2024年02月利润财务分析图"));
    for (ChartPanel *chart : charts) {
        QCOMPARE(chart->kind(), QString("条形图"));
        QCOMPARE(chart->points().size(), 29);
    }
    const QStringList income = shown(charts[0]);
    QCOMPARE(income.mid(0, 4), (QStringList{"1号=0.30", "2号=50.00", "3号=0.00", "4号=0.00"}));
    QCOMPARE(income.at(9), QString("10号=0.00"));
    QCOMPARE(income.last(), QString("29号=1.00"));
    QCOMPARE(shown(charts[1]).at(2), QString("3号=20.00"));
    QCOMPARE(shown(charts[2]).mid(0, 3), (QStringList{"1号=0.30", "2号=50.00", "3号=-20.00"}));
}

void tst_FinanceAnalysis::annualWindowPairsIncomeAndExpense()
{
    THNianDuCaiWuFenXi window;
    window.resize(1200, 700);
    window.show();
    window.findChild<QDateEdit *>("NianFen")->setDate(QDate(2024, 1, 1));
    // The second tab is selected before counting. Drawing switches back to the first.
    window.tabs()->setCurrentIndex(1);
    count(&window);
    QCOMPARE(window.tabs()->currentIndex(), 0);
    const QList<ChartPanel *> charts = window.charts();
    QCOMPARE(charts[0]->title(), QString("2024年度收支财务分析图"));
    QCOMPARE(charts[1]->title(), QString("2024年度利润财务分析图"));
    const QList<ChartPoint> sides = charts[0]->points();
    QCOMPARE(sides.size(), 24);
    // There are 24 points, two per month, with income in red always before expense in green.
    for (int i = 0; i < sides.size(); i += 2) {
        QCOMPARE(sides[i].label, QString("%1月收入").arg(i / 2 + 1));
        QCOMPARE(sides[i].colour, QColor(0xFF, 0, 0));
        QCOMPARE(sides[i + 1].label, QString("%1月支出").arg(i / 2 + 1));
        QCOMPARE(sides[i + 1].colour, QColor(0, 0xFF, 0));
    }
    QCOMPARE(shown(charts[0]).mid(2, 4), (QStringList{"2月收入=51.30", "2月支出=20.00", "3月收入=100.00", "3月支出=0.00"}));
    const QStringList profit = shown(charts[1]);
    QCOMPARE(profit.size(), 12);
    // Each profit is income less expense, for example February 51.30 - 20.00 = 31.30.
    QCOMPARE(profit.mid(0, 5),
             (QStringList{"1月利润=0.00", "2月利润=31.30", "3月利润=100.00", "4月利润=0.00", "5月利润=123456.77"}));
    QCOMPARE(charts[1]->points().at(1).colour, QColor(0, 0xFF, 0));
}

void tst_FinanceAnalysis::chartPrintsIntoPdf()
{
    registerPrinting();
    QTemporaryDir folder;
    const QString pdf = folder.filePath("chart.pdf");
    PrintOutput::setEnvironment({[] { return false; }, [pdf](QWidget *, const QString &, const QString &) { return pdf; }});
    THYueDuCaiWuFenXi window;
    window.resize(1200, 700);
    window.show();
    count(&window);
    auto *menu = window.findChild<QToolButton *>("DaYin")->menu();
    // The third action prints the monthly profit chart, and the confirmation is answered yes
    // before triggering it.
    QCOMPARE(menu->actions().size(), 3);
    QCOMPARE(menu->actions().at(2)->text(), QString("打印月度利润统计"));
    m_messages->queueAnswer(true);
    menu->actions().at(2)->trigger();
    QCOMPARE(m_messages->texts(), QStringList{"是否打印当前分析图"});
    QFile written(pdf);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.read(5) == "%PDF-");
}

QTEST_MAIN(tst_FinanceAnalysis)
#include "tst_finance_analysis.moc"
