/*
 * Drives the sale window through TillShop::Driver against a fresh ShopFixture in every test, and
 * checks both what the window shows and what settling writes to the shop database. Message boxes
 * are answered in order from ScriptedMessages, and the print step runs through whatever
 * TGGShiWu::setPrintHandler last installed. A LedgerSnapshot taken just before settling, compared
 * with one taken after, gives a LedgerChange holding only that settlement's effects. SQL run on
 * the fixture between steps changes members, tables or documents behind the window, so the tests
 * can check refusals and re-entry as well as the normal path.
 */
#include "document_grid.h"
#include "ledger_snapshot.h"
#include "money_literal.h"
#include "print_test_support.h"
#include "print_window.h"
#include "printing_module.h"
#include "sale_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "till_shop.h"
#include "text_formats.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

using namespace LedgerTables;

namespace {

using namespace TillShop;
using Window = TillShop::Driver<THChanPinXiaoShouGuanLi>;

// Gives the day before today as yyyy-MM-dd text, which the data rows splice into UPDATE statements
// so that a member's expiry lies one day in the past.
QString yesterday()
{
    return QDate::currentDate().addDays(-1).toString("yyyy-MM-dd");
}

} // namespace

// Each private slot is one Qt Test case; a slot ending in _data supplies the rows that QFETCH
// reads in the slot of the same name.
class tst_SaleWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void scannedCodesAddLinesOfOne();
    void memberPricesCountOnlyForLaterLines();
    void settleByEachKind_data();
    void settleByEachKind();
    void refusedAccountSaleKeepsTheLines();
    void lineEntry_data();
    void lineEntry();
    void linesPastFiftyAreKept();
    void removeTakesExactlyTheCurrentLine();
    void refusedSettlementKeepsEverything_data();
    void refusedSettlementKeepsEverything();
    void accountSaleOnTheLastDayOfItsExpiry();
    void settlesOnceWhateverArrivesMeanwhile();
    void failedPrintKeepsTheSaleBookedOnce();
    void takenNumberMovesToTheNextFree();
    void focusFollowsTheCashier();
    void receiptOnPaper_data();
    void receiptOnPaper();
    void wholeSaleByKeys_data();
    void wholeSaleByKeys();
    void tabGoesRoundTheCashiersStops_data();
    void tabGoesRoundTheCashiersStops();
    void linesAreReachedByDownNotTab();
    void tenderFollowsThePayableUntilTyped();
    void cashTenderMustCoverThePayable_data();
    void cashTenderMustCoverThePayable();
    void accountRefusalComesBeforeTheQuestion_data();
    void accountRefusalComesBeforeTheQuestion();
    void dockedAt1366EverythingShows();
};

// Qt Test runs this before every test function, so no member, line or handler carries over from
// the last test. The print handler accepts every request and prints nothing; tests that count or
// fail prints install their own.
void tst_SaleWindow::init()
{
    session() = Session();
    session().CaoZuoYuanID = Operator;
    session().CaoZuoYuan = "李收银";
    TGGShiWu::setPrintHandler([](const PrintRequest &) { return true; });
}

// Scanning P30 twice gives two lines of one unit, not one line of two. An unknown code adds
// nothing and leaves its text selected for retyping, and a name with a single hit adds that
// product.
void tst_SaleWindow::scannedCodesAddLinesOfOne()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    Window w;
    w.scan("P30");
    w.scan("P30");
    QCOMPARE(w.cell(0, DocumentGrid::CodeColumn), "P30");
    QCOMPARE(w.cell(1, DocumentGrid::CodeColumn), "P30");
    QCOMPARE(w.cell(1, DocumentGrid::QuantityColumn), "1");
    QCOMPARE(w.cell(1, DocumentGrid::PriceColumn), "30.00");
    // After a successful scan the search box is emptied, ready for the next code.
    QVERIFY(w.search()->text().isEmpty());
    w.scan("NOPE");
    QCOMPARE(w.cell(2, DocumentGrid::CodeColumn), QString());
    QCOMPARE(w.search()->selectedText(), "NOPE");
    w.scan("巾");
    QCOMPARE(w.cell(2, DocumentGrid::CodeColumn), "P77");
    // No member has been found, so P77 carries no discount.
    QCOMPARE(w.cell(2, DocumentGrid::DescriptionColumn), "0.00");
    // The total is 30.00 + 30.00 + 7.00, the last being P77's price.
    QCOMPARE(w.label("LHeJiJinE"), "67.00");
    // The joined text is empty, so no message box was shown, not even for NOPE.
    QCOMPARE(messages.texts().join("|"), QString());
}

