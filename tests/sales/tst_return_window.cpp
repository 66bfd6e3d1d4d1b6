/*
 * Tests the return window THChanPinTuiHuoGuanLi through the TillShop driver: returns against an
 * earlier sale's receipt number, blind returns without one, checks on the refund typed, keyboard
 * paths and the printed receipt. Sales to return against are posted directly with Till::post
 * through sellThree, or made in the sale window. Each test compares LedgerSnapshot before and
 * after settling to show what a return writes, or that a refusal writes nothing. init accepts
 * every print request without printing. Tests that read receipt data install a handler that loads
 * PrintData, and the PDF tests print through a PdfPrinter and read back the text and QR codes.
 */
#include "ledger_snapshot.h"
#include "money_literal.h"
#include "print_tables.h"
#include "print_test_support.h"
#include "print_window.h"
#include "printing_module.h"
#include "product_finder.h"
#include "member_panel.h"
#include "return_window.h"
#include "sale_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "till_shop.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

using namespace LedgerTables;
using namespace TillShop;
using Window = TillShop::Driver<THChanPinTuiHuoGuanLi>;

// Lets Till::Payment be a QTest data column.
Q_DECLARE_METATYPE(Till::Payment)

class tst_ReturnWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void returnBooksTheRefund_data();
    void returnBooksTheRefund();
    void refusedReturnWritesNothing_data();
    void refusedReturnWritesNothing();
    void emptiedBoxListsAgainWithoutAdding();
    void refundAboveTheDueKeptOnNo();
    void wholeReturnByKeys();
    void tabGoesRoundTheCashiersStops_data();
    void tabGoesRoundTheCashiersStops();
    void dockedAt1366EverythingShows();
    void receiptShowsTheRefundPaidBesideTheAmountDue();
    void returnedAgainstTheReceiptInTwoSteps_data();
    void returnedAgainstTheReceiptInTwoSteps();
    void receiptNumberRefusals_data();
    void receiptNumberRefusals();
    void aProductNotOnTheSaleIsQuietlyLeft();
    void blindReturnNeedsItsFunction_data();
    void blindReturnNeedsItsFunction();
    void theSaleReceiptsQrCodeLoadsTheSale();
};

namespace {

// 30.00, 30.00 and 50.00 at member prices: payable 99.00.
QString sellThree(const ShopFixture &fixture, Till::Payment payment)
{
    // Every product's stock and every customer's balance and points are reset before the sale is
    // posted. The sale has two P30 lines and one P50 line, each with a discount: 27.00 + 27.00 +
    // 45.00 = 99.00.
    fixture.exec("UPDATE XSYW_ChanPinjiBenZiLiaoXiangXi_SJB SET CP_ShuLiang=10");
    fixture.exec("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianYuCun=500, KH_DangQianJiFen=200");
    Till::Document d;
    d.payment = payment;
    d.memberNumber = Member;
    d.memberName = "王'小丫";
    d.operatorId = Operator;
    d.operatorName = "李收银";
    d.lines = {{"P30", "奶'瓶", "", "", 1_yuan, 30_yuan, 3_yuan},
               {"P30", "奶'瓶", "", "", 1_yuan, 30_yuan, 3_yuan},
               {"P50", "尿不湿", "", "", 1_yuan, 50_yuan, 5_yuan}};
    // Returns the number of the posted sale, which the return window loads by typing it.
    return Till::post(fixture.shop(), d).number;
}

void loadSale(const Window &w, const QString &number)
{
    // Types the number into the receipt box and presses Return, as a scanner would.
    auto *box = w.window.findChild<QLineEdit *>("EYuanDanHao");
    box->setText(number);
    QTest::keyClick(box, Qt::Key_Return);
}

QTableWidget *saleLines(const Window &w)
{
    return w.window.findChild<QTableWidget *>("YuanDanMingXi");
}

} // namespace

