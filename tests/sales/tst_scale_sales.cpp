/*
 * Checks how the sale window adds products from scale labels. addScaleProducts adds the weighed
 * product P13 under scale item 456 and gives P30 item 123. It also stores the 条码内容 parameter,
 * which the weight-label tests set to 重量 and the price-label test to 金额. Each test scans a label
 * through the same driver and compares the grid line and payable; after settling it also compares
 * the stored detail row and LedgerChange. Labels that fail add no line and show no message box,
 * and a recalled held sale is repriced at the current price.
 */
#include "document_grid.h"
#include "held_sales.h"
#include "ledger_snapshot.h"
#include "money_literal.h"
#include "product_finder.h"
#include "sale_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "till_shop.h"

#include <QApplication>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace LedgerTables;

namespace {

using namespace TillShop;
using Window = TillShop::Driver<THChanPinXiaoShouGuanLi>;

// Rice sold by weight at 12.80 a kilogram (11.50 for members) under scale
// item 456, and the bottle priced by label under item 123.
void addScaleProducts(const ShopFixture &fixture, const QString &value)
{
    fixture.exec("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_DanWei,CP_XiaoShouJia,"
                 "CP_PiFaJia,CP_ShuLiang,CP_ChengZhong,CP_ChengMa) VALUES('P13','散装米','千克',12.80,11.50,20,1,456)");
    fixture.exec("UPDATE XSYW_ChanPinjiBenZiLiaoXiangXi_SJB SET CP_ChengMa=123 WHERE CP_BianHao='P30'");
    // The value passed in sets how labels are read; callers pass 重量 for weight labels and 金额 for
    // price labels.
    fixture.exec("INSERT INTO XTWH_XiTongCanShu_SJB(CS_MingCheng,CS_Zhi) VALUES('条码内容',?)", {value});
}

// Text of the product finder's status label, where a refusal without a message box is reported.
QString status(const Window &w)
{
    return w.window.findChild<ProductFinder *>()->statusLabel()->text();
}

} // namespace

// A scale's label adds the product it names at the label's amount; the sold
// line keeps the label, the stock goes down by the weight.
class tst_ScaleSales : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void weightLabelSoldToAMember();
    void labelsThatAddNothing_data();
    void labelsThatAddNothing();
    void priceLabelKeepsItsAmount_data();
    void priceLabelKeepsItsAmount();
    void recalledWeightLabelIsPricedAgain();
};

// Same reset as the sale window tests: a fresh session, the same operator, and a print handler
// that always succeeds.
void tst_ScaleSales::init()
{
    session() = Session();
    session().CaoZuoYuanID = Operator;
    session().CaoZuoYuan = "李收银";
    TGGShiWu::setPrintHandler([](const PrintRequest &) { return true; });
}

// The label sells 0.385 kg of P13. At 12.80 this is 4.928, shown as 4.93. The member price of
// 11.50 gives 4.4275, so 4.43 is payable and the discount is 4.93 − 4.43 = 0.50.
void tst_ScaleSales::weightLabelSoldToAMember()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    addScaleProducts(fixture, "重量");
    Window w;
    w.findMember(Member);
    w.scan("2100456003858");

    QCOMPARE(w.cell(0, DocumentGrid::CodeColumn), "P13");
    QCOMPARE(w.cell(0, DocumentGrid::QuantityColumn), "0.385");
    QCOMPARE(w.cell(0, DocumentGrid::AmountColumn).trimmed(), "4.93");
    QCOMPARE(w.cell(0, DocumentGrid::DescriptionColumn), "0.50");
    QCOMPARE(w.label("LYingfuJine"), "4.43");
    QVERIFY(w.search()->text().isEmpty());
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    messages.queueAnswer(true);
    w.settle();

    QCOMPARE(messages.texts(), QStringList{"是否确定现金结算"});
    const QSqlRecord line = fixture.record("SELECT XX_ShuLiang,XX_HeJi,XX_SheKou,XX_ShuoMing FROM "
                                           "XSYW_ChanPinKuCunBianDingXiangXi_SJB WHERE XX_BianHaoID='P13'");
    // The stored quantity, read to two places, is 0.39, the same amount the stock goes down by.
    QCOMPARE(moneyField(line, "XX_ShuLiang"), "0.39");
    QCOMPARE(moneyField(line, "XX_HeJi"), "4.93");
    QCOMPARE(line.value("XX_SheKou").toString(), "0.50");
    // The description keeps the whole label as scanned.
    QCOMPARE(line.value("XX_ShuoMing").toString(), "2100456003858");
    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    QCOMPARE(change.stock, (QMap<QString, Money>{{"P13", -0.39_yuan}}));
    QCOMPARE(change.moneyHeld, 4.43_yuan);
}

