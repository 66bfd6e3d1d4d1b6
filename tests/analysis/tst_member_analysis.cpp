/*
 * Drives the member analysis windows end to end against a fixture database. init seeds list
 * entries and members, and each test then opens a window and sets a chart kind or a date range. It
 * clicks the count or analyse button and waits for the window's drawn signal before checking the
 * chart panel's title, kind and labelled points. Prompts go to the scripted messages object, so
 * any message a window raises is read back from it instead of blocking. The session's operator ID
 * decides whether counting is allowed: init sets one that may count, and one test switches to one
 * that may not.
 */
#include "analysis_figures.h"
#include "chart_panel.h"
#include "member_analysis_windows.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "text_formats.h"

#include <QChart>
#include <QComboBox>
#include <QDateEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>

// Members per region, per category and per registration day.
class tst_MemberAnalysis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void distributions_data();
    void distributions();
    void refusedOrFailedCountDrawsNothing();
    void growthDefaultRange();
    void growthRanges_data();
    void growthRanges();

private:
    QString addEntry(const QString &list, const QString &name);
    void addMember(const QString &number, const QString &region, const QString &category, QDate registered);
    static QStringList shown(const ChartPanel *chart);

    // Created in init and reset in cleanup after the shop, so it outlives the fixture and every
    // window of a test.
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ShopFixture> m_shop;
};

void tst_MemberAnalysis::init()
{
    m_messages = std::make_unique<ScriptedMessages>();
    m_shop = std::make_unique<ShopFixture>();
    // The operator for whom counting is permitted; refusedOrFailedCountDrawsNothing switches away
    // from it and back.
    session().CaoZuoYuanID = "YG001";
    // Two regions share a name; one region and one category stay empty.
    const QString east = addEntry("会员区域", "东区");
    addEntry("会员区域", "西区");
    // The second 东区 entry gets its own ID, so the regions chart shows two bars with the same
    // label: 东区=2 for east and 东区=1 for otherEast.
    const QString otherEast = addEntry("会员区域", "东区");
    const QString gold = addEntry("会员类别", "金卡");
    addEntry("会员类别", "银卡");
    const QDate today = QDate::currentDate();
    addMember("K1", east, gold, today);
    addMember("K2", east, gold, today.addDays(-3));
    // K3 has no category, so it counts only by region; K2 and K3 together give the growth chart
    // its 2 three days back.
    addMember("K3", otherEast, "", today.addDays(-3));
    // Keys matching no entry are counted nowhere.
    addMember("K4", "9999", "9999", today.addDays(-20));
}

void tst_MemberAnalysis::cleanup()
{
    m_shop.reset();
    m_messages.reset();
}

QString tst_MemberAnalysis::addEntry(const QString &list, const QString &name)
{
    m_shop->exec("INSERT INTO GG_GongGongShuXing_SJB(PID,LB_LeiBieID,LB_MingCheng) VALUES(0,?,?)", {list, name});
    // Returns the new row's ID as text by reading the largest ID; the caller stores it as a
    // member's region or category key.
    return m_shop->value("SELECT MAX(ID) FROM GG_GongGongShuXing_SJB").toString();
}

void tst_MemberAnalysis::addMember(const QString &number, const QString &region, const QString &category,
                                   QDate registered)
{
    // The name repeats the number, and the registration day is stored in TextFormats::dateText
    // form, the same form the growth chart's labels are compared against.
    m_shop->exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_QuYuID,KH_LeiBieID,KH_RiQi) "
                 "VALUES(?,?,?,?,?)",
                 {number, number, region, category, TextFormats::dateText(registered)});
}

// Flattens the points into label=value strings, so a whole chart is compared in one QCOMPARE,
// order included.
QStringList tst_MemberAnalysis::shown(const ChartPanel *chart)
{
    QStringList result;
    for (const ChartPoint &point : chart->points())
        result << QString("%1=%2").arg(point.label).arg(point.value);
    return result;
}

void tst_MemberAnalysis::distributions_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("points");
    // Bars follow entry order, are not merged by name and are not dropped at zero: 西区 has no
    // members but still shows 0.
    QTest::newRow("regions") << "THKeHuQuYuFenBu" << "条形图" << "会员区域分布图"
                             << QStringList{"东区=2", "西区=0", "东区=1"};
    // K3's empty category and K4's unknown one are not counted, so only K1 and K2 appear, both
    // under 金卡.
    QTest::newRow("categories as pie") << "THHuiYuanDengJiFenBu" << "饼型图" << "会员类别分布图"
                                       << QStringList{"金卡=2", "银卡=0"};
}

void tst_MemberAnalysis::distributions()
{
    QFETCH(QString, className);
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QStringList, points);
    // The data row names the class; the cast gives both branches of the ternary the common
    // MemberAnalysisWindow pointer type.
    std::unique_ptr<MemberAnalysisWindow> window(className == "THKeHuQuYuFenBu"
                                                     ? static_cast<MemberAnalysisWindow *>(new THKeHuQuYuFenBu)
                                                     : new THHuiYuanDengJiFenBu);
    // Closing must not delete a window the unique_ptr owns.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->resize(1000, 600);
    window->show();
    auto *kinds = window->findChild<QComboBox *>("LeiXing");
    // These windows do not offer the horizontal-bar kind.
    QVERIFY(kinds->findText("横条图") < 0);
    kinds->setCurrentText(kind);
    // The spy exists before the click; wait() then runs the event loop until drawn arrives after
    // the click has returned.
    QSignalSpy drawn(window.get(), &AnalysisWindow::drawn);
    QTest::mouseClick(window->findChild<QToolButton *>("TongJi"), Qt::LeftButton);
    QVERIFY(drawn.wait());
    QCOMPARE(window->chart()->title(), title);
    QCOMPARE(window->chart()->kind(), kind);
    QCOMPARE(shown(window->chart()), points);
    QVERIFY(m_messages->texts().isEmpty());
}