void tst_ReturnWindow::returnedAgainstTheReceiptInTwoSteps_data()
{
    QTest::addColumn<Till::Payment>("payment");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("receiptWay");
    // Each payment way has its own question, taking the refund through %1, and its own refund-way
    // text on the receipt.
    QTest::newRow("cash") << Till::Payment::Cash << "原单现金结算，退还现金%1元，是否确定退货" << "现金退款";
    QTest::newRow("wechat") << Till::Payment::WeChat << "原单微信结算，请通过微信退款%1元，是否确定退货" << "微信退款";
    QTest::newRow("account") << Till::Payment::Account << "原单账户结算，退回会员账户%1元，是否确定退货"
                             << "退回会员账户";
}

// One bottle scanned back, then "全部退货" for the rest: 27.00 and 72.00 go
// back the way the sale was paid, the points with them, and the sale is done.
void tst_ReturnWindow::returnedAgainstTheReceiptInTwoSteps()
{
    QFETCH(Till::Payment, payment);
    QFETCH(QString, way);
    QFETCH(QString, receiptWay);
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    const QString number = sellThree(fixture, payment);
    std::optional<PrintData> printed;
    TGGShiWu::setPrintHandler([&](const PrintRequest &) {
        printed = PrintData::load(TTData::instance().LSsjdb());
        return true;
    });
    Window w;
    QCOMPARE(w.focusedName(), "EYuanDanHao");
    loadSale(w, number);
    // The header label starts with the sale number and ends with how the sale was paid.
    QVERIFY(w.label("LYuanDan").startsWith("原单：" + number + " "));
    QVERIFY(w.label("LYuanDan").endsWith(" " + Till::paymentText(payment)));
    QCOMPARE(w.window.findChild<QLineEdit *>("EBianHao")->text(), Member);
    // The member comes from the sale, and the member panel is disabled while a sale is loaded.
    QVERIFY(!w.window.findChild<MemberPanel *>()->isEnabled());
    QCOMPARE(saleLines(w)->rowCount(), 3);
    // Column 7 holds each line's discount, so scanning one P30 returns 30.00 − 3.00 = 27.00.
    QCOMPARE(saleLines(w)->item(0, 7)->text(), "3.00");
    w.scan("P30");
    // The scan fills column 8 of the first P30 line only. The second line stays at 0.
    QCOMPARE(saleLines(w)->item(0, 8)->text(), "1");
    QCOMPARE(saleLines(w)->item(1, 8)->text(), "0");
    QCOMPARE(w.label("LYingfuJine"), "27.00");

    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    messages.queueAnswer(true);
    w.settle();
    QCOMPARE(messages.texts(), QStringList{way.arg("27.00")});
    QVERIFY(printed);
    // Receipt fields 内容5 to 内容8 carry the sale number, the refund with 元, the points as a whole
    // number and the refund way.
    QCOMPARE(printed->header.value("内容5"), number);
    QCOMPARE(printed->header.value("内容6"), "27.00元");
    QCOMPARE(printed->header.value("内容7"), "27");
    QCOMPARE(printed->header.value("内容8"), receiptWay);
    // After a return, focus is back in the receipt box and the sale's lines are hidden, ready for
    // the next receipt.
    QCOMPARE(w.focusedName(), "EYuanDanHao");
    QVERIFY(saleLines(w)->isHidden());

    loadSale(w, number);
    // On reload, column 5 shows the bottle already returned, and that line's return cell can no
    // longer be edited.
    QCOMPARE(saleLines(w)->item(0, 5)->text(), "1");
    QVERIFY(!(saleLines(w)->item(0, 8)->flags() & Qt::ItemIsEditable));
    // "BQuanBuTuiHuo" returns whatever is left: 27.00 + 45.00 = 72.00.
    w.window.findChild<QPushButton *>("BQuanBuTuiHuo")->click();
    QCOMPARE(w.label("LYingfuJine"), "72.00");
    messages.clear();
    messages.queueAnswer(true);
    w.settle();
    QCOMPARE(messages.texts(), QStringList{way.arg("72.00")});

    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    // Over both steps, all three items are back in stock and 27 + 72 = 99 points are taken back. A
    // cash or WeChat refund lowers the money held by 99.00. An account refund leaves the money
    // held alone and puts 99.00 back on the member's balance instead.
    QCOMPARE(change.stock, (QMap<QString, Money>{{"P30", 2_yuan}, {"P50", 1_yuan}}));
    QCOMPARE(change.memberPoints, (QMap<QString, Money>{{Member, -99_yuan}}));
    QCOMPARE(change.moneyHeld, payment == Till::Payment::Account ? Money() : -99_yuan);
    QCOMPARE(change.memberBalance.value(Member), payment == Till::Payment::Account ? 99_yuan : Money());
    messages.clear();
    loadSale(w, number);
    // Once a sale is fully returned, loading it again is refused.
    QCOMPARE(messages.texts(), QStringList{"该销售单已全部退货"});
}

