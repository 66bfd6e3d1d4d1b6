/*
 * Drives the till windows against a fake network receipt printer to check that receipts and the
 * cash drawer never hold up a sale, that the drawer pulses only after a committed cash posting,
 * and that each opening lands in the drawer log table. Each test builds a ShopFixture, installs a
 * FakeReceiptPrinter with a TillDevices setup, queues message box answers in ScriptedMessages and
 * drives a window. It then waits for ReceiptPrinter to go idle before comparing ledger snapshots,
 * printer events and log rows. The settings tests go through the options window's till devices
 * page and read the result back with TillDevices::load.
 */
#include "cash_drawer_log_window.h"
#include "cash_window.h"
#include "document_grid.h"
#include "escpos_decoder.h"
#include "fake_receipt_printer.h"
#include "ledger_snapshot.h"
#include "money_literal.h"
#include "password_hash.h"
#include "print_test_support.h"
#include "print_window.h"
#include "printing_module.h"
#include "receipt_notice.h"
#include "receipt_printer.h"
#include "return_window.h"
#include "sale_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "system_options_window.h"
#include "text_formats.h"
#include "till_shop.h"
#include "top_up_window.h"
#include "withdrawal_window.h"

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace LedgerTables;
using namespace TillShop;
using Behaviour = FakeReceiptPrinter::Behaviour;
using Sale = TillShop::Driver<THChanPinXiaoShouGuanLi>;
using Return = TillShop::Driver<THChanPinTuiHuoGuanLi>;

