/*
 * Tests the per-product out and in totals. ProductFlow::collect writes one operator's rows into
 * the statistics table that snapshot() reads, and the window THChanPinChuRuFenXi confirms,
 * collects and then lists those rows page by page with a chart. Before each test, init builds a
 * fresh fixture with five products and dated statistics rows, plus one row owned by another
 * operator; cleanup drops both. The helpers read the snapshot back as "code=quantity" strings,
 * open the window with its start date two days back, press a toolbar button with a scripted
 * answer, and read the page on show.
 */
#include "chart_panel.h"
#include "product_flow.h"
#include "product_flow_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "text_formats.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using ProductFlow::Direction;
// Lets Direction serve as a data column, which totals_data() and totals() pass through
// QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(ProductFlow::Direction)

// What went out and came in per product: the snapshot and its window.
class tst_ProductFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void totals_data();
    void totals();
    void noProductsKeepsTheSnapshot();
    void failureKeepsTheSnapshot();
    void ordersAcrossPages();
    void permissions_data();
    void permissions();

private:
    void addStatistics(const QString &code, const QString &type, const QString &quantity, int daysAgo);
    QStringList snapshot(const QString &operatorId) const;
    std::unique_ptr<THChanPinChuRuFenXi> openWindow();
    void press(THChanPinChuRuFenXi *window, const char *button, bool answer = true);
    static QStringList page(const THChanPinChuRuFenXi *window);

    // Records each message text shown and supplies queued answers to questions; press() queues one
    // answer per click.
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ShopFixture> m_shop;
};

void tst_ProductFlow::init()
{
    m_messages = std::make_unique<ScriptedMessages>();
    m_shop = std::make_unique<ShopFixture>();
    // Resetting the whole session first keeps a prior test's operator (YG002 in permissions) or
    // page size (2 in ordersAcrossPages) from leaking into the next one.
    session() = Session();
    session().CaoZuoYuanID = "YG001";
    // At 30, all five products fit the first page, so permissions() can expect five listed rows.
    session().Xing_shu = 30;
    // The doubled quote stores O'Brien, which ordersAcrossPages later expects intact on the chart;
    // P5 has an empty description.
    m_shop->exec("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_ShuoMing) VALUES"
                 "('P1','奶粉','900g'),('P2','O''Brien 奶瓶','无动'),('P3','尿布','L'),('P4','湿巾','80抽'),"
                 "('P5','奶嘴','')");
    // P1: sold 1 + 1, one returned, received 1; P3 sold 1 and received 3;
    // P4 sold 5 and received 2 a week before the range; P2 and P5 never moved.
    addStatistics("P1", "销售", "1", 1);
    // A daysAgo of 0 is today. With the default range of two days back to today, the rows at 0 and
    // 1 count and those at 7 do not.
    addStatistics("P1", "销售", "1", 0);
    addStatistics("P1", "退货", "1", 0);
    addStatistics("P1", "入库", "1", 1);
    addStatistics("P3", "销售", "1", 0);
    addStatistics("P3", "入库", "3", 0);
    // P4 moves only seven days back, so only the "a week back" row, which starts eight days back,
    // picks it up.
    addStatistics("P4", "销售", "5", 7);
    addStatistics("P4", "入库", "2", 7);
    // Another operator's snapshot stays his.
    m_shop->exec("INSERT INTO GG_GongGongTongJiLinShi_SJB(TJ_CaoZuoYuanID,TJ_BianHao,TJ_MingCheng,TJ_ShuLiang) "
                 "VALUES('YG007','P9','他的',9)");
}

void tst_ProductFlow::cleanup()
{
    m_shop.reset();
    m_messages.reset();
}

void tst_ProductFlow::addStatistics(const QString &code, const QString &type, const QString &quantity, int daysAgo)
{
    // Dates are written with the same TextFormats::dateText that totals() uses for the bounds it
    // hands to collect.
    m_shop->exec("INSERT INTO XSYW_ChanPinChuRuKuTongJi_SJB(TJ_BianHao,TJ_LeiBieID,TJ_ShuLiang,TJ_RiQi) VALUES(?,?,?,?)",
                 {code, type, quantity, TextFormats::dateText(QDate::currentDate().addDays(-daysAgo))});
}

QStringList tst_ProductFlow::snapshot(const QString &operatorId) const
{
    QSqlQuery query(m_shop->shop());
    // ORDER BY TJ_ID returns rows in the order collect wrote them, which is the order the expected
    // lists follow.
    query.prepare("SELECT TJ_BianHao,TJ_MingCheng,TJ_ShuLiang FROM GG_GongGongTongJiLinShi_SJB "
                  "WHERE TJ_CaoZuoYuanID=? ORDER BY TJ_ID");
    query.addBindValue(operatorId);
    query.exec();
    QStringList rows;
    while (query.next())
        rows << query.value(0).toString() + "=" + Money::fromSql(query.value(2))->toString();
    return rows;
}