// The member is found after the first line, so only later lines get member prices: the total is 30
// + 50 + 7 = 87.00. The 5.00 discount comes from P50 alone, P30 keeping its full price. That
// leaves 82.00 payable, and points equal the payable as a whole number.
void tst_SaleWindow::memberPricesCountOnlyForLaterLines()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    Window w;
    w.scan("P30");
    w.findMember("13800000000");
    w.scan("P50");
    w.scan("P77");
    QCOMPARE(w.label("LHeJiJinE"), "87.00");
    QCOMPARE(w.label("LSheKouJinE"), "5.00");
    QCOMPARE(w.label("LYingfuJine"), "82.00");
    // The payable in words is compared with ConvertMoney's own output for 82 rather than with
    // fixed text.
    QCOMPARE(w.label("LYingFu"), ConvertMoney(82_yuan));
    QCOMPARE(w.label("LChanShengJiFen"), "82");
    w.window.findChild<QLineEdit *>("EShiFuJinE")->setText("100");
    // A tender of 100 against 82.00 payable leaves 18.00 change.
    QCOMPARE(w.label("LZhaoLing"), "18.00元");
}

void tst_SaleWindow::settleByEachKind_data()
{
    // kind is the settlement radio's text; account is the company account that should receive the
    // payable, empty where none is checked; member says whether a member is found first.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("member");
    QTest::newRow("cash") << "现金结算" << "" << false;
    QTest::newRow("cash, member") << "现金结算" << "" << true;
    QTest::newRow("wechat") << "微信结算" << "微信" << false;
    QTest::newRow("alipay, member") << "支付宝结算" << "支付宝" << true;
    QTest::newRow("bank card") << "银联结算" << "银联" << false;
    QTest::newRow("account") << "账户结算" << "" << true;
}

// Two P30 lines are sold under each settlement kind. A member pays 27.00 for each P30, giving
// 54.00 payable against 60.00 without one.
void tst_SaleWindow::settleByEachKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, account);
    QFETCH(bool, member);
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    Window w;
    if (member)
        w.findMember(Member);
    w.scan("P30");
    w.scan("P30");
    w.window.findChild<QLineEdit *>("EShiFuJinE")->setText("500");
    w.choose(kind);
    int prints = 0;
    QString printed;
    // The call to settle from inside the print lands while the first settlement is still running,
    // and must add nothing.
    TGGShiWu::setPrintHandler([&](const PrintRequest &request) {
        ++prints;
        printed = request.MoBan;
        w.settle();   // arriving during the print prompt: nothing
        return true;
    });
    const Money payable = member ? 54_yuan : 60_yuan;
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    // The confirmation question is answered yes.
    messages.queueAnswer(true);
    w.settle();

    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    QCOMPARE(prints, 1);
    QCOMPARE(printed, "产品销售单");
    // Stock changes are keyed by product code: the two lines take two units of P30.
    QCOMPARE(change.stock, (QMap<QString, Money>{{"P30", -2_yuan}}));
    const bool onAccount = kind == "账户结算";
    // There is one document row and one statistics row per line. Journal rows and money held
    // appear only when the kind is not account, because an account sale is paid from the member's
    // balance.
    QCOMPARE(change.rows.value(Documents), 1);
    QCOMPARE(change.rows.value(Statistics), 2);
    QCOMPARE(change.rows.value(CompanyJournal), onAccount ? 0 : 1);
    QCOMPARE(change.moneyHeld, onAccount ? 0_yuan : payable);
    // Only the channel kinds name a company account, so this check is skipped for cash and
    // account.
    if (!account.isEmpty())
        QCOMPARE(change.companyAccount, (QMap<QString, Money>{{account, payable}}));
    // A member earns points equal to the payable; without a member no points move.
    const QMap<QString, Money> points = member ? QMap<QString, Money>{{Member, payable}} : QMap<QString, Money>{};
    QCOMPARE(change.memberPoints, points);
    // After success the lines and total are cleared, and the caption shows a fresh number
    // beginning XS.
    QCOMPARE(w.label("LHeJiJinE"), "0.00");
    QCOMPARE(w.cell(0, DocumentGrid::CodeColumn), QString());
    QVERIFY(w.window.windowTitle().startsWith("销售单-XS"));
}