void tst_ReturnWindow::receiptNumberRefusals_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");
    // An unknown number and the number of a return are refused with the same message.
    QTest::newRow("no such sale") << "XS20990101000000" << "销售单不存在";
    QTest::newRow("a return's number") << "TH" << "销售单不存在";
}

void tst_ReturnWindow::receiptNumberRefusals()
{
    QFETCH(QString, number);
    QFETCH(QString, message);
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    Window w;
    // A blind return is made first so that its TH number can be tried as a receipt. The fixture is
    // fresh, so it is the only stock change row.
    if (number == "TH") {
        w.scan("P30");
        messages.queueAnswer(true);
        w.settle();
        number = fixture.value("SELECT BD_DanHao FROM XSYW_KuCunBianDing_SJB").toString();
        messages.clear();
    }
    loadSale(w, number);
    QCOMPARE(messages.texts(), QStringList{message});
    // After a refusal, nothing is loaded and the member panel stays enabled.
    QVERIFY(saleLines(w)->isHidden());
    QVERIFY(w.window.findChild<MemberPanel *>()->isEnabled());
}

void tst_ReturnWindow::aProductNotOnTheSaleIsQuietlyLeft()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    const QString number = sellThree(fixture, Till::Payment::Cash);
    Window w;
    loadSale(w, number);
    w.scan("P77");
    // A product that is not on the sale gets no message box, only the finder's status text, and
    // adds nothing to the refund.
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(w.window.findChild<ProductFinder *>()->statusLabel()->text(), "该产品不在原销售单中");
    QCOMPARE(w.label("LYingfuJine"), "0.00");
    // Three bottles scanned: the two sold lines, then nothing more.
    for (int i = 0; i < 3; ++i)
        w.scan("P30");
    // The first two P30 scans fill the two sold lines at 27.00 each, giving 54.00. The third has
    // no line left to fill.
    QCOMPARE(saleLines(w)->item(0, 8)->text(), "1");
    QCOMPARE(saleLines(w)->item(1, 8)->text(), "1");
    QCOMPARE(w.label("LYingfuJine"), "54.00");
    // Typed over what is left: only what is left.
    saleLines(w)->item(2, 8)->setText("5");
    // Typing 5 on the P50 line is cut back to the 1 that was sold, giving 54.00 + 45.00 = 99.00.
    QCOMPARE(saleLines(w)->item(2, 8)->text(), "1");
    QCOMPARE(w.label("LYingfuJine"), "99.00");
}

void tst_ReturnWindow::blindReturnNeedsItsFunction_data()
{
    QTest::addColumn<bool>("atFirstLine");
    QTest::newRow("at the first line") << true;
    QTest::newRow("at F1") << false;
}