std::unique_ptr<THChanPinChuRuFenXi> tst_ProductFlow::openWindow()
{
    auto window = std::make_unique<THChanPinChuRuFenXi>();
    // Without this, closing the window could delete it while the returned unique_ptr still owns
    // it.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->resize(1366, 728);
    window->show();
    window->loadNow();
    // This is set after loadNow so the start date is two days back, matching the default range in
    // totals().
    window->findChild<QDateEdit *>("KaiShi")->setDate(QDate::currentDate().addDays(-2));
    return window;
}

void tst_ProductFlow::press(THChanPinChuRuFenXi *window, const char *button, bool answer)
{
    // The spy is made before the click so the emission is not missed. Every press, whether granted
    // or refused, must end in exactly one analysed signal or the wait fails.
    QSignalSpy analysed(window, &THChanPinChuRuFenXi::analysed);
    // The answer is queued before the click, because the confirmation question comes during it.
    m_messages->queueAnswer(answer);
    QTest::mouseClick(window->findChild<QToolButton *>(button), Qt::LeftButton);
    QTRY_COMPARE(analysed.size(), 1);
}

QStringList tst_ProductFlow::page(const THChanPinChuRuFenXi *window)
{
    QStringList rows;
    for (int row = 0; row < window->list()->rowCount(); ++row)
        rows << window->list()->item(row, 2)->text() + "=" + window->list()->item(row, 4)->text();
    return rows;
}

void tst_ProductFlow::totals_data()
{
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<int>("startDaysAgo");
    QTest::addColumn<int>("endDaysAgo");
    QTest::addColumn<QStringList>("expected");
    // Returns do not subtract: P1 shows its two sales as 2.00, not 2 − 1. Every product gets a
    // row, so P2 and P5 appear as 0.00.
    QTest::newRow("out: sales, returns left out") << Direction::Out << 2 << 0
                                                  << QStringList{"P1=2.00", "P2=0.00", "P3=1.00", "P4=0.00", "P5=0.00"};
    QTest::newRow("in: stock-ins") << Direction::In << 2 << 0
                                   << QStringList{"P1=1.00", "P2=0.00", "P3=3.00", "P4=0.00", "P5=0.00"};
    QTest::newRow("a week back") << Direction::Out << 8 << 0
                                 << QStringList{"P1=2.00", "P2=0.00", "P3=1.00", "P4=5.00", "P5=0.00"};
    // Swapping the bounds matches nothing yet still reports Collected, with zeros for all five
    // products.
    QTest::newRow("end before start") << Direction::In << 0 << 2
                                      << QStringList{"P1=0.00", "P2=0.00", "P3=0.00", "P4=0.00", "P5=0.00"};
}

void tst_ProductFlow::totals()
{
    QFETCH(Direction, direction);
    QFETCH(int, startDaysAgo);
    QFETCH(int, endDaysAgo);
    QFETCH(QStringList, expected);
    const QDate today = QDate::currentDate();
    const auto collected = [&] {
        return ProductFlow::collect(m_shop->shop(), "YG001", direction, TextFormats::dateText(today.addDays(-startDaysAgo)),
                                    TextFormats::dateText(today.addDays(-endDaysAgo)));
    };
    QCOMPARE(collected(), ProductFlow::Collection::Collected);
    // A second run replaces the first instead of adding to it.
    QCOMPARE(collected(), ProductFlow::Collection::Collected);
    // Had the second run added to the first, P1 would read 4.00 here.
    QCOMPARE(snapshot("YG001"), expected);
    // The other operator's row survives both runs untouched.
    QCOMPARE(snapshot("YG007"), QStringList{"P9=9.00"});
    // Each successful collect writes one operation log row naming its direction and success, so
    // the two runs give 2.
    QCOMPARE(m_shop->value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoLeiBie=? AND "
                           "JL_CaoZuoQingKuang=? AND JL_ChuLiJieGuo=?",
                           {"产品出入分析", direction == Direction::In ? "入库分析" : "出库分析", "分析成功"})
                 .toInt(),
             2);
}

void tst_ProductFlow::noProductsKeepsTheSnapshot()
{
    // This fills the snapshot with five rows before the products are deleted.
    QCOMPARE(ProductFlow::collect(m_shop->shop(), "YG001", Direction::Out, "2000-01-01", "2100-01-01"),
             ProductFlow::Collection::Collected);
    m_shop->exec("DELETE FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB");
    auto window = openWindow();
    QVERIFY(page(window.get()).isEmpty());
    press(window.get(), "RuKuFenXi");
    // The question is followed by the no-data message, and the five earlier rows are kept rather
    // than cleared.
    QCOMPARE(m_messages->texts(), (QStringList{"是否确定进行产品入库分析", "当前无分析数据"}));
    QCOMPARE(snapshot("YG001").size(), 5);
    QVERIFY(page(window.get()).isEmpty());
    // The title stays plain, while a successful run renames the tab (see ordersAcrossPages).
    QCOMPARE(window->windowTitle(), QString("产品出入分析"));
}