void tst_MemberAnalysis::refusedOrFailedCountDrawsNothing()
{
    THKeHuQuYuFenBu window;
    window.resize(1000, 600);
    window.show();
    // YG002 may not count: the click shows #002 at once and leaves the panel idle, with no drawn
    // signal to wait for.
    session().CaoZuoYuanID = "YG002";
    QTest::mouseClick(window.findChild<QToolButton *>("TongJi"), Qt::LeftButton);
    QCOMPARE(m_messages->texts(), QStringList{TGGShiWu::messageText("#002")});
    QVERIFY(!window.chart()->isBusy());

    m_messages->clear();
    session().CaoZuoYuanID = "YG001";
    // A statement without values, as the server cannot prepare a table change.
    QVERIFY(QSqlQuery(m_shop->shop()).exec("ALTER TABLE KHZL_KeHuZiLiaoXiangXi_SJB RENAME TO KHZL_Gone_SJB"));
    QSignalSpy drawn(&window, &AnalysisWindow::drawn);
    QTest::mouseClick(window.findChild<QToolButton *>("TongJi"), Qt::LeftButton);
    QVERIFY(drawn.wait());
    QCOMPARE(m_messages->texts(), QStringList{TGGShiWu::messageText("#005")});
    QVERIFY(window.chart()->points().isEmpty());
}

void tst_MemberAnalysis::growthDefaultRange()
{
    THHuiYuanZengZhangQuShi window;
    window.resize(1000, 600);
    window.show();
    QSignalSpy drawn(&window, &AnalysisWindow::drawn);
    // With the dates untouched the window analyses eleven days, from ten days back to today
    // inclusive.
    QTest::mouseClick(window.findChild<QToolButton *>("FenXi"), Qt::LeftButton);
    QVERIFY(drawn.wait());
    const QDate today = QDate::currentDate();
    QCOMPARE(window.chart()->title(), TextFormats::dateText(today.addDays(-10)) + "日 到 " +
                                          TextFormats::dateText(today) + "日会员增长趋势图");
    const QStringList points = shown(window.chart());
    // Index 0 is ten days back, so index 7 is three days back (K2 and K3) and index 10 is today
    // (K1); K4, twenty days back, falls outside.
    QCOMPARE(points.size(), 11);
    QCOMPARE(points.first(), TextFormats::dateText(today.addDays(-10)) + "=0");
    QCOMPARE(points.at(7), TextFormats::dateText(today.addDays(-3)) + "=2");
    QCOMPARE(points.last(), TextFormats::dateText(today) + "=1");
    // Members are counted in whole numbers, on the axis too.
    const auto *values = qobject_cast<QValueAxis *>(window.chart()->chart()->axes(Qt::Vertical).value(0));
    QVERIFY(values);
    QCOMPARE(values->labelFormat(), QString("%d"));
    QCOMPARE(values->tickType(), QValueAxis::TicksDynamic);
    // A tick at every 1 keeps the labels on whole members.
    QCOMPARE(values->tickInterval(), 1.0);
    QCOMPARE(values->min(), 0.0);
    QVERIFY(values->max() >= 2);
}

void tst_MemberAnalysis::growthRanges_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("message");
    // The limit is inclusive: 1 to 31 January is 31 days and draws 31 points, while ending on 1
    // February makes 32 days and is refused.
    QTest::newRow("31 days") << QDate(2024, 1, 1) << QDate(2024, 1, 31) << 31 << QString();
    QTest::newRow("32 days") << QDate(2024, 1, 1) << QDate(2024, 2, 1) << 0 << "分析日期最多为31天";
    // A one-day range, here a leap day, still draws one point.
    QTest::newRow("one day") << QDate(2024, 2, 29) << QDate(2024, 2, 29) << 1 << QString();
    QTest::newRow("start after end") << QDate(2024, 2, 2) << QDate(2024, 2, 1) << 0 << "您输入的开始日期大于结束日期";
}

void tst_MemberAnalysis::growthRanges()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(int, points);
    QFETCH(QString, message);
    THHuiYuanZengZhangQuShi window;
    window.resize(1000, 600);
    window.show();
    window.findChild<QDateEdit *>("KaiShi")->setDate(start);
    window.findChild<QDateEdit *>("JieShu")->setDate(end);
    QSignalSpy drawn(&window, &AnalysisWindow::drawn);
    QTest::mouseClick(window.findChild<QToolButton *>("FenXi"), Qt::LeftButton);
    // Accepted ranges are drawn after the click returns; refused ones show their message during
    // the click and draw nothing, so there is no signal to wait for.
    if (message.isEmpty()) {
        QVERIFY(drawn.wait());
        QCOMPARE(window.chart()->points().size(), points);
        return;
    }
    QCOMPARE(m_messages->texts(), QStringList{message});
    QVERIFY(!window.chart()->isBusy());
    QVERIFY(window.chart()->points().isEmpty());
}

QTEST_MAIN(tst_MemberAnalysis)
#include "tst_member_analysis.moc"