void tst_ScaleSales::labelsThatAddNothing_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("status");
    // Each row alters the label sold above: the last digit changed, the item replaced by 999, for
    // which no product is set up, or zeros after the item. The last row is P13's own code, refused
    // with a status text.
    QTest::newRow("check digit") << "2100456003850" << "";
    QTest::newRow("unknown item") << "2100999003858" << "";
    QTest::newRow("zero") << "2100456000000" << "";
    QTest::newRow("the weighed product's own code") << "P13" << "称重商品请扫描电子秤条码";
}

void tst_ScaleSales::labelsThatAddNothing()
{
    QFETCH(QString, code);
    QFETCH(QString, status);
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    addScaleProducts(fixture, "重量");
    Window w;
    w.scan(code);
    QCOMPARE(w.cell(0, DocumentGrid::CodeColumn), QString());
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(w.search()->selectedText(), code);
    if (!status.isEmpty())
        QCOMPARE(::status(w), status);
}

void tst_ScaleSales::priceLabelKeepsItsAmount_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("amount");
    // The counted P30 under item 123 keeps the label's 12.50 for one unit. For P13, the 4.93 buys
    // 4.93 ÷ 12.80 ≈ 0.3852 kg, shown as 0.385.
    QTest::newRow("a counted product") << "2000123012506" << "P30" << "1" << "12.50";
    QTest::newRow("a weighed product: the grams it buys") << "2000456004933" << "P13" << "0.385" << "4.93";
}

// A price label is the price to pay: no member discount beside it.
void tst_ScaleSales::priceLabelKeepsItsAmount()
{
    QFETCH(QString, code);
    QFETCH(QString, product);
    QFETCH(QString, quantity);
    QFETCH(QString, amount);
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    addScaleProducts(fixture, "金额");
    Window w;
    w.findMember(Member);
    w.scan(code);
    QCOMPARE(w.cell(0, DocumentGrid::CodeColumn), product);
    QCOMPARE(w.cell(0, DocumentGrid::QuantityColumn), quantity);
    QCOMPARE(w.cell(0, DocumentGrid::AmountColumn).trimmed(), amount);
    // A member is found, yet the discount is 0.00 and the payable equals the label's amount.
    QCOMPARE(w.cell(0, DocumentGrid::DescriptionColumn), "0.00");
    QCOMPARE(w.label("LYingfuJine"), amount);
}

// Held at 12.80 a kilogram, recalled at 14.00: the grams are priced again.
void tst_ScaleSales::recalledWeightLabelIsPricedAgain()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    addScaleProducts(fixture, "重量");
    Window w;
    w.scan("2100456003858");
    messages.queueAnswer(true);
    // F3 holds the sale, the queued yes answering its question, before P13's price is raised to
    // 14.
    QTest::keyClick(w.search(), Qt::Key_F3);
    fixture.exec("UPDATE XSYW_ChanPinjiBenZiLiaoXiangXi_SJB SET CP_XiaoShouJia=14 WHERE CP_BianHao='P13'");
    // The timer is queued before F4 because F4 opens a modal list whose event loop then runs it;
    // it waits for the modal and presses Return in the held list.
    QTimer::singleShot(0, [] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        QTest::keyClick(QApplication::activeModalWidget()->findChild<QTableWidget *>("GuaDanLieBiao"), Qt::Key_Return);
    });
    QTest::keyClick(w.search(), Qt::Key_F4);
    QCOMPARE(w.cell(0, DocumentGrid::QuantityColumn), "0.385");
    // The same 0.385 kg at 14.00 comes to 5.39, and a message lists the old and new prices.
    QCOMPARE(w.cell(0, DocumentGrid::AmountColumn).trimmed(), "5.39");
    QCOMPARE(messages.lastText(), "以下产品价格已变动：散装米 12.80→14.00");
}

QTEST_MAIN(tst_ScaleSales)
#include "tst_scale_sales.moc"