// Without the function a blind return stops with "#002": at its first line,
// and again at F1 when the function was taken away meanwhile.
void tst_ReturnWindow::blindReturnNeedsItsFunction()
{
    QFETCH(bool, atFirstLine);
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    // Deletes the operator's permission row for this function.
    const QString revoke = "DELETE FROM YGZL_YuanGongCaoZuoQuanXian_SJB WHERE QX_QuanXianMingCheng='无单退货'";
    if (atFirstLine)
        fixture.exec(revoke);
    Window w;
    w.scan("P30");
    if (!atFirstLine)
        fixture.exec(revoke);
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    messages.queueAnswer(true);
    w.settle();
    QCOMPARE(messages.texts().first(), "您没有当前权限，请与管理员联系");
    // When the permission is gone before the first line, the scan adds nothing. When it goes
    // later, the line stays on screen but F1 is refused.
    QCOMPARE(w.cell(0, DocumentGrid::CodeColumn), atFirstLine ? QString() : QString("P30"));
    QVERIFY(LedgerSnapshot::take(fixture.shop()) == before);
}

// The sale's receipt printed to PDF: its QR code, read back, opens the sale
// in the return window, and the return's receipt names it.
void tst_ReturnWindow::theSaleReceiptsQrCodeLoadsTheSale()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    // Real printing is registered so that the receipts go to PDF files under the fixture's data
    // root.
    registerPrinting();
    PrintTest::PdfPrinter printer(fixture.dataRoot());
    {
        // The sale window lives in its own scope and is gone before the return window is built. F3
        // is pressed on the modal THXiTongDaYin window when it appears.
        TillShop::Driver<THChanPinXiaoShouGuanLi> sale;
        sale.scan("P30");
        sale.scan("P50");
        PrintTest::whenModal<THXiTongDaYin>([](THXiTongDaYin *window) { QTest::keyClick(window, Qt::Key_F3); });
        messages.queueAnswer(true);
        sale.settle();
    }
    QCOMPARE(printer.files().size(), 1);
    // Page 1 is rendered to an image and exactly one QR code is read from it. Its text is then
    // typed as the receipt number.
    const QStringList codes = PrintTest::decodeQrCodes(PrintTest::pdfPageImage(printer.files().first(), 1, 200));
    QCOMPARE(codes.size(), 1);

    Window w;
    loadSale(w, codes.first());
    QCOMPARE(saleLines(w)->rowCount(), 2);
    w.scan("P50");
    PrintTest::whenModal<THXiTongDaYin>([](THXiTongDaYin *window) { QTest::keyClick(window, Qt::Key_F3); });
    messages.queueAnswer(true);
    w.settle();
    QCOMPARE(printer.files().size(), 2);
    const QString text = PrintTest::pdfText(printer.files().last());
    QVERIFY2(text.contains(QRegularExpression("原单号：\\s*" + codes.first())), qPrintable(text));
    QVERIFY2(text.contains(QRegularExpression("退款方式：\\s*现金退款")), qPrintable(text));
    // The return's stock change row records the sale number read from the QR code.
    QCOMPARE(fixture.value("SELECT BD_YuanDanHao FROM XSYW_KuCunBianDing_SJB WHERE BD_LeiXing='退货'").toString(),
             codes.first());
}

void tst_ReturnWindow::init()
{
    session() = Session();
    session().CaoZuoYuanID = Operator;
    session().CaoZuoYuan = "李收银";
    // The default handler accepts every print request without printing. Tests that check receipt
    // data replace it.
    TGGShiWu::setPrintHandler([](const PrintRequest &) { return true; });
}

void tst_ReturnWindow::returnBooksTheRefund_data()
{
    QTest::addColumn<bool>("member");
    QTest::addColumn<QString>("refund");
    QTest::addColumn<Money>("lostPoints");
    QTest::addColumn<QStringList>("questions");
    const QStringList confirm{"是否确定当前会员现金退货"};
    // Without a member, no points move. A refund of 49.60 costs the member 50 points, and a refund
    // of 0 costs none. A refund of 60 against 50.00 due asks the extra question before the usual
    // confirmation.
    QTest::newRow("no member, 50.00") << false << "50.00" << Money() << confirm;
    QTest::newRow("member, 49.60") << true << "49.60" << 50_yuan << confirm;
    QTest::newRow("member, refund 0") << true << "0" << Money() << confirm;
    QTest::newRow("more than due, Yes") << false << "60" << Money()
                                        << QStringList{"实退金额大于应退金额，是否继续退货", confirm.first()};
}

