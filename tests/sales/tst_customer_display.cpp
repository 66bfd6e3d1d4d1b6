/*
 * Tests the customer display window that a sale window opens, driving a sale through the TillShop
 * driver and reading back the display's labels and its line table. Each test resets the session in
 * init, builds a ShopFixture, saves the TillDevices settings with setDisplay, and only then builds
 * the Sale; the display is then looked up among the top-level widgets. customerScreenPlugged
 * reconfigures the offscreen platform's screens, so tests can plug and unplug an 800x600 customer
 * screen at x=1366 beside the 1366x768 till screen. init requires both screens at the start of
 * every test, so any test that unplugs must plug the screen back in before it ends.
 */
#include "app_settings.h"
#include "customer_display.h"
#include "document_grid.h"
#include "sale_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "till_shop.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

#include <qpa/qplatformnativeinterface.h>

using namespace TillShop;
using Sale = TillShop::Driver<THChanPinXiaoShouGuanLi>;

namespace {

// Builds one screen entry in the JSON layout that the offscreen platform's setConfiguration takes.
// y is always 0, DPI is fixed at 96 and the pixel ratio is 1, so screens sit side by side and
// logical geometry equals pixels. For example, "customer" at x=1366, 800 wide and 600 high becomes
// the QRect(1366, 0, 800, 600) that screenUnpluggedHidesIt checks.
QJsonObject screen(const QString &name, int x, int width, int height)
{
    return {{"name", name}, {"x", x}, {"y", 0}, {"width", width}, {"height", height},
            {"logicalDpi", 96}, {"logicalBaseDpi", 96}, {"dpr", 1.0}};
}

// Plugs the customer's screen in or out, as the offscreen platform allows.
void customerScreenPlugged(bool plugged)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    using SetConfiguration = void (*)(const QJsonObject &, QPlatformNativeInterface *);
    // The setter is looked up by name from the platform integration; the cast assumes the
    // signature declared just above.
    const auto set = reinterpret_cast<SetConfiguration>(native->nativeResourceForIntegration("setConfiguration"));
    // QVERIFY in a void helper records the failure and returns from this helper only; the calling
    // test carries on.
    QVERIFY(set);
    // The till screen is always listed first, at x=0. Unplugging sends a list holding only that
    // screen, so the platform drops "customer".
    QJsonArray screens{screen("till", 0, 1366, 768)};
    if (plugged)
        screens << screen("customer", 1366, 800, 600);
    set(QJsonObject{{"windowFrameMargins", false}, {"screens", screens}}, native);
}

// Writes where the display goes and how many seconds the thanks text stays, then saves the
// settings. The default of 10 seconds keeps the thanks on screen for the whole of a test, unless a
// test passes a shorter time as the settlement test does with 1.
void setDisplay(const QString &where, int thanksSeconds = 10)
{
    TillDevices devices;
    devices.display = where;
    devices.thanksSeconds = thanksSeconds;
    devices.save();
}

// Returns the first top-level CustomerDisplay, or null when none exists; the callers below use the
// result without a null check.
CustomerDisplay *display()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *found = qobject_cast<CustomerDisplay *>(window))
            return found;
    }
    return nullptr;
}

QString shown(const char *name)
{
    // Reads the text of the display's child QLabel with that object name.
    return display()->findChild<QLabel *>(name)->text();
}

QTableWidget *lines()
{
    return display()->findChild<QTableWidget *>("LBMingXi");
}

} // namespace

// The customer's screen beside the till, on a second screen of its own.
class tst_CustomerDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void followsScansAndDeletionsRowByRow();
    void settlementShowsTheChangeThenThanks();
    void nextScanEndsTheThanks();
    void screenUnpluggedHidesIt();
    void windowOnOneScreen();

private:
    void sellAt72(Sale &sale, ScriptedMessages &messages);
};

// Every test starts from a fresh Session with the same operator and shop name. Print requests are
// accepted without printing. The two-screen check fails early if an earlier test left the customer
// screen unplugged.
void tst_CustomerDisplay::init()
{
    session() = Session();
    session().CaoZuoYuanID = Operator;
    session().CaoZuoYuan = "李收银";
    session().GS_MingCheng = "青禾母婴生活馆";
    TGGShiWu::setPrintHandler([](const PrintRequest &) { return true; });
    QCOMPARE(QGuiApplication::screens().size(), 2);
}