void tst_SaleWindow::refusedAccountSaleKeepsTheLines()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    Window w;
    w.findMember(Member);
    w.scan("P30");
    w.scan("P50");
    w.scan("P30");
    QCOMPARE(w.label("LYingfuJine"), "99.00");
    // This UPDATE has no WHERE, so every member row gets the balance, including the member shown.
    fixture.exec("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianYuCun=98.99");
    w.choose("账户结算");
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    messages.queueAnswer(true);
    w.settle();

    QCOMPARE(messages.texts().last(), "当前会员余额不足");
    QCOMPARE(LedgerSnapshot::take(fixture.shop()), before);
    QCOMPARE(w.cell(2, DocumentGrid::CodeColumn), "P30");
}

void tst_SaleWindow::lineEntry_data()
{
    // onlyOneProduct deletes every product but P30; scans are entered in order; lines are the
    // codes expected in the grid; listed is the row count of ListView1.
    QTest::addColumn<bool>("onlyOneProduct");
    QTest::addColumn<QStringList>("scans");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("listed");
    QTest::newRow("exact code twice") << false << QStringList{"P30", "P30"} << QStringList{"P30", "P30"} << 3;
    QTest::newRow("unknown code") << false << QStringList{"NOPE"} << QStringList{} << 0;
    QTest::newRow("name with one hit") << false << QStringList{"巾"} << QStringList{"P77"} << 1;
    QTest::newRow("short code with one hit") << false << QStringList{"nbs"} << QStringList{"P50"} << 1;
    QTest::newRow("text with several hits") << false << QStringList{"P"} << QStringList{} << 3;
    // A quote typed after the name is part of the search text, and P30 must still be the single
    // hit.
    QTest::newRow("apostrophe") << false << QStringList{"奶'"} << QStringList{"P30"} << 1;
    // With only P30 left, two empty Enters list that one product but add no line.
    QTest::newRow("empty Enter, one product") << true << QStringList{"", ""} << QStringList{} << 1;
}

// Enter in the search box: an exact code or a single hit adds a line of one
// unit, anything else only lists; none of it opens a dialog.
void tst_SaleWindow::lineEntry()
{
    QFETCH(bool, onlyOneProduct);
    QFETCH(QStringList, scans);
    QFETCH(QStringList, lines);
    QFETCH(int, listed);
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    if (onlyOneProduct)
        fixture.exec("DELETE FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB WHERE CP_BianHao<>'P30'");
    Window w;
    for (const QString &scan : scans)
        w.scan(scan);

    QStringList codes;
    // Codes are read down the grid until the first empty code cell, so an empty grid gives an
    // empty list.
    for (int row = 0; !w.cell(row, DocumentGrid::CodeColumn).isEmpty(); ++row)
        codes << w.cell(row, DocumentGrid::CodeColumn);
    QCOMPARE(codes, lines);
    QCOMPARE(w.window.findChild<QTableWidget *>("ListView1")->rowCount(), listed);
    QCOMPARE(messages.texts(), QStringList());
}

// Fifty-one P77 lines: the grid and the document both hold all 51, and the total is 51 × 7.00 =
// 357.00.
void tst_SaleWindow::linesPastFiftyAreKept()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    Window w;
    for (int i = 0; i < 51; ++i)
        w.scan("P77");
    QCOMPARE(w.cell(50, DocumentGrid::CodeColumn), "P77");
    QCOMPARE(w.label("LHeJuShuLiang"), "51");
    QCOMPARE(w.label("LHeJiJinE"), "357.00");
    QCOMPARE(w.window.document().lines.size(), 51);
}

// Fifty lines with P50 at row 20; with row 20 current, the ShanChu action answered yes removes
// just that line.
void tst_SaleWindow::removeTakesExactlyTheCurrentLine()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    Window w;
    for (int i = 0; i < 50; ++i)
        w.scan(i == 20 ? "P50" : "P77");
    w.grid()->setCurrentCell(20, DocumentGrid::CodeColumn);
    messages.queueAnswer(true);
    w.window.findChild<QAction *>("ShanChu")->trigger();

    // Exactly one question is asked before removing.
    QCOMPARE(messages.texts(), QStringList{"是否删除当前产品"});
    QCOMPARE(w.window.document().lines.size(), 49);
    // The rows below shift up, so row 20 is now P77 and row 49 is empty; the total is 49 × 7.00 =
    // 343.00.
    QCOMPARE(w.cell(20, DocumentGrid::CodeColumn), "P77");
    QCOMPARE(w.cell(48, DocumentGrid::CodeColumn), "P77");
    QCOMPARE(w.cell(49, DocumentGrid::CodeColumn), QString());
    QCOMPARE(w.label("LHeJiJinE"), "343.00");
}