// The refund as typed leaves the cashier's takings and both journals; the
// stock comes back; a member loses the points of the refund from the current
// points only. The receipt carries the refund paid and the amount due, and no
// sale figures.
void tst_ReturnWindow::returnBooksTheRefund()
{
    QFETCH(bool, member);
    QFETCH(QString, refund);
    QFETCH(Money, lostPoints);
    QFETCH(QStringList, questions);
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    // Current points 100 and total points 300. Only the current points may change, as the empty
    // memberTotalPoints check shows.
    fixture.exec("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianJiFen=100, KH_ZongJiFen=300");
    Window w;
    w.scan("P50");
    if (member)
        w.findMember(Member);
    QCOMPARE(w.label("LYingfuJine"), "50.00");
    // The refund box is filled in with the amount due.
    QCOMPARE(w.tender()->text(), "50.00");
    w.tender()->setText(refund);
    std::optional<PrintData> printed;
    // The handler records the print data and reports success only for the return template.
    TGGShiWu::setPrintHandler([&](const PrintRequest &request) {
        printed = PrintData::load(TTData::instance().LSsjdb());
        return request.MoBan == "产品退货单";
    });
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    // One Yes is queued for each question this row expects.
    for (qsizetype i = 0; i < questions.size(); ++i)
        messages.queueAnswer(true);
    w.settle();

    QCOMPARE(messages.texts(), questions);
    const Money r = Money::parse(refund).value();
    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    QCOMPARE(change.stock, (QMap<QString, Money>{{"P50", 1_yuan}}));
    // The money held and the cashier's takings both fall by the refund as typed, not by the amount
    // due.
    QCOMPARE(change.moneyHeld, Money() - r);
    QCOMPARE(change.employeeCash.value(Operator), Money() - r);
    QCOMPARE(change.rows.value(Documents), 1);
    QCOMPARE(change.rows.value(CompanyJournal), 1);
    QCOMPARE(change.rows.value(EmployeeJournal), 1);
    QCOMPARE(change.rows.value(OperationLog), 1);
    QCOMPARE(change.memberPoints.value(Member), Money() - lostPoints);
    QVERIFY(change.memberTotalPoints.isEmpty());
    // The company journal's expense column is compared as a number, not as text.
    QCOMPARE(fixture.value("SELECT LS_ZhiChuJine FROM XTWH_GongSiLiuShuiXiangXi_SJB").toString().toDouble(),
             r.toString().toDouble());
    QCOMPARE(fixture.value("SELECT BD_LeiXing FROM XSYW_KuCunBianDing_SJB").toString(), "退货");

    QVERIFY(printed);
    // With no original sale, 内容5 reads "无". 内容7 carries the points lost only when a member is set,
    // and is empty otherwise.
    QCOMPARE(printed->header.value("子标题名称"), "产品退货单");
    QCOMPARE(printed->header.value("内容4"), r.toString() + "元");
    QCOMPARE(printed->header.value("内容6"), "50.00元");
    QCOMPARE(printed->header.value("内容5"), "无");
    QCOMPARE(printed->header.value("内容7"), member ? lostPoints.toWholeString() : QString());
    QCOMPARE(printed->header.value("内容8"), "现金退款");
    // The window title now carries the new return's TH number, and nothing is left payable.
    QVERIFY(w.window.windowTitle().startsWith("退货单-TH"));
    QCOMPARE(w.label("LYingfuJine"), "0.00");
}

void tst_ReturnWindow::refusedReturnWritesNothing_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("refund");
    QTest::addColumn<QString>("message");
    // An empty refund, "5O" with a letter O in place of zero, and a negative refund are refused as
    // bad amounts. A return whose only line is a free product at 0.00, refunded with 0, is refused
    // as empty.
    QTest::newRow("empty refund") << "P50" << "" << "请输入正确的金额";
    QTest::newRow("no number") << "P50" << "5O" << "请输入正确的金额";
    QTest::newRow("negative") << "P50" << "-50" << "请输入正确的金额";
    QTest::newRow("all lines at 0.00") << "P00" << "0" << "退货数量金额不能为空";
}