namespace {

// Typed into the member password window by answerPassword, and stored hashed on the member row by
// the drawer tests so a withdrawal gets past its password check.
const QString Password = QStringLiteral("123456");
const QString DrawerLog = QStringLiteral("XSYW_QianXiangJiLu_SJB");

// The till prints its receipts on the fake without asking first.
TillDevices printingWithoutAsking()
{
    TillDevices devices;
    // Left false, the sale first shows the print window modally, as
    // printWindowQueuesARoutedReceipt handles; sellOne has no answer for that window.
    devices.printWithoutAsking = true;
    return devices;
}

// A cash sale of one P30 at the tender the payable.
void sellOne(Sale &sale, ScriptedMessages &messages)
{
    sale.scan("P30");
    // The answer is queued before settle because settle asks "是否确定现金结算" (the only message
    // saleNeverWaitsForThePrinter expects) and takes the next queued answer.
    messages.queueAnswer(true);
    sale.settle();
}

// A drawer on pin 2 behind the fake, receipts printed without asking.
TillDevices withDrawer(TillDevices::Pin pin = TillDevices::Pin::Two)
{
    TillDevices devices = printingWithoutAsking();
    devices.drawer = true;
    // The default pin is what drawerOpensForCashOnly expects as its first printer event, "pulse
    // 2".
    devices.pin = pin;
    return devices;
}

// Looks up a named control and stops the whole run with qFatal instead of returning null, so a
// test never dereferences a missing control.
template<typename T = QLineEdit>
T *child(const QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(name);
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Answers the member password window with the password once it shows.
void answerPassword()
{
    // The password window is modal and blocks the click that opens it, so this is armed before
    // that click and runs inside the modal's event loop. Until the active modal is THMiMaYanZheng
    // it re-arms itself every millisecond, then fills EMiMa and presses SpeedButton1.
    QTimer::singleShot(1, [] {
        QWidget *window = QApplication::activeModalWidget();
        if (!window || window->objectName() != "THMiMaYanZheng") {
            answerPassword();
            return;
        }
        child(*window, "EMiMa")->setText(Password);
        QTest::mouseClick(child<QPushButton>(*window, "SpeedButton1"), Qt::LeftButton);
    });
}

void findMember(const QWidget &window)
{
    // Member comes from the included headers; the search button loads that member into the window.
    child(window, "EHuiYuanchaXun")->setText(Member);
    QTest::mouseClick(child<QPushButton>(window, "BHuiYuanChaXun"), Qt::LeftButton);
}

// Every window that books money at the till, settled once as a cashier does;
// the answer is given to every question asked on the way.
void book(const QString &kind, ScriptedMessages &messages, bool receipt, bool answer = true)
{
    // Three answers cover the confirmations any one kind asks. With answer false the first
    // confirmation is refused, which is how the "answered No" row leaves a sale uncommitted.
    for (int i = 0; i < 3; ++i)
        messages.queueAnswer(answer);
    // "cash sale", "wechat sale" and "account sale" all end in "sale"; a return shares this branch
    // because both drivers offer scan and settle.
    if (kind.endsWith("sale") || kind == "return") {
        const bool sale = kind != "return";
        std::unique_ptr<Sale> selling;
        std::unique_ptr<Return> returning;
        if (sale)
            selling = std::make_unique<Sale>();
        else
            returning = std::make_unique<Return>();
        // Only one of the two drivers exists; the cast gives both arms of the conditional the same
        // QWidget type.
        QWidget &window = sale ? static_cast<QWidget &>(selling->window) : returning->window;
        if (kind == "account sale") {
            // The member is loaded before choosing 账户结算, since account settlement is refused
            // without a member ("请选择会员" in the posting tests).
            selling->findMember(Member);
            selling->choose("账户结算");
        }
        // CDaYin decides whether a receipt is printed, and drawerOpensForCashOnly counts receipts
        // by it; the drawer must open either way.
        child<QCheckBox>(window, "CDaYin")->setChecked(receipt);
        if (sale) {
            selling->scan("P30");
            // A "cash sale" changes no payment and settles with the window's default, which the
            // drawer test expects to pulse as 现金销售.
            if (kind == "wechat sale")
                selling->choose("微信结算");
            selling->settle();
        } else {
            returning->scan("P30");
            returning->settle();
        }
        return;
    }
    if (kind.endsWith("top-up") || kind == "withdrawal") {
        // Both the withdrawal and the top-up window are held as QDialog and destroyed when book
        // returns.
        std::unique_ptr<QDialog> window;
        if (kind == "withdrawal")
            window = std::make_unique<THHuiYuanTiXianGuanLi>();
        else
            window = std::make_unique<THHuiYuanChongZhiGuanLi>();
        window->show();
        findMember(*window);
        child<QCheckBox>(*window, "CDaYin")->setChecked(receipt);
        if (kind == "wechat top-up")
            child<QRadioButton>(*window, "RWeiXin")->click();
        // Both windows book 30; the drawer tests give the member 100, and the "stopped" row lowers
        // it to 20 so this withdrawal no longer fits.
        child(*window, kind == "withdrawal" ? "ETiXianJinE" : "EChongZhiJinE")->setText("30");
        // Armed before the click for the reason given at answerPassword.
        if (kind == "withdrawal")
            answerPassword();
        QTest::mouseClick(child<QPushButton>(*window, "BJieSuan"), Qt::LeftButton);
        return;
    }
    // Every other kind ("income", "expense") goes to the income and expense window, booked under
    // the name 零钱; F1 books it.
    THShouZhiGuanLi window;
    window.show();
    child(window, "MingCheng")->setText("零钱");
    child<QRadioButton>(window, kind == "income" ? "ShouRu" : "ZhiChu")->setChecked(true);
    child<QCheckBox>(window, "CDaYin")->setChecked(receipt);
    child(window, "JinE")->setText("30");
    QTest::keyClick(&window, Qt::Key_F1);
}

} // namespace

// The till and its devices: the receipt printer, the cash drawer behind it
// and the customer display, each faked, none ever holding up a sale.
class tst_TillDevices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void saleNeverWaitsForThePrinter();
    void refusedPrinterKeepsTheSaleAndPrintsAgain();
    void printWindowQueuesARoutedReceipt();
    void drawerOpensForCashOnly_data();
    void drawerOpensForCashOnly();
    void drawerStaysShutWithoutACommit_data();
    void drawerStaysShutWithoutACommit();
    void drawerByHand_data();
    void drawerByHand();
    void unwrittenLog_data();
    void unwrittenLog();
    void settingsPageSavesWhatTheTillReads();
    void settingsPageRefusesAPrinterWithoutAddress();
    void testPage_data();
    void testPage();
    void tryingTheDrawerIsAnOpeningByHand();
};

void tst_TillDevices::initTestCase()
{
    // Registers printing once before the first test; init registers it again for each test.
    registerPrinting();
}

void tst_TillDevices::init()
{
    // A fresh Session, so no operator or state set by an earlier test (unwrittenLog changes the
    // operator ID) carries over.
    session() = Session();
    session().CaoZuoYuanID = Operator;
    session().CaoZuoYuan = "李收银";
    // Clears whatever print handler the previous test left before registerPrinting installs one
    // again.
    TGGShiWu::setPrintHandler({});
    registerPrinting();
}

void tst_TillDevices::cleanup()
{
    // Waits up to 15 s so no receipt or pulse from this test reaches the next test's fake. The
    // notice is then closed so the next test's isVisible check starts from a hidden notice.
    QVERIFY(ReceiptPrinter::instance().waitForIdle(15000));
    ReceiptNotice::instance().findChild<QPushButton *>("BGuanBi")->click();
}

