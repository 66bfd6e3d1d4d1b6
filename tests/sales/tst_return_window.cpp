#include "ledger_snapshot.h"
#include "money_literal.h"
#include "print_tables.h"
#include "print_test_support.h"
#include "print_window.h"
#include "printing_module.h"
#include "return_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "till_shop.h"

#include <QRegularExpression>
#include <QTableWidget>

using namespace LedgerTables;
using namespace TillShop;
using Window = TillShop::Driver<THChanPinTuiHuoGuanLi>;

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
};

void tst_ReturnWindow::init()
{
    session() = Session();
    session().CaoZuoYuanID = Operator;
    session().CaoZuoYuan = "李收银";
    TGGShiWu::setPrintHandler([](const PrintRequest &) { return true; });
}

void tst_ReturnWindow::returnBooksTheRefund_data()
{
    QTest::addColumn<bool>("member");
    QTest::addColumn<QString>("refund");
    QTest::addColumn<Money>("lostPoints");
    QTest::addColumn<QStringList>("questions");
    const QStringList confirm{"是否确定当前会员现金退货"};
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
    fixture.exec("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianJiFen=100, KH_ZongJiFen=300");
    Window w;
    w.scan("P50");
    if (member)
        w.findMember(Member);
    QCOMPARE(w.label("LYingfuJine"), "50.00");
    QCOMPARE(w.tender()->text(), "50.00");
    w.tender()->setText(refund);
    std::optional<PrintData> printed;
    TGGShiWu::setPrintHandler([&](const PrintRequest &request) {
        printed = PrintData::load(TTData::instance().LSsjdb());
        return request.MoBan == "产品退货单";
    });
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    for (qsizetype i = 0; i < questions.size(); ++i)
        messages.queueAnswer(true);
    w.settle();

    QCOMPARE(messages.texts(), questions);
    const Money r = Money::parse(refund).value();
    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    QCOMPARE(change.stock, (QMap<QString, Money>{{"P50", 1_yuan}}));
    QCOMPARE(change.moneyHeld, Money() - r);
    QCOMPARE(change.employeeCash.value(Operator), Money() - r);
    QCOMPARE(change.rows.value(Documents), 1);
    QCOMPARE(change.rows.value(CompanyJournal), 1);
    QCOMPARE(change.rows.value(EmployeeJournal), 1);
    QCOMPARE(change.rows.value(OperationLog), 1);
    QCOMPARE(change.memberPoints.value(Member), Money() - lostPoints);
    QVERIFY(change.memberTotalPoints.isEmpty());
    QCOMPARE(fixture.value("SELECT LS_ZhiChuJine FROM XTWH_GongSiLiuShuiXiangXi_SJB").toString().toDouble(),
             r.toString().toDouble());
    QCOMPARE(fixture.value("SELECT BD_LeiXing FROM XSYW_KuCunBianDing_SJB").toString(), "退货");

    QVERIFY(printed);
    QCOMPARE(printed->header.value("子标题名称"), "产品退货单");
    QCOMPARE(printed->header.value("内容4"), r.toString() + "元");
    QCOMPARE(printed->header.value("内容6"), "50.00元");
    for (const char *leftOver : {"内容5", "内容7"})
        QCOMPARE(printed->header.value(leftOver), QString());
    QCOMPARE(printed->header.value("内容8"), "现金结算");
    QVERIFY(w.window.windowTitle().startsWith("退货单-TH"));
    QCOMPARE(w.label("LYingfuJine"), "0.00");
}

void tst_ReturnWindow::refusedReturnWritesNothing_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("refund");
    QTest::addColumn<QString>("message");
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
    fixture.exec("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_XiaoShouJia) "
                 "VALUES('P00','赠品','0')");
    Window w;
    w.scan(code);
    w.tender()->setText(refund);
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    messages.queueAnswer(true);
    w.settle();

    QCOMPARE(messages.texts(), QStringList{message});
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
    w.scan("巾");
    QCOMPARE(w.cell(0, DocumentGrid::CodeColumn), "P77");
    QCOMPARE(list->rowCount(), 1);
    QTRY_COMPARE(list->rowCount(), 3);
    QCOMPARE(w.cell(1, DocumentGrid::CodeColumn), QString());

    fixture.exec("DELETE FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB WHERE CP_BianHao<>'P30'");
    w.scan("P30");
    w.search()->setText("x");
    w.search()->clear();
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
    messages.queueAnswer(false);
    // Left over unless No stops the return: a later question would post it.
    messages.queueAnswer(true);
    w.settle();

    QCOMPARE(messages.texts(), QStringList{"实退金额大于应退金额，是否继续退货"});
    QCOMPARE(LedgerSnapshot::take(fixture.shop()), before);
    QCOMPARE(w.cell(0, DocumentGrid::CodeColumn), "P77");
    QCOMPARE(w.focusedName(), "EShiFuJinE");
    QCOMPARE(w.tender()->selectedText(), "50.00");
}

// Member box, product box, Tab to the refund, Tab on to "打印小票" and Space,
// Tab to the memo, F1: a whole return without the mouse.
void tst_ReturnWindow::wholeReturnByKeys()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    fixture.exec("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianJiFen=100");
    Window w;
    QCOMPARE(w.focusedName(), "EHuiYuanchaXun");
    w.type(Member);
    w.press(Qt::Key_Return);
    w.type("P50");
    w.press(Qt::Key_Return);
    QCOMPARE(w.tender()->text(), "45.00");
    w.press(Qt::Key_Tab);
    QCOMPARE(w.focusedName(), "EShiFuJinE");
    w.type("40");
    w.press(Qt::Key_Tab);
    QCOMPARE(w.focusedName(), "CDaYin");
    w.press(Qt::Key_Space);
    w.press(Qt::Key_Tab);
    QCOMPARE(w.focusedName(), "MTShuoMing");
    w.type("torn box");
    w.press(Qt::Key_Tab);
    QCOMPARE(w.focusedName(), "EHuiYuanchaXun");
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    messages.queueAnswer(true);
    w.press(Qt::Key_F1);

    QCOMPARE(messages.texts(), (QStringList{"是否确定当前会员现金退货", "产品退货成功"}));
    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    QCOMPARE(change.stock, (QMap<QString, Money>{{"P50", 1_yuan}}));
    QCOMPARE(change.moneyHeld, -40_yuan);
    QCOMPARE(change.memberPoints.value(Member), -40_yuan);
    QCOMPARE(fixture.value("SELECT BD_ShuoMing FROM XSYW_KuCunBianDing_SJB").toString(), "torn box");
    QCOMPARE(w.tender()->text(), "0.00");
}

void tst_ReturnWindow::tabGoesRoundTheCashiersStops_data()
{
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("path");
    QTest::newRow("Tab") << false
                         << QStringList{"EChanXun", "EShiFuJinE", "CDaYin", "MTShuoMing", "EHuiYuanchaXun"};
    QTest::newRow("Shift+Tab") << true
                               << QStringList{"MTShuoMing", "CDaYin", "EShiFuJinE", "EChanXun", "EHuiYuanchaXun"};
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
    QCOMPARE(PrintTest::decodeQrCodes(PrintTest::pdfPageImage(pdf, 1, 200)), QStringList{number});
}

QTEST_MAIN(tst_ReturnWindow)
#include "tst_return_window.moc"