void tst_ReturnWindow::refusedReturnWritesNothing()
{
    QFETCH(QString, code);
    QFETCH(QString, refund);
    QFETCH(QString, message);
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    // P00 is inserted at a price of 0, so its line totals 0.00.
    fixture.exec("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_XiaoShouJia) "
                 "VALUES('P00','赠品','0')");
    Window w;
    w.scan(code);
    w.tender()->setText(refund);
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    messages.queueAnswer(true);
    w.settle();

    QCOMPARE(messages.texts(), QStringList{message});
    // A refusal writes nothing and leaves the scanned line on screen.
    QCOMPARE(LedgerSnapshot::take(fixture.shop()), before);
    QCOMPARE(w.cell(0, DocumentGrid::CodeColumn), code);
}

// The list shows every product again once the box is empty, a moment later;
// the relisting never adds a product, even in a one-product catalogue.
void tst_ReturnWindow::emptiedBoxListsAgainWithoutAdding()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    Window w;
    auto *list = w.window.findChild<QTableWidget *>("ListView1");
    // Typing "巾" and pressing Return matches only P77, which is added, and narrows the list to one
    // row. The full list of three comes back a moment later without adding a second line.
    w.scan("巾");
    QCOMPARE(w.cell(0, DocumentGrid::CodeColumn), "P77");
    QCOMPARE(list->rowCount(), 1);
    QTRY_COMPARE(list->rowCount(), 3);
    QCOMPARE(w.cell(1, DocumentGrid::CodeColumn), QString());

    // The catalogue is cut to P30 alone, so the relisted list has exactly one product, the case in
    // which relisting must not add it.
    fixture.exec("DELETE FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB WHERE CP_BianHao<>'P30'");
    w.scan("P30");
    w.search()->setText("x");
    w.search()->clear();
    // 600 ms gives the delayed relisting time to run. The document still holds only P77 and the
    // scanned P30.
    QTest::qWait(600);
    QCOMPARE(list->rowCount(), 1);
    QCOMPARE(w.window.document().lines.size(), 2);
    QCOMPARE(messages.texts(), QStringList());
}

// 50.00 typed for 7.00 due: No to the question keeps the return on screen,
// with the refund ready to be typed again.
void tst_ReturnWindow::refundAboveTheDueKeptOnNo()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    Window w;
    w.scan("P77");
    w.tender()->setText("50.00");
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    // No stops the return at the question about a refund above the amount due.
    messages.queueAnswer(false);
    // Left over unless No stops the return: a later question would post it.
    messages.queueAnswer(true);
    w.settle();

    QCOMPARE(messages.texts(), QStringList{"实退金额大于应退金额，是否继续退货"});
    QCOMPARE(LedgerSnapshot::take(fixture.shop()), before);
    QCOMPARE(w.cell(0, DocumentGrid::CodeColumn), "P77");
    // Focus returns to the refund box with the typed amount selected, so the next keystrokes
    // replace it.
    QCOMPARE(w.focusedName(), "EShiFuJinE");
    QCOMPARE(w.tender()->selectedText(), "50.00");
}