// With the printer holding every byte, the next scan is on the next sale's
// lines before the printer read anything; released, it gets the whole receipt.
void tst_TillDevices::saleNeverWaitsForThePrinter()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    FakeReceiptPrinter printer;
    // Hold keeps every byte unread until release, so the sale below can only go on if printing
    // does not block it.
    printer.set(Behaviour::Hold);
    printer.install(printingWithoutAsking());
    Sale sale;
    sellOne(sale, messages);
    sale.scan("P50");
    // The next sale's first line is P50, so the window was already cleared for a new document.
    QCOMPARE(sale.cell(0, DocumentGrid::CodeColumn), "P50");
    // Zero bytes read proves that the scan happened while the receipt was still waiting on the
    // printer.
    QCOMPARE(printer.bytesRead(), 0);
    printer.release();
    QVERIFY(printer.waitForReceipts(1));
    const SimulatedPrinter::Receipt receipt = printer.receipts().first();
    QVERIFY2(receipt.decoded.ok(), qPrintable(receipt.decoded.error));
    QVERIFY(receipt.cut);
    // The cash confirmation is the only message, so the printer raised no dialog of its own.
    QCOMPARE(messages.texts(), QStringList{"是否确定现金结算"});
}

void tst_TillDevices::refusedPrinterKeepsTheSaleAndPrintsAgain()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    FakeReceiptPrinter printer;
    // Refuse turns away the connection, so both the receipt and the drawer pulse behind it fail.
    printer.set(Behaviour::Refuse);
    printer.install(withDrawer());
    // The spy keeps each finished outcome, so the bytes of the failed job can be compared with the
    // reprint later.
    QSignalSpy finished(&ReceiptPrinter::instance(), &ReceiptPrinter::finished);
    Sale sale;
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    sellOne(sale, messages);
    QVERIFY(ReceiptPrinter::instance().waitForIdle(5000));
    // Exactly one new document: the posting is kept even though nothing was printed.
    QCOMPARE(LedgerChange(before, LedgerSnapshot::take(fixture.shop())).rows.value(Documents), 1);
    // The fresh fixture holds only this sale's document, so the single row gives its number.
    const QString number = fixture.value("SELECT BD_DanHao FROM XSYW_KuCunBianDing_SJB").toString();
    ReceiptNotice &notice = ReceiptNotice::instance();
    QVERIFY(notice.isVisible());
    const QString reason = QStringLiteral("无法连接打印机 127.0.0.1:%1").arg(printer.port());
    // One notice line for the receipt, naming the saved document, and one for the drawer, both
    // carrying the connection error that includes the fake's port.
    QCOMPARE(notice.lines(), (QStringList{QStringLiteral("小票未打印：%1 · 产品销售单 %2 已保存").arg(reason, number),
                                          QStringLiteral("钱箱未打开：") + reason}));
    // The drawer log still gets its row, recording the failed send.
    QCOMPARE(fixture.value("SELECT QJ_JieGuo FROM XSYW_QianXiangJiLu_SJB").toString(),
             QStringLiteral("发送失败：") + reason);
    // The notice must not take focus, so the cashier's next scan lands in the sale window, as the
    // scan below checks.
    QVERIFY2(!notice.isActiveWindow() && sale.window.isAncestorOf(QApplication::focusWidget()),
             "the notice takes no focus");
    sale.scan("P50");
    QCOMPARE(sale.cell(0, DocumentGrid::CodeColumn), "P50");

    // The last finished outcome carries the bytes that could not be sent; the reprint must send
    // exactly those, not a newly rendered receipt.
    const QByteArray failedBytes = finished.last().first().value<ReceiptPrinter::Outcome>().bytes;
    printer.set(Behaviour::Ready);
    // BChongDa prints again once the printer is Ready; the notice then hides.
    notice.findChild<QPushButton *>("BChongDa")->click();
    QVERIFY(printer.waitForReceipts(1));
    QCOMPARE(printer.receipts().first().bytes, failedBytes);
    QVERIFY(!notice.isVisible());
    // Still one document: printing again does not post the sale again.
    QCOMPARE(LedgerChange(before, LedgerSnapshot::take(fixture.shop())).rows.value(Documents), 1);
}