void tst_SaleWindow::refusedSettlementKeepsEverything_data()
{
    // meanwhile runs after the member is shown and the kind chosen but before settling; message is
    // the last text expected.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("message");
    // 71.99 against 72.00 payable, which is P30 + P50 less member discounts of 3 and 5.
    QTest::newRow("balance 71.99 for 72.00")
        << "账户结算" << "UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianYuCun=71.99" << "当前会员余额不足";
    QTest::newRow("expired yesterday")
        << "账户结算" << "UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_YouXiaoQiXian='" + yesterday() + "'"
        << "当前会员已过期，不能进行账户结算";
    QTest::newRow("member deleted, account") << "账户结算" << "DELETE FROM KHZL_KeHuZiLiaoXiangXi_SJB" << "会员不存在";
    // A member deleted meanwhile refuses even a cash settlement.
    QTest::newRow("member deleted, cash") << "现金结算" << "DELETE FROM KHZL_KeHuZiLiaoXiangXi_SJB" << "会员不存在";
    // Renaming the statistics table makes writing the sale fail partway, and nothing that was
    // written before the failure may remain.
    QTest::newRow("statistics unwritable")
        << "微信结算" << "ALTER TABLE XSYW_ChanPinChuRuKuTongJi_SJB RENAME TO TJ_Gone" << "产品销售失败";
}

// Whatever another workstation changed after the member was shown, a refused
// or failed settlement writes nothing and keeps the lines for another try.
void tst_SaleWindow::refusedSettlementKeepsEverything()
{
    QFETCH(QString, kind);
    QFETCH(QString, meanwhile);
    QFETCH(QString, message);
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    // A balance of 500 lets an account sale pay, until meanwhile changes it.
    fixture.exec("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianYuCun=500");
    Window w;
    w.findMember(Member);
    w.scan("P30");
    w.scan("P50");
    QCOMPARE(w.label("LYingfuJine"), "72.00");
    QCOMPARE(w.label("LYingFu"), "柒十贰元");
    w.choose(kind);
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    // The caption holds the document number; comparing it afterwards shows a refused sale uses up
    // no number.
    const QString title = w.window.windowTitle();
    fixture.exec(meanwhile);
    messages.queueAnswer(true);
    w.settle();
    // The table is renamed back so the snapshot below can read it under its usual name.
    if (meanwhile.startsWith("ALTER"))
        fixture.exec("ALTER TABLE TJ_Gone RENAME TO XSYW_ChanPinChuRuKuTongJi_SJB");

    QCOMPARE(messages.lastText(), message);
    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    QCOMPARE(change.rows.value(Documents), 0);
    QCOMPARE(change.rows.value(OperationLog), 0);
    QCOMPARE(change.moneyHeld, Money());
    // describe() turns the change into readable text, shown as the failure message.
    QVERIFY2(change.stock.isEmpty() && change.memberPoints.isEmpty(), qPrintable(change.describe()));
    QCOMPARE(w.window.document().lines.size(), 2);
    QCOMPARE(w.window.windowTitle(), title);
}

// An expiry equal to today still allows an account sale: a balance of exactly 72 pays 72.00, the
// member earns 72 points, and no money is held because the account paid.
void tst_SaleWindow::accountSaleOnTheLastDayOfItsExpiry()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    fixture.exec("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianYuCun=72, KH_YouXiaoQiXian=?",
                 {TextFormats::today()});
    Window w;
    w.findMember(Member);
    w.scan("P30");
    w.scan("P50");
    w.choose("账户结算");
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    messages.queueAnswer(true);
    w.settle();

    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    QCOMPARE(change.memberBalance, (QMap<QString, Money>{{Member, -72_yuan}}));
    QCOMPARE(change.memberPoints, (QMap<QString, Money>{{Member, 72_yuan}}));
    QCOMPARE(change.moneyHeld, Money());
}

// A second F1 from inside the question or the print prompt, and a double
// click on the button, all land while the first settlement runs.
void tst_SaleWindow::settlesOnceWhateverArrivesMeanwhile()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    Window w;
    w.scan("P30");
    // Re-entry comes from three places: settle and a double click inside the question, then settle
    // and a click inside the print.
    auto *settleButton = w.window.findChild<QPushButton *>("BJieSuan");
    messages.beforeNextAnswer([&] {
        w.settle();
        QTest::mouseDClick(settleButton, Qt::LeftButton);
    });
    TGGShiWu::setPrintHandler([&](const PrintRequest &) {
        w.settle();
        settleButton->click();
        return true;
    });
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    messages.queueAnswer(true);
    // The first click starts the one settlement that all the later calls land inside.
    QTest::mouseClick(settleButton, Qt::LeftButton);

    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    // One document and 30.00 held for one P30, and the single question shows that no second
    // settlement even reached its confirmation.
    QCOMPARE(change.rows.value(Documents), 1);
    QCOMPARE(change.moneyHeld, 30_yuan);
    QCOMPARE(messages.texts(), QStringList{"是否确定现金结算"});
}