// The receipt box, Tab to the member box, product box, Tab to the refund, Tab
// on to "打印小票" and Space, Tab to the memo, F1: a whole return without the mouse.
void tst_ReturnWindow::wholeReturnByKeys()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    fixture.exec("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianJiFen=100");
    Window w;
    QCOMPARE(w.focusedName(), "EYuanDanHao");
    w.press(Qt::Key_Tab);
    QCOMPARE(w.focusedName(), "EHuiYuanchaXun");
    w.type(Member);
    w.press(Qt::Key_Return);
    w.type("P50");
    w.press(Qt::Key_Return);
    // With the member set, the refund box is filled in with the member price of 45.00. The 40
    // typed afterwards is what gets booked.
    QCOMPARE(w.tender()->text(), "45.00");
    w.press(Qt::Key_Tab);
    QCOMPARE(w.focusedName(), "EShiFuJinE");
    w.type("40");
    w.press(Qt::Key_Tab);
    QCOMPARE(w.focusedName(), "CDaYin");
    // Space is pressed on "CDaYin" before moving on to the memo.
    w.press(Qt::Key_Space);
    w.press(Qt::Key_Tab);
    QCOMPARE(w.focusedName(), "MTShuoMing");
    w.type("torn box");
    w.press(Qt::Key_Tab);
    QCOMPARE(w.focusedName(), "EYuanDanHao");
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    messages.queueAnswer(true);
    w.press(Qt::Key_F1);

    // F1 asks the member refund question, and then reports success.
    QCOMPARE(messages.texts(), (QStringList{"是否确定当前会员现金退货", "产品退货成功"}));
    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    QCOMPARE(change.stock, (QMap<QString, Money>{{"P50", 1_yuan}}));
    // The money held and the member's current points both fall by the 40 typed. The memo is stored
    // on the stock change row.
    QCOMPARE(change.moneyHeld, -40_yuan);
    QCOMPARE(change.memberPoints.value(Member), -40_yuan);
    QCOMPARE(fixture.value("SELECT BD_ShuoMing FROM XSYW_KuCunBianDing_SJB").toString(), "torn box");
    QCOMPARE(w.tender()->text(), "0.00");
}

void tst_ReturnWindow::tabGoesRoundTheCashiersStops_data()
{
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("path");
    // Starting from the member box, six Tab presses visit every stop and land back on the member
    // box. Shift+Tab visits the same stops in reverse.
    QTest::newRow("Tab") << false
                         << QStringList{"EChanXun", "EShiFuJinE", "CDaYin", "MTShuoMing", "EYuanDanHao",
                                        "EHuiYuanchaXun"};
    QTest::newRow("Shift+Tab") << true
                               << QStringList{"EYuanDanHao", "MTShuoMing", "CDaYin", "EShiFuJinE", "EChanXun",
                                              "EHuiYuanchaXun"};
}

void tst_ReturnWindow::tabGoesRoundTheCashiersStops()
{
    QFETCH(bool, backwards);
    QFETCH(QStringList, path);
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    Window w;
    w.scan("P30");
    w.window.findChild<QWidget *>("EHuiYuanchaXun")->setFocus();
    // The path is taken twice to show that the second lap repeats the first.
    QCOMPARE(w.tabPath(path.size(), backwards), path);
    QCOMPARE(w.tabPath(path.size(), backwards), path);
}

void tst_ReturnWindow::dockedAt1366EverythingShows()
{
    checkDockedAt1366<THChanPinTuiHuoGuanLi>();
}

void tst_ReturnWindow::receiptShowsTheRefundPaidBesideTheAmountDue()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    registerPrinting();
    PrintTest::PdfPrinter printer(fixture.dataRoot());
    Window w;
    w.scan("P50");
    // 18 is typed against 50.00 due, so the receipt must show both amounts, each with 元.
    w.tender()->setText("18");
    PrintTest::whenModal<THXiTongDaYin>([](THXiTongDaYin *window) { QTest::keyClick(window, Qt::Key_F3); });
    messages.queueAnswer(true);
    w.settle();

    QCOMPARE(printer.files().size(), 1);
    const QString pdf = printer.files().first();
    const QString text = PrintTest::pdfText(pdf);
    QVERIFY2(text.contains(QRegularExpression("实退金额：\\s*18.00元")), qPrintable(text));
    QVERIFY2(text.contains(QRegularExpression("应退金额：\\s*50.00元")), qPrintable(text));
    const QString number = fixture.value("SELECT BD_DanHao FROM XSYW_KuCunBianDing_SJB").toString();
    QVERIFY(number.startsWith("TH"));
    // The return receipt's QR code holds the return's own TH number, not a sale number.
    QCOMPARE(PrintTest::decodeQrCodes(PrintTest::pdfPageImage(pdf, 1, 200)), QStringList{number});
}

QTEST_MAIN(tst_ReturnWindow)
#include "tst_return_window.moc"