// Asked first: the print window's F3 queues the receipt and closes at once.
void tst_TillDevices::printWindowQueuesARoutedReceipt()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    FakeReceiptPrinter printer;
    // Default devices: printWithoutAsking stays false, so the sale shows the print window modally.
    printer.install();
    Sale sale;
    bool asked = false;
    // whenModal answers that window with F3, which queues the receipt and closes it; asked proves
    // the window appeared at all.
    PrintTest::whenModal<THXiTongDaYin>([&](THXiTongDaYin *window) {
        asked = true;
        QTest::keyClick(window, Qt::Key_F3);
    });
    sellOne(sale, messages);
    QVERIFY(asked);
    QVERIFY(printer.waitForReceipts(1));
    QVERIFY(printer.receipts().first().decoded.ok());
    // With the mode left alone the receipt arrives as raster image commands.
    QCOMPARE(printer.receipts().first().decoded.count(EscPosDecoder::Command::Kind::Raster) > 0, true);
}

void tst_TillDevices::drawerOpensForCashOnly_data()
{
    QTest::addColumn<QString>("kind");
    // Also the expected QJ_YuanYin of the log row.
    QTest::addColumn<QString>("reason");   // empty: the drawer stays shut
    QTest::addColumn<bool>("receipt");
    // A cash sale pulses even with no receipt; expense is likewise booked without one.
    QTest::newRow("cash sale") << "cash sale" << "现金销售" << true;
    QTest::newRow("cash sale, no receipt") << "cash sale" << "现金销售" << false;
    QTest::newRow("wechat sale") << "wechat sale" << QString() << true;
    QTest::newRow("account sale") << "account sale" << QString() << true;
    QTest::newRow("return") << "return" << "现金退货" << true;
    QTest::newRow("cash top-up") << "cash top-up" << "会员现金充值" << true;
    QTest::newRow("wechat top-up") << "wechat top-up" << QString() << true;
    QTest::newRow("withdrawal") << "withdrawal" << "会员提现" << true;
    QTest::newRow("income") << "income" << "现金收入" << true;
    QTest::newRow("expense") << "expense" << "现金支出" << false;
}

// Cash in or out opens the drawer after the commit, before the receipt,
// whether or not a receipt is wanted; other kinds never do. At the pulse a
// second connection already finds the posting whole.
void tst_TillDevices::drawerOpensForCashOnly()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QFETCH(bool, receipt);
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    // A balance of 100, the known password and an expiry 30 days ahead let account sales, top-ups
    // and withdrawals all pass their member checks.
    fixture.exec("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianYuCun=100, KH_MiMa=?, KH_YouXiaoQiXian=?",
                 {PasswordHash::hash(Password), QDate::currentDate().addDays(30).toString("yyyy-MM-dd")});
    FakeReceiptPrinter printer;
    printer.install(withDrawer());
    std::optional<LedgerSnapshot> atPulse;
    // At the moment of the pulse a second connection snapshots the ledger; if the posting were not
    // yet committed, this snapshot would differ from the one taken after.
    printer.onPulse([&] {
        QVERIFY(openShopConnection("at-pulse", fixture.settings()));
        atPulse = LedgerSnapshot::take(QSqlDatabase::database("at-pulse"));
        closeConnection("at-pulse");
    });
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    book(kind, messages, receipt);
    QVERIFY(ReceiptPrinter::instance().waitForIdle(10000));
    const LedgerSnapshot after = LedgerSnapshot::take(fixture.shop());
    // One operation log row proves the kind was committed; the shown messages explain a failure.
    QVERIFY2(LedgerChange(before, after).rows.value(OperationLog) == 1, qPrintable(messages.texts().join('|')));

    const bool pulses = !reason.isEmpty();
    // Only kinds with a reason pulse and get a log row; receipts follow the CDaYin choice alone.
    QCOMPARE(printer.pulses().size(), pulses ? 1 : 0);
    QCOMPARE(printer.receipts().size(), receipt ? 1 : 0);
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM XSYW_QianXiangJiLu_SJB").toInt(), pulses ? 1 : 0);
    if (!pulses)
        return;
    // The pulse is the first thing the printer sees, before any receipt bytes.
    QCOMPARE(printer.events().first(), "pulse 2");
    QVERIFY2(atPulse && *atPulse == after, "the posting was committed before the pulse");
    const QSqlRecord row = fixture.record("SELECT * FROM XSYW_QianXiangJiLu_SJB");
    QCOMPARE(row.value("QJ_FangShi").toString(), "自动");
    QCOMPARE(row.value("QJ_YuanYin").toString(), reason);
    QCOMPARE(row.value("QJ_YuanGongID").toString(), Operator);
    QCOMPARE(row.value("QJ_JieGuo").toString(), "已发送");
    // An automatic opening carries the number of the document that caused it.
    QVERIFY(!row.value("QJ_DanHao").toString().isEmpty());
    QCOMPARE(row.value("QJ_RiQi").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
    // withDrawer leaves the pulse length alone, so this checks the pulse length of 100 ms that
    // TillDevices starts with.
    QCOMPARE(printer.pulses().first().onMilliseconds, 100);
}