// With printing failing, the first settle still books the sale and clears the lines. The second
// settle then has no lines and is refused, so the document count stays at one.
void tst_SaleWindow::failedPrintKeepsTheSaleBookedOnce()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    Window w;
    w.scan("P30");
    TGGShiWu::setPrintHandler([](const PrintRequest &) { return false; });
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    messages.queueAnswer(true);
    w.settle();
    messages.queueAnswer(true);
    w.settle();

    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    QCOMPARE(change.rows.value(Documents), 1);
    QCOMPARE(change.moneyHeld, 30_yuan);
    // The print failure text is looked up by its code, #008, rather than written out here.
    QVERIFY2(messages.texts().contains(TGGShiWu::messageText("#008")), qPrintable(messages.texts().join('|')));
    QVERIFY(!messages.texts().contains("产品销售失败"));
    QCOMPARE(messages.lastText(), "销售数量金额不能为空");
    QCOMPARE(w.label("LHeJiJinE"), "0.00");
}

// Another till stored a document under the number this one shows: the sale
// goes under the next free number, which the caption then shows.
void tst_SaleWindow::takenNumberMovesToTheNextFree()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    Window w;
    const QString shown = w.window.documentNumber();
    QCOMPARE(w.window.windowTitle(), "销售单-" + shown);
    w.scan("P30");
    // A document row is stored under the number the window shows, with its type column set, before
    // settling.
    fixture.exec("INSERT INTO XSYW_KuCunBianDing_SJB(BD_DanHao,BD_LeiXing) VALUES(?,?)", {shown, "销售"});
    QString stored;
    // The caption is read while printing, after the sale has been stored, so it shows the number
    // the sale actually went under.
    TGGShiWu::setPrintHandler([&](const PrintRequest &) {
        stored = w.window.windowTitle();
        return true;
    });
    messages.queueAnswer(true);
    w.settle();

    QVERIFY(stored.startsWith("销售单-XS"));
    QVERIFY2(stored != "销售单-" + shown, qPrintable(stored));
    // mid(4) drops the four-character caption prefix and leaves the number, which must match
    // exactly one stored row.
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM XSYW_KuCunBianDing_SJB WHERE BD_DanHao=?", {stored.mid(4)}).toInt(),
             1);
}

// Focus starts in the member box, moves to the product box once a member is found, stays there
// after a scan, and returns to the member box after settling, ready for the next customer.
void tst_SaleWindow::focusFollowsTheCashier()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    Window w;
    QLineEdit *memberBox = w.window.findChild<QLineEdit *>("EHuiYuanchaXun");
    QVERIFY(memberBox->hasFocus());
    w.findMember(Member);
    QVERIFY(w.search()->hasFocus());
    w.scan("P30");
    QVERIFY(w.search()->hasFocus());
    messages.queueAnswer(true);
    w.settle();
    QVERIFY(memberBox->hasFocus());
}

void tst_SaleWindow::wholeSaleByKeys_data()
{
    // kindKey with Alt picks the kind; question is the confirmation expected; payment is what the
    // document row stores in BD_ZhiFuFangShi.
    QTest::addColumn<Qt::Key>("kindKey");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("payment");
    QTest::newRow("Alt+1 cash") << Qt::Key_1 << "现金结算" << "是否确定现金结算" << "现金";
    QTest::newRow("Alt+2 wechat") << Qt::Key_2 << "微信结算" << "是否确定微信结算" << "微信";
    QTest::newRow("Alt+3 alipay") << Qt::Key_3 << "支付宝结算" << "是否确定支付宝结算" << "支付宝";
    QTest::newRow("Alt+4 bank card") << Qt::Key_4 << "银联结算" << "是否确定银联卡结算" << "银联";
    QTest::newRow("Alt+5 account") << Qt::Key_5 << "账户结算" << "是否确定会员账户结算" << "账户";
}