void tst_ProductFlow::failureKeepsTheSnapshot()
{
    QCOMPARE(ProductFlow::collect(m_shop->shop(), "YG001", Direction::Out, "2000-01-01", "2100-01-01"),
             ProductFlow::Collection::Collected);
    const QStringList before = snapshot("YG001");
    // The statistics are gone: the insert fails after the delete ran.
    QVERIFY(QSqlQuery(m_shop->shop()).exec("DROP TABLE XSYW_ChanPinChuRuKuTongJi_SJB"));
    auto window = openWindow();
    press(window.get(), "ChuKuFenXi");
    QCOMPARE(m_messages->texts(), (QStringList{"是否确定进行产品出库分析", TGGShiWu::messageText("#009")}));
    QCOMPARE(snapshot("YG001"), before);
    // The direct collect's log row is the only one, so the failed run in the window logs nothing.
    QCOMPARE(m_shop->value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB").toInt(), 1);
    QCOMPARE(window->windowTitle(), QString("产品出入分析"));
    // After the failure the list is left enabled.
    QVERIFY(window->list()->isEnabled());
}

void tst_ProductFlow::ordersAcrossPages()
{
    // Two rows per page turn five products into three pages, as the hint label states.
    session().Xing_shu = 2;
    auto window = openWindow();
    auto *tabs = window->findChild<QTabWidget *>("PageControl1");
    // Descending is the default. It lists P1=2 and P3=1 first, then the zero rows in code order:
    // P2, P4, P5.
    QVERIFY(window->findChild<QRadioButton *>("JiangXu")->isChecked());
    press(window.get(), "ChuKuFenXi");
    QCOMPARE(m_messages->texts(), QStringList{"是否确定进行产品出库分析"});
    QCOMPARE(tabs->tabText(1), QString("产品出库分析"));
    QCOMPARE(window->findChild<QLabel *>("LTiShi")->text(), QString("系统提示：共有 5 条产品分析数据，合计：3 页，每页2 条。 "));
    QCOMPARE(page(window.get()), (QStringList{"P1=2", "P3=1"}));
    QStringList bars;
    // The chart carries only the current page, labelled by product name with quantity as value.
    for (const ChartPoint &point : window->chart()->points())
        bars << QString("%1=%2").arg(point.label).arg(point.value);
    QCOMPARE(bars, (QStringList{"奶粉=2", "尿布=1"}));
    QCOMPARE(window->chart()->title(), QString("产品出库分析"));
    QTest::mouseClick(window->findChild<QToolButton *>("BXiaYiYe"), Qt::LeftButton);
    QCOMPARE(page(window.get()), (QStringList{"P2=0", "P4=0"}));
    QCOMPARE(window->chart()->points().at(0).label, QString("O'Brien 奶瓶"));

    // Changing the order needs a relisting; going to the first page gives ascending zeros P2 and
    // P4, then P5 and P3, and finally P1 on the last page.
    window->findChild<QRadioButton *>("ShengXu")->setChecked(true);
    QTest::mouseClick(window->findChild<QToolButton *>("BShouYe"), Qt::LeftButton);
    QCOMPARE(page(window.get()), (QStringList{"P2=0", "P4=0"}));
    QTest::mouseClick(window->findChild<QToolButton *>("BXiaYiYe"), Qt::LeftButton);
    QCOMPARE(page(window.get()), (QStringList{"P5=0", "P3=1"}));
    QTest::mouseClick(window->findChild<QToolButton *>("BWeiYe"), Qt::LeftButton);
    QCOMPARE(page(window.get()), (QStringList{"P1=2"}));

    // The rows-per-page box holds for the next listing only.
    QTest::keyClicks(window->findChild<QLineEdit *>("Edits"), "0");
    QCOMPARE(session().Xing_shu, 20);
    QCOMPARE(page(window.get()), (QStringList{"P1=2"}));
    QCOMPARE(snapshot("YG007"), QStringList{"P9=9.00"});
}

void tst_ProductFlow::permissions_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("listed");
    // Only in-analysis is granted to YG002 below. The refused out-analysis shows the "#002"
    // message without a question, and lists and writes nothing.
    QTest::newRow("granted in analysis") << QByteArray("RuKuFenXi") << QStringList{"是否确定进行产品入库分析"} << 5;
    QTest::newRow("out analysis not granted") << QByteArray("ChuKuFenXi")
                                              << QStringList{TGGShiWu::messageText("#002")} << 0;
}

void tst_ProductFlow::permissions()
{
    QFETCH(QByteArray, button);
    QFETCH(QStringList, messages);
    QFETCH(int, listed);
    // YG002 has no snapshot rows from init, so the snapshot count equals what this run wrote.
    session().CaoZuoYuanID = "YG002";
    m_shop->exec("INSERT INTO YGZL_YuanGongCaoZuoQuanXian_SJB(QX_YuanGongID,QX_CaoZuoMingCheng,QX_QuanXianMingCheng,"
                 "QX_QuanXianID) VALUES(?,?,?,?)",
                 {"YG002", "产品出入分析", "入库分析", "1"});
    auto window = openWindow();
    press(window.get(), button.constData());
    QCOMPARE(m_messages->texts(), messages);
    QCOMPARE(window->list()->rowCount(), listed);
    QCOMPARE(snapshot("YG002").size(), listed);
}

QTEST_MAIN(tst_ProductFlow)
#include "tst_product_flow.moc"