void tst_TillDevices::drawerStaysShutWithoutACommit_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("how");
    // "no" answers the confirmation with No; "stopped" lets the posting refuse; "failed" breaks
    // the database under it.
    QTest::newRow("answered No") << "cash sale" << "no";
    QTest::newRow("stopped: withdrawal over the balance") << "withdrawal" << "stopped";
    QTest::newRow("failed") << "cash sale" << "failed";
}

void tst_TillDevices::drawerStaysShutWithoutACommit()
{
    QFETCH(QString, kind);
    QFETCH(QString, how);
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    fixture.exec("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianYuCun=100, KH_MiMa=?, KH_YouXiaoQiXian=?",
                 {PasswordHash::hash(Password), QDate::currentDate().addDays(30).toString("yyyy-MM-dd")});
    FakeReceiptPrinter printer;
    printer.install(withDrawer());
    // Just before the confirmation is answered, the balance drops to 20, so the withdrawal of 30
    // is refused when it is posted rather than when it was typed.
    if (how == "stopped")
        messages.beforeNextAnswer([&] { fixture.exec("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianYuCun=20"); });
    // Not const: the "stopped" case patches it below for the balance change the test made itself.
    LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    if (how == "failed")
        fixture.exec("ALTER TABLE YGZL_YuanGongCaoZuoJiLu_SJB RENAME TO CaoZuoJiLu_away");
    book(kind, messages, true, how != "no");
    if (how == "failed")
        fixture.exec("ALTER TABLE CaoZuoJiLu_away RENAME TO YGZL_YuanGongCaoZuoJiLu_SJB");
    if (how == "stopped")
        before.memberBalance[Member] = 20_yuan;
    QVERIFY(ReceiptPrinter::instance().waitForIdle(10000));
    // The whole ledger is unchanged, so nothing of a refused or failed posting stays behind.
    QVERIFY2(LedgerSnapshot::take(fixture.shop()) == before,
             qPrintable(LedgerChange(before, LedgerSnapshot::take(fixture.shop())).describe()));
    QCOMPARE(printer.pulses().size(), 0);
    QCOMPARE(printer.receipts().size(), 0);
    // With no commit there is no pulse, no receipt and no log row.
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM XSYW_QianXiangJiLu_SJB").toInt(), 0);
}

void tst_TillDevices::drawerByHand_data()
{
    QTest::addColumn<bool>("permitted");
    QTest::addColumn<bool>("drawer");
    // Queued as the answer to the reason prompt; a blank reason counts as empty.
    QTest::addColumn<QString>("typed");   // "-": the input box cancelled
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("pin");         // 0: no pulse
    QTest::newRow("no permission") << false << true << "兑换零钱" << "您没有当前权限，请与管理员联系" << 0;
    QTest::newRow("no drawer") << true << false << "兑换零钱" << "本机未设置钱箱" << 0;
    QTest::newRow("empty reason") << true << true << "  " << "打开钱箱的原因不能为空" << 0;
    QTest::newRow("cancelled") << true << true << "-" << QString() << 0;
    QTest::newRow("兑换零钱 on pin 5") << true << true << "兑换零钱" << QString() << 5;
}