void tst_CustomerDisplay::followsScansAndDeletionsRowByRow()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    setDisplay("customer");
    Sale sale;
    // With display set to "customer", building the sale window shows the display full screen on
    // that screen, with the welcome text and the shop name from the session.
    QVERIFY(display() && display()->isVisible());
    QCOMPARE(display()->screenName(), "customer");
    QVERIFY(display()->isFullScreen());
    QCOMPARE(shown("LTiShi"), "欢迎光临");
    QCOMPARE(shown("LDianMing"), "青禾母婴生活馆");
    // The spies prove that the display follows the sale row by row. Three scans give three
    // inserts, the deletion gives one remove, and the model is never reset.
    QSignalSpy inserted(lines()->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(lines()->model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(lines()->model(), &QAbstractItemModel::modelReset);
    for (const char *code : {"P30", "P50", "P77"})
        sale.scan(code);
    QTRY_COMPARE(lines()->rowCount(), 3);
    QCOMPARE(lines()->item(2, 0)->text(), "湿巾");
    // 87.00 = 30.00 + 50.00 + 7.00 for P30, P50 and P77. After the P50 row is deleted it becomes
    // 37.00.
    QCOMPARE(shown("LYingFu"), "应付 87.00");
    QCOMPARE(inserted.size(), 3);

    // Row 1 is the P50 line. The Yes answer is queued before "ShanChu" fires because the deletion
    // asks for confirmation.
    sale.grid()->setCurrentCell(1, DocumentGrid::CodeColumn);
    messages.queueAnswer(true);
    sale.window.findChild<QAction *>("ShanChu")->trigger();
    QTRY_COMPARE(lines()->rowCount(), 2);
    QCOMPARE(lines()->item(1, 0)->text(), "湿巾");
    QCOMPARE(removed.size(), 1);
    QCOMPARE(inserted.size(), 3);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(shown("LYingFu"), "应付 37.00");
    // After a deletion, focus returns to the product box.
    QCOMPARE(sale.focusedName(), "EChanXun");
}

// Tendering 100 against a 72.00 sale leaves change of 28.00. The queued Yes answers the settlement
// question.
void tst_CustomerDisplay::sellAt72(Sale &sale, ScriptedMessages &messages)
{
    sale.scan("P72");
    sale.tender()->setText("100");
    messages.queueAnswer(true);
    sale.settle();
}

void tst_CustomerDisplay::settlementShowsTheChangeThenThanks()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    fixture.exec("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_XiaoShouJia,CP_ShuLiang) "
                 "VALUES(?,?,?,?)",
                 {"P72", "婴儿推车挂件", "72", "9"});
    // A one-second thanks lets the 3000 ms QTRY below see the display go back to the welcome text
    // without waiting long.
    setDisplay("customer", 1);
    Sale sale;
    sellAt72(sale, messages);
    QCOMPARE(shown("LFangShi"), "现金结算");
    QCOMPARE(shown("LShiShou"), "实收 100.00");
    QCOMPARE(shown("LZhaoLing"), "找零 28.00");
    QCOMPARE(shown("LTiShi"), "谢谢惠顾，欢迎再次光临");
    // Right after settlement, the sold line stays on the display with the thanks. Once the thanks
    // expires, the lines and the change are cleared.
    QCOMPARE(lines()->rowCount(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(shown("LTiShi"), QString("欢迎光临"), 3000);
    QCOMPARE(lines()->rowCount(), 0);
    QCOMPARE(shown("LZhaoLing"), QString());
    QCOMPARE(sale.focusedName(), "EHuiYuanchaXun");
}

void tst_CustomerDisplay::nextScanEndsTheThanks()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    fixture.exec("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_XiaoShouJia,CP_ShuLiang) "
                 "VALUES(?,?,?,?)",
                 {"P72", "婴儿推车挂件", "72", "9"});
    // With the default 10-second thanks, only the next scan can end it within this test.
    setDisplay("customer");
    Sale sale;
    sellAt72(sale, messages);
    QCOMPARE(shown("LZhaoLing"), "找零 28.00");
    sale.scan("P50");
    QTRY_COMPARE(lines()->item(0, 0)->text(), "尿不湿");
    QCOMPARE(lines()->rowCount(), 1);
    QCOMPARE(shown("LZhaoLing"), QString());
    // The welcome and thanks label is hidden once a new sale is under way.
    QVERIFY(!display()->findChild<QLabel *>("LTiShi")->isVisible());
    QCOMPARE(shown("LYingFu"), "应付 50.00");
}

void tst_CustomerDisplay::screenUnpluggedHidesIt()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    setDisplay("customer");
    Sale sale;
    QVERIFY(display()->isVisible());
    // Unplugging hides the display. Plugging back in shows it again on "customer", at that
    // screen's geometry, and scanning still reaches it.
    customerScreenPlugged(false);
    QTRY_VERIFY(!display()->isVisible());
    customerScreenPlugged(true);
    QTRY_VERIFY(display()->isVisible());
    QCOMPARE(display()->screenName(), "customer");
    QCOMPARE(display()->geometry(), QRect(1366, 0, 800, 600));
    sale.scan("P30");
    QTRY_COMPARE(lines()->rowCount(), 1);
    QCOMPARE(sale.focusedName(), "EChanXun");
}

void tst_CustomerDisplay::windowOnOneScreen()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    // With only the till screen present, WindowDisplay shows the display as an ordinary window
    // rather than full screen, tied to no screen name.
    customerScreenPlugged(false);
    setDisplay(TillDevices::WindowDisplay);
    Sale sale;
    QVERIFY(display()->isVisible());
    QVERIFY(!display()->isFullScreen());
    QCOMPARE(display()->screenName(), QString());
    sale.scan("P30");
    QTRY_COMPARE(lines()->rowCount(), 1);
    QTRY_COMPARE(sale.focusedName(), "EChanXun");
    // The customer screen is plugged back in so that the next test's init finds two screens.
    customerScreenPlugged(true);

    // An empty display setting leaves the display hidden when a new sale window is built.
    setDisplay(QString());
    Sale withoutDisplay;
    QVERIFY(!display()->isVisible());
}

QTEST_MAIN(tst_CustomerDisplay)
#include "tst_customer_display.moc"
