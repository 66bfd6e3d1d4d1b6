#include "document_grid.h"
#include "ledger_snapshot.h"
#include "money_literal.h"
#include "sale_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace LedgerTables;

namespace {

const QString Member = QStringLiteral("QH000001");
const QString Operator = QStringLiteral("YG002");

void addShop(const ShopFixture &fixture)
{
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_ShouJi,KH_DangQianYuCun,"
                 "KH_DangQianJiFen,KH_ZongJiFen) VALUES(?,?,?,?,?,?)",
                 {Member, "王'小丫", "13800000000", "71.99", "0", "0"});
    fixture.exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_YeWuJinE) VALUES(?,?,?)",
                 {Operator, "李收银", "0"});
    const QString product = "INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_JianMa,"
                            "CP_XiaoShouJia,CP_PiFaJia,CP_ShuLiang) VALUES(?,?,?,?,?,?)";
    fixture.exec(product, {"P30", "奶'瓶", "NP", "30", "27", "5"});
    fixture.exec(product, {"P50", "尿不湿", "NBS", "50", "45", "0"});
    fixture.exec(product, {"P77", "湿巾", "SJ", "7", QVariant(QMetaType(QMetaType::QString)), "3"});
}

struct Window
{
    THChanPinXiaoShouGuanLi window;

    Window()
    {
        window.loadNow();
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    DocumentGrid *grid() const { return window.findChild<DocumentGrid *>("StringGrid1"); }
    QLineEdit *search() const { return window.findChild<QLineEdit *>("EChanXun"); }
    QString label(const char *name) const { return window.findChild<QLabel *>(name)->text(); }
    QString cell(int row, int column) const { return grid()->cell(row, column); }
    void scan(const QString &text) const
    {
        search()->setText(text);
        QTest::keyClick(search(), Qt::Key_Return);
    }
    void findMember(const QString &text) const
    {
        QLineEdit *box = window.findChild<QLineEdit *>("EHuiYuanchaXun");
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    void choose(const QString &kind) const
    {
        for (QRadioButton *radio : window.findChildren<QRadioButton *>())
            if (radio->text() == kind)
                radio->click();
    }
    void settle() const { QTest::keyClick(search(), Qt::Key_F1); }
};

} // namespace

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
};

void tst_SaleWindow::init()
{
    session() = Session();
    session().CaoZuoYuanID = Operator;
    session().CaoZuoYuan = "李收银";
    TGGShiWu::setPrintHandler([](const PrintRequest &) { return true; });
}

void tst_SaleWindow::scannedCodesAddLinesOfOne()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addShop(fixture);
    Window w;
    w.scan("P30");
    w.scan("P30");
    QCOMPARE(w.cell(0, DocumentGrid::CodeColumn), "P30");
    QCOMPARE(w.cell(1, DocumentGrid::CodeColumn), "P30");
    QCOMPARE(w.cell(1, DocumentGrid::QuantityColumn), "1");
    QCOMPARE(w.cell(1, DocumentGrid::PriceColumn), "30.00");
    QVERIFY(w.search()->text().isEmpty());
    w.scan("NOPE");
    QCOMPARE(w.cell(2, DocumentGrid::CodeColumn), QString());
    QCOMPARE(w.search()->selectedText(), "NOPE");
    w.scan("巾");
    QCOMPARE(w.cell(2, DocumentGrid::CodeColumn), "P77");
    QCOMPARE(w.cell(2, DocumentGrid::DescriptionColumn), "0.00");
    QCOMPARE(w.label("LHeJiJinE"), "67.00");
    QCOMPARE(messages.texts().join("|"), QString());
}

void tst_SaleWindow::memberPricesCountOnlyForLaterLines()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addShop(fixture);
    Window w;
    w.scan("P30");
    w.findMember("13800000000");
    w.scan("P50");
    w.scan("P77");
    QCOMPARE(w.label("LHeJiJinE"), "87.00");
    QCOMPARE(w.label("LSheKouJinE"), "5.00");
    QCOMPARE(w.label("LYingfuJine"), "82.00");
    QCOMPARE(w.label("LYingFu"), ConvertMoney(82_yuan));
    QCOMPARE(w.label("LChanShengJiFen"), "82");
    w.window.findChild<QLineEdit *>("EShiFuJinE")->setText("100");
    QCOMPARE(w.label("LZhaoLing"), "18.00元");
}

void tst_SaleWindow::settleByEachKind_data()
{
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

void tst_SaleWindow::settleByEachKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, account);
    QFETCH(bool, member);
    ScriptedMessages messages;
    ShopFixture fixture;
    addShop(fixture);
    Window w;
    if (member)
        w.findMember(Member);
    w.scan("P30");
    w.scan("P30");
    w.window.findChild<QLineEdit *>("EShiFuJinE")->setText("500");
    w.choose(kind);
    int prints = 0;
    QString printed;
    TGGShiWu::setPrintHandler([&](const PrintRequest &request) {
        ++prints;
        printed = request.MoBan;
        w.settle();   // arriving during the print prompt: nothing
        return true;
    });
    const Money payable = member ? 54_yuan : 60_yuan;
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    messages.queueAnswer(true);
    w.settle();

    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    QCOMPARE(prints, 1);
    QCOMPARE(printed, "产品销售单");
    QCOMPARE(change.stock, (QMap<QString, Money>{{"P30", -2_yuan}}));
    const bool onAccount = kind == "账户结算";
    QCOMPARE(change.rows.value(Documents), 1);
    QCOMPARE(change.rows.value(Statistics), 2);
    QCOMPARE(change.rows.value(CompanyJournal), onAccount ? 0 : 1);
    QCOMPARE(change.moneyHeld, onAccount ? 0_yuan : payable);
    if (!account.isEmpty())
        QCOMPARE(change.companyAccount, (QMap<QString, Money>{{account, payable}}));
    const QMap<QString, Money> points = member ? QMap<QString, Money>{{Member, payable}} : QMap<QString, Money>{};
    QCOMPARE(change.memberPoints, points);
    QCOMPARE(w.label("LHeJiJinE"), "0.00");
    QCOMPARE(w.cell(0, DocumentGrid::CodeColumn), QString());
    QVERIFY(w.window.windowTitle().startsWith("销售单-XS"));
}

void tst_SaleWindow::refusedAccountSaleKeepsTheLines()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addShop(fixture);
    Window w;
    w.findMember(Member);
    w.scan("P30");
    w.scan("P50");
    w.scan("P30");
    QCOMPARE(w.label("LYingfuJine"), "99.00");
    fixture.exec("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianYuCun=98.99");
    w.choose("账户结算");
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    messages.queueAnswer(true);
    w.settle();

    QCOMPARE(messages.texts().last(), "当前会员余额不足");
    QCOMPARE(LedgerSnapshot::take(fixture.shop()), before);
    QCOMPARE(w.cell(2, DocumentGrid::CodeColumn), "P30");
}

QTEST_MAIN(tst_SaleWindow)
#include "tst_sale_window.moc"