// F8 on either till; "只看无单打开" of the log then counts the opening.
void tst_TillDevices::drawerByHand()
{
    QFETCH(bool, permitted);
    QFETCH(bool, drawer);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(int, pin);
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    // Grants the operator 打开钱箱 under 产品销售管理; without it F8 answers with the permission message.
    if (permitted)
        fixture.exec("INSERT INTO YGZL_YuanGongCaoZuoQuanXian_SJB(QX_YuanGongID,QX_CaoZuoMingCheng,QX_QuanXianMingCheng,"
                     "QX_QuanXianID) VALUES(?,?,?,?)",
                     {Operator, "产品销售管理", "打开钱箱", "1"});
    FakeReceiptPrinter printer;
    TillDevices devices = withDrawer(TillDevices::Pin::Five);
    // Pin five for every row, with the drawer turned off for "no drawer".
    devices.drawer = drawer;
    printer.install(devices);
    // No queued input leaves the reason prompt cancelled.
    if (typed != "-")
        messages.queueInput(typed);
    {
        // Scoped so the return window is gone before the test waits for the printer.
        Return till;
        till.search()->setFocus();
        QTest::keyClick(till.search(), Qt::Key_F8);
        // After F8 the focus is back on the search field, so scanning goes on.
        QCOMPARE(till.focusedName(), "EChanXun");
    }
    QVERIFY(ReceiptPrinter::instance().waitForIdle(10000));
    const QStringList shown = messages.texts();
    // When a message is expected it must be the last one shown; otherwise this compares the last
    // text with itself and the check below applies instead.
    QCOMPARE(shown.value(shown.size() - 1), message.isEmpty() ? shown.value(shown.size() - 1) : message);
    if (message.isEmpty())
        QVERIFY2(shown.isEmpty() || shown.last() == "请输入打开钱箱的原因", qPrintable(shown.join('|')));
    QCOMPARE(printer.pulses().size(), pin ? 1 : 0);
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM XSYW_QianXiangJiLu_SJB").toInt(), pin ? 1 : 0);
    if (!pin)
        return;
    QCOMPARE(printer.pulses().first().pin, pin);
    const QSqlRecord row = fixture.record("SELECT * FROM XSYW_QianXiangJiLu_SJB");
    QCOMPARE(row.value("QJ_FangShi").toString(), "手动");
    QCOMPARE(row.value("QJ_YuanYin").toString(), "兑换零钱");
    // An opening by hand belongs to no document, so its number is empty.
    QCOMPARE(row.value("QJ_DanHao").toString(), QString());

    // Adds one automatic opening with a document, so the log holds one opening with a document and
    // one without.
    fixture.exec("INSERT INTO XSYW_QianXiangJiLu_SJB(QJ_ShiJian,QJ_RiQi,QJ_YuanGongID,QJ_ShouYinTai,QJ_FangShi,"
                 "QJ_YuanYin,QJ_DanHao,QJ_JieGuo) VALUES(?,?,?,?,?,?,?,?)",
                 {TextFormats::now(), TextFormats::today(), Operator, "一号台", "自动", "现金销售", "XS1", "已发送"});
    CashDrawerLogWindow log;
    log.show();
    log.loadNow();
    // Unfiltered, the summary counts both openings and the one without a document.
    QCOMPARE(child<QLabel>(log, "LTiShi")->text(), "系统提示：共打开钱箱 2 次，其中无单打开 1 次");
    // CWuDan narrows the list to openings without a document, leaving the hand opening alone.
    child<QCheckBox>(log, "CWuDan")->setChecked(true);
    QTest::mouseClick(child<QPushButton>(log, "BChaXun"), Qt::LeftButton);
    QCOMPARE(child<QTableWidget>(log, "ListView1")->rowCount(), 1);
    QCOMPARE(child<QLabel>(log, "LTiShi")->text(), "系统提示：共打开钱箱 1 次，其中无单打开 1 次");
}

void tst_TillDevices::unwrittenLog_data()
{
    QTest::addColumn<bool>("automatic");
    QTest::newRow("after a cash sale: the drawer opens") << true;
    QTest::newRow("by hand: it stays shut") << false;
}

// The log cannot be written: the cash of a committed sale must go in, so its
// drawer opens and the notice says the row is missing; an opening by hand
// does not happen without its row.
void tst_TillDevices::unwrittenLog()
{
    QFETCH(bool, automatic);
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    session().CaoZuoYuanID = "YG001";
    FakeReceiptPrinter printer;
    TillDevices devices = withDrawer();
    // The sale below unchecks CDaYin, so no receipt is wanted and nothing is printed.
    devices.printWithoutAsking = false;
    printer.install(devices);
    // With the log table renamed, writing the drawer row fails.
    fixture.exec("ALTER TABLE XSYW_QianXiangJiLu_SJB RENAME TO QianXiangJiLu_away");
    {
        Sale sale;
        child<QCheckBox>(sale.window, "CDaYin")->setChecked(false);
        if (automatic) {
            sellOne(sale, messages);
        } else {
            messages.queueInput("兑换零钱");
            QTest::keyClick(sale.search(), Qt::Key_F8);
        }
    }
    QVERIFY(ReceiptPrinter::instance().waitForIdle(10000));
    // Renamed back so the row count below can read the table.
    fixture.exec("ALTER TABLE QianXiangJiLu_away RENAME TO XSYW_QianXiangJiLu_SJB");
    QCOMPARE(printer.pulses().size(), automatic ? 1 : 0);
    // The automatic case reports through the receipt notice, the hand case through a message box.
    const QString missing = automatic ? ReceiptNotice::instance().lines().value(0) : messages.lastText();
    QVERIFY2(missing.startsWith(automatic ? "钱箱已打开，但钱箱记录未写入：" : "钱箱记录未写入，钱箱未打开："),
             qPrintable(missing));
    // No row in either case: the failed write left nothing behind.
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM XSYW_QianXiangJiLu_SJB").toInt(), 0);
}