// Member box, product box, Tab to the tender, the kind by Alt+N, Tab on to
// "打印小票" and Space, F1: a whole sale without the mouse.
void tst_SaleWindow::wholeSaleByKeys()
{
    QFETCH(Qt::Key, kindKey);
    QFETCH(QString, kind);
    QFETCH(QString, question);
    QFETCH(QString, payment);
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    // The balance of 500 lets the account row pay its 72.00.
    fixture.exec("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianYuCun=500");
    int prints = 0;
    TGGShiWu::setPrintHandler([&](const PrintRequest &) {
        ++prints;
        return true;
    });
    Window w;
    QCOMPARE(w.focusedName(), "EHuiYuanchaXun");
    w.type(Member);
    w.press(Qt::Key_Return);
    QCOMPARE(w.focusedName(), "EChanXun");
    for (const QString code : {"P30", "P50"}) {
        w.type(code);
        w.press(Qt::Key_Return);
    }
    QCOMPARE(w.label("LYingfuJine"), "72.00");
    w.press(Qt::Key_Tab);
    QCOMPARE(w.focusedName(), "EShiFuJinE");
    w.type("100");
    // A tender of 100 against 72.00 payable shows 28.00 change.
    QCOMPARE(w.label("LZhaoLing"), "28.00元");
    w.press(kindKey, Qt::AltModifier);
    w.press(Qt::Key_Tab);
    // Radio names carry the kind and then its shortcut after a space, so the first section is
    // compared with kind.
    QCOMPARE(w.focusedName().section(' ', 0, 0), kind);
    QVERIFY(qobject_cast<QRadioButton *>(w.focused())->isChecked());
    w.press(Qt::Key_Tab);
    QCOMPARE(w.focusedName(), "CDaYin");
    // Space toggles the CDaYin box; prints stays at 0 afterwards, so this sale skips printing.
    w.press(Qt::Key_Space);
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    messages.queueAnswer(true);
    w.press(Qt::Key_F1);

    // With printing skipped, the success message follows the confirmation.
    QCOMPARE(messages.texts(), (QStringList{question, "产品销售成功"}));
    QCOMPARE(prints, 0);
    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    QCOMPARE(change.rows.value(Documents), 1);
    QCOMPARE(change.stock, (QMap<QString, Money>{{"P30", -1_yuan}, {"P50", -1_yuan}}));
    QCOMPARE(fixture.value("SELECT BD_ZhiFuFangShi FROM XSYW_KuCunBianDing_SJB").toString(), payment);
    const bool onAccount = payment == "账户";
    // An account sale takes 72 from the member's balance and holds no money; every other kind does
    // the reverse.
    QCOMPARE(change.moneyHeld, onAccount ? Money() : 72_yuan);
    QCOMPARE(change.memberBalance.value(Member), onAccount ? -72_yuan : Money());
    QCOMPARE(w.focusedName(), "EHuiYuanchaXun");
    // After the sale the tender is back to 0.00 and focus back in the member box.
    QCOMPARE(w.tender()->text(), "0.00");
}

void tst_SaleWindow::tabGoesRoundTheCashiersStops_data()
{
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("path");
    // Tab stops in order, ending back at the member box where the walk starts. The backwards list
    // reverses this, leaves out the leading member box and appends it at the end, giving
    // MTShuoMing, CDaYin, the radio, EShiFuJinE, EChanXun, EHuiYuanchaXun.
    const QStringList forwards{"EChanXun", "EShiFuJinE", "现金结算 Alt+1", "CDaYin", "MTShuoMing", "EHuiYuanchaXun"};
    QStringList backwards(forwards.crbegin() + 1, forwards.crend());
    backwards << "EHuiYuanchaXun";
    QTest::newRow("Tab") << false << forwards;
    QTest::newRow("Shift+Tab") << true << backwards;
}

// Round and round the page from the member box, in either direction: never
// into the lines, the product list or out of the page, and the memo passes
// Tab on instead of typing it.
void tst_SaleWindow::tabGoesRoundTheCashiersStops()
{
    QFETCH(bool, backwards);
    QFETCH(QStringList, path);
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    Window w;
    // With one line in the grid, the path shows that Tab still passes over the lines.
    w.scan("P30");
    w.window.findChild<QWidget *>("EHuiYuanchaXun")->setFocus();
    // Two laps from the same start show that the cycle comes back round to where it began.
    QCOMPARE(w.tabPath(path.size(), backwards), path);
    QCOMPARE(w.tabPath(path.size(), backwards), path);
    // The memo stays empty, so the Tab passed through it was not typed into it.
    QCOMPARE(w.window.findChild<QPlainTextEdit *>("MTShuoMing")->toPlainText(), QString());
}

// Down from the product box goes to the lines, Enter there comes back, and
// Tab from the lines goes on to the tender.
void tst_SaleWindow::linesAreReachedByDownNotTab()
{
    // Down from the product box moves focus to the grid at row 1, and Up moves to row 0. Enter
    // there returns to the product box. From the grid, Tab goes on to the tender, and the line at
    // row 0 stays unchanged throughout.
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    Window w;
    w.scan("P30");
    w.scan("P77");
    w.search()->setFocus();
    w.press(Qt::Key_Down);
    QCOMPARE(w.focused(), w.grid());
    QCOMPARE(w.grid()->currentRow(), 1);
    w.press(Qt::Key_Up);
    QCOMPARE(w.grid()->currentRow(), 0);
    w.press(Qt::Key_Return);
    QCOMPARE(w.focusedName(), "EChanXun");
    w.press(Qt::Key_Down);
    w.press(Qt::Key_Tab);
    QCOMPARE(w.focusedName(), "EShiFuJinE");
    QCOMPARE(w.cell(0, DocumentGrid::CodeColumn), "P30");
}

// The tender shows the payable until the cashier types one; the typed one
// stays while lines are added, and the next sale starts following again.
void tst_SaleWindow::tenderFollowsThePayableUntilTyped()
{
    // The tender follows the payable: 0.00 when empty, then 30.00, then 37.00 with no change due.
    // Once 50 is typed it stays 50 while a third line makes the payable 44.00, leaving 6.00
    // change. After a cash settlement it shows 0.00 and follows again.
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    Window w;
    QCOMPARE(w.tender()->text(), "0.00");
    w.scan("P30");
    QCOMPARE(w.tender()->text(), "30.00");
    w.scan("P77");
    QCOMPARE(w.tender()->text(), "37.00");
    QCOMPARE(w.label("LZhaoLing"), "0.00元");
    w.press(Qt::Key_Tab);
    w.type("50");
    w.scan("P77");
    QCOMPARE(w.tender()->text(), "50");
    QCOMPARE(w.label("LZhaoLing"), "6.00元");
    messages.queueAnswer(true);
    w.settle();

    QCOMPARE(messages.texts(), QStringList{"是否确定现金结算"});
    QCOMPARE(w.tender()->text(), "0.00");
    w.scan("P30");
    QCOMPARE(w.tender()->text(), "30.00");
}

void tst_SaleWindow::cashTenderMustCoverThePayable_data()
{
    // tender is typed into the tender box; refusal is the only message expected, or empty when the
    // sale should go through.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("tender");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("20 for 37.00") << "现金结算" << "20" << "实付金额不能小于应付金额";
    // Even one cent under the payable is refused.
    QTest::newRow("36.99 for 37.00") << "现金结算" << "36.99" << "实付金额不能小于应付金额";
    QTest::newRow("negative") << "现金结算" << "-50" << "实付金额不能小于应付金额";
    QTest::newRow("empty") << "现金结算" << "" << "请输入正确的金额";
    // The second character is a letter, so the text is not a number.
    QTest::newRow("no number") << "现金结算" << "5O" << "请输入正确的金额";
    QTest::newRow("exactly 37") << "现金结算" << "37" << "";
    // Non-cash kinds accept a tender below the payable.
    QTest::newRow("wechat, tender 20") << "微信结算" << "20" << "";
}

// A cash tender below the payable would leave the drawer short: refused with
// the sale kept on screen. Other kinds are paid in full by their channel.
void tst_SaleWindow::cashTenderMustCoverThePayable()
{
    QFETCH(QString, kind);
    QFETCH(QString, tender);
    QFETCH(QString, refusal);
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    Window w;
    w.scan("P30");
    w.scan("P77");
    w.choose(kind);
    // Tab from the product box lands on the tender as a cashier would reach it.
    w.search()->setFocus();
    w.press(Qt::Key_Tab);
    // Backspace empties the followed payable, so the box holds only the typed text; the
    // selectedText check below relies on that.
    w.press(Qt::Key_Backspace);
    w.type(tender);
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    messages.queueAnswer(true);
    w.press(Qt::Key_F1);

    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    // A refused sale shows only the refusal, not the question. Nothing is written, both lines
    // stay, and focus returns to the tender with the whole text selected for retyping.
    if (!refusal.isEmpty()) {
        QCOMPARE(messages.texts(), QStringList{refusal});
        QCOMPARE(LedgerSnapshot::take(fixture.shop()), before);
        QCOMPARE(w.window.document().lines.size(), 2);
        QCOMPARE(w.focusedName(), "EShiFuJinE");
        QCOMPARE(w.tender()->selectedText(), tender);
        return;
    }
    QCOMPARE(change.rows.value(Documents), 1);
    // The money held is the 37.00 payable, not the tender.
    QCOMPARE(change.moneyHeld, 37_yuan);
}