namespace {

// "系统基本配置" on its page "收银设备".
struct OptionsWindow
{
    THXiTongJiBenPeiZhi window;

    // Shows the window and turns to TillDevicesPage so its controls are the ones being set.
    OptionsWindow()
    {
        window.show();
        auto *pages = window.findChild<QTabWidget *>("PageControl1");
        pages->setCurrentWidget(window.findChild<QWidget *>("TillDevicesPage"));
    }
    template<typename T = QLineEdit>
    T *control(const char *name) const { return child<T>(window, name); }
    // If caption is not in the box, findText gives -1 and setCurrentIndex(-1) leaves no item
    // selected.
    void choose(const char *name, const QString &caption) const
    {
        auto *box = control<QComboBox>(name);
        box->setCurrentIndex(box->findText(caption));
    }
    void press(const char *name) const { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }
    // Points the page at a network printer on this machine; the tests pass the fake's port.
    void network(quint16 port) const
    {
        choose("CBLianJie", "网络打印机");
        control("EDiZhi")->setText("127.0.0.1");
        control<QSpinBox>("EDuanKou")->setValue(port);
    }
};

} // namespace

void tst_TillDevices::settingsPageSavesWhatTheTillReads()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    {
        OptionsWindow options;
        options.network(9101);
        options.choose("CBZhiKuan", "58毫米（每行32字）");
        options.choose("CBFangShi", "文字（更快，需打印机带GB18030字库）");
        options.control<QCheckBox>("CQieZhi")->setChecked(false);
        options.control<QCheckBox>("CQuanBu")->setChecked(false);
        auto *templates = options.control<QListWidget>("LBDanJu");
        // The list holds no separate 58 mm template of 产品销售单 to tick.
        QVERIFY(!templates->findItems("产品销售单-58", Qt::MatchExactly).size());
        // Only 产品销售单 is ticked, so that is the only template routed to the till printer.
        templates->findItems("产品销售单", Qt::MatchExactly).first()->setCheckState(Qt::Checked);
        options.control<QCheckBox>("CZhiJieDaYin")->setChecked(true);
        options.control<QCheckBox>("CQianXiang")->setChecked(true);
        options.control<QRadioButton>("RYinJiao5")->setChecked(true);
        options.control<QSpinBox>("EMaiChong")->setValue(150);
        options.choose("CBKeXian", "窗口（单屏试用）");
        options.control<QSpinBox>("EZhiXie")->setValue(5);
        options.control("EShouYinTai")->setText("一号台");
        // Answers the confirmation that saving asks.
        messages.queueAnswer(true);
        options.press("SpeedButton1");
    }
    QCOMPARE(messages.lastText(), "系统配置成功，从启后自动生效");
    const TillDevices saved = TillDevices::load();
    // A network printer is named by address and port.
    QCOMPARE(saved.printerName(), "127.0.0.1:9101");
    QCOMPARE(saved.paper().columns, 32);
    QCOMPARE(saved.mode, TillDevices::Mode::Text);
    QVERIFY(!saved.cut);
    // Routing follows the ticked templates: 收支单 was not ticked.
    QVERIFY(saved.routes("产品销售单") && !saved.routes("收支单"));
    QVERIFY(saved.printWithoutAsking);
    QVERIFY(saved.drawerSet());
    QCOMPARE(saved.pin, TillDevices::Pin::Five);
    QCOMPARE(saved.pulseMilliseconds, 150);
    QCOMPARE(saved.display, TillDevices::WindowDisplay);
    QCOMPARE(saved.thanksSeconds, 5);
    QCOMPARE(AppSettings::tillName(), "一号台");

    // A second window must show the saved values again, not its defaults.
    OptionsWindow again;
    QCOMPARE(again.control<QComboBox>("CBLianJie")->currentText(), "网络打印机");
    QCOMPARE(again.control<QSpinBox>("EDuanKou")->value(), 9101);
    QCOMPARE(again.control<QComboBox>("CBZhiKuan")->currentText(), "58毫米（每行32字）");
    QCOMPARE(again.control<QListWidget>("LBDanJu")->findItems("产品销售单", Qt::MatchExactly).first()->checkState(),
             Qt::Checked);
    QCOMPARE(again.control("EShouYinTai")->text(), "一号台");
}

void tst_TillDevices::settingsPageRefusesAPrinterWithoutAddress()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    OptionsWindow options;
    options.choose("CBLianJie", "网络打印机");
    // Saving with a network printer but no address is refused with one message.
    options.press("SpeedButton1");
    QCOMPARE(messages.texts(), QStringList{"请输入打印机的地址"});
    // Nothing was saved, so the till still has no printer connection.
    QCOMPARE(TillDevices::load().connection, TillDevices::Connection::None);
}

void tst_TillDevices::testPage_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("columns");
    // A paper of 32 columns matches a fake 384 dots wide, one of 42 columns a fake 512 dots wide.
    QTest::newRow("58 raster") << "58毫米（每行32字）" << "图像（适用于所有打印机）" << 32;
    QTest::newRow("80-42 text") << "80毫米（每行42字）" << "文字（更快，需打印机带GB18030字库）" << 42;
}

// The page's settings as shown, before saving: the ruler counts the paper's
// columns, the QR code reads back.
void tst_TillDevices::testPage()
{
    QFETCH(QString, paper);
    QFETCH(QString, mode);
    QFETCH(int, columns);
    ScriptedMessages messages;
    ShopFixture fixture;
    // The fake's width in dots follows the paper under test.
    FakeReceiptPrinter printer(columns == 32 ? 384 : 512);
    OptionsWindow options;
    // The page is never saved: the test page uses the settings as shown, and load still finds no
    // connection.
    options.network(printer.port());
    options.choose("CBZhiKuan", paper);
    options.choose("CBFangShi", mode);
    options.press("BCeShiYe");
    QVERIFY(printer.waitForReceipts(1));
    const SimulatedPrinter::Receipt receipt = printer.receipts().first();
    QVERIFY2(receipt.decoded.ok(), qPrintable(receipt.decoded.error));
    QCOMPARE(receipt.page.width(), columns == 32 ? 384 : 512);
    QCOMPARE(TillDevices::load().connection, TillDevices::Connection::None);
    if (columns == 42) {
        // In text mode the page carries a ruler of one digit per column (42 here) and its title.
        const QStringList rows = EscPosDecoder::textRows(receipt.decoded.commands);
        QVERIFY(rows.contains("123456789012345678901234567890123456789012"));
        QVERIFY(std::any_of(rows.begin(), rows.end(), [](const QString &row) { return row.contains("打印测试页"); }));
        return;
    }
    // In raster mode the page image is saved and its QR code read back with zbarimg; without the
    // tool the test is skipped.
    const QString png = QDir(QDir::tempPath()).filePath("qhclient-test-page.png");
    QVERIFY(receipt.page.save(png));
    if (!PrintTest::toolsAvailable())
        QSKIP("zbarimg is missing");
    QCOMPARE(PrintTest::decodeQrCodes(png), QStringList{"QHClient 小票打印测试"});
}

void tst_TillDevices::tryingTheDrawerIsAnOpeningByHand()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    FakeReceiptPrinter printer;
    OptionsWindow options;
    // No drawer is set yet, so trying the drawer only shows the message.
    options.press("BShiKai");
    QCOMPARE(messages.texts(), QStringList{"本机未设置钱箱"});
    // Unsaved settings again: a drawer on pin 5 behind the fake printer.
    options.network(printer.port());
    options.control<QCheckBox>("CQianXiang")->setChecked(true);
    options.control<QRadioButton>("RYinJiao5")->setChecked(true);
    options.press("BShiKai");
    QVERIFY(printer.waitForPulses(1));
    QCOMPARE(printer.pulses().first().pin, 5);
    // The log row is written after the send, so wait for the printer to go idle before reading it.
    QVERIFY(ReceiptPrinter::instance().waitForIdle(5000));
    const QSqlRecord row = fixture.record("SELECT * FROM XSYW_QianXiangJiLu_SJB");
    QCOMPARE(row.value("QJ_FangShi").toString(), "手动");
    // A trial opening is logged as an opening by hand with its own reason.
    QCOMPARE(row.value("QJ_YuanYin").toString(), "试开钱箱");
    QCOMPARE(row.value("QJ_JieGuo").toString(), "已发送");
}

QTEST_MAIN(tst_TillDevices)
#include "tst_till_devices.moc"