void tst_SaleWindow::accountRefusalComesBeforeTheQuestion_data()
{
    // before runs ahead of settling; whileAsked runs while the question is open; shown lists every
    // message expected, in order.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("whileAsked");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("balance 71.99 for 72.00")
        << "UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianYuCun=71.99" << ""
        << QStringList{"当前会员余额不足"};
    QTest::newRow("expired yesterday")
        << "UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_YouXiaoQiXian='" + yesterday() + "'" << ""
        << QStringList{"当前会员已过期，不能进行账户结算"};
    QTest::newRow("member deleted") << "DELETE FROM KHZL_KeHuZiLiaoXiangXi_SJB" << ""
                                    << QStringList{"会员不存在"};
    // Lowering the balance while the question is open lets the question appear, and then the
    // posting refuses the sale.
    QTest::newRow("lowered while asked")
        << "" << "UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianYuCun=71.99"
        << QStringList{"是否确定会员账户结算", "当前会员余额不足"};
}

// The cashier is asked to confirm an account sale only when the member's own
// row can pay it; the posting still refuses a balance lowered meanwhile.
void tst_SaleWindow::accountRefusalComesBeforeTheQuestion()
{
    QFETCH(QString, before);
    QFETCH(QString, whileAsked);
    QFETCH(QStringList, shown);
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    fixture.exec("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianYuCun=500");
    Window w;
    w.findMember(Member);
    w.scan("P30");
    w.scan("P50");
    w.choose("账户结算");
    if (!before.isEmpty())
        fixture.exec(before);
    if (!whileAsked.isEmpty())
        messages.beforeNextAnswer([&] { fixture.exec(whileAsked); });
    const LedgerSnapshot snapshot = LedgerSnapshot::take(fixture.shop());
    messages.queueAnswer(true);
    w.settle();

    // The refusal rows show no question at all, because the refusal comes first.
    QCOMPARE(messages.texts(), shown);
    const LedgerChange change(snapshot, LedgerSnapshot::take(fixture.shop()));
    QCOMPARE(change.rows.value(Documents), 0);
    QCOMPARE(change.moneyHeld, Money());
    QVERIFY2(change.stock.isEmpty() && change.memberPoints.isEmpty(), qPrintable(change.describe()));
    QCOMPARE(w.window.document().lines.size(), 2);
}

// Runs the shared layout check for this window type at a width of 1366.
void tst_SaleWindow::dockedAt1366EverythingShows()
{
    checkDockedAt1366<THChanPinXiaoShouGuanLi>();
}

void tst_SaleWindow::receiptOnPaper_data()
{
    QTest::addColumn<bool>("member");
    QTest::newRow("member") << true;
    QTest::newRow("no member") << false;
}

// The receipt's code reads as the sale's number; only a member earns points,
// so a receipt without one has no points line.
void tst_SaleWindow::receiptOnPaper()
{
    QFETCH(bool, member);
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    registerPrinting();
    // Printed output goes to PDF files under the fixture's data root, where printer.files() finds
    // them.
    PrintTest::PdfPrinter printer(fixture.dataRoot());
    Window w;
    if (member)
        w.findMember(Member);
    w.scan("P30");
    w.scan("P30");
    // When the print window opens modally, F3 is pressed in it.
    PrintTest::whenModal<THXiTongDaYin>([](THXiTongDaYin *window) { QTest::keyClick(window, Qt::Key_F3); });
    messages.queueAnswer(true);
    w.settle();

    QCOMPARE(printer.files().size(), 1);
    const QString pdf = printer.files().first();
    // The sale's stored number, which must begin with XS.
    const QString number = fixture.value("SELECT BD_DanHao FROM XSYW_KuCunBianDing_SJB").toString();
    QVERIFY(number.startsWith("XS"));
    // The QR codes read from page one must be exactly the sale's number.
    QCOMPARE(PrintTest::decodeQrCodes(PrintTest::pdfPageImage(pdf, 1, 200)), QStringList{number});
    const QString text = PrintTest::pdfText(pdf);
    QVERIFY(text.contains(number));
    QCOMPARE(text.contains("本次积分"), member);
    // The points line appears only for a member, and shows 54, the member payable for two P30.
    QCOMPARE(text.contains(QRegularExpression("本次积分：\\s*54\\n")), member);
    QVERIFY(text.contains("谢谢惠顾"));
}

QTEST_MAIN(tst_SaleWindow)
#include "tst_sale_window.moc"
