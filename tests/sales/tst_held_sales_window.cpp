/*
 * Drives the sale window's F3 hold and F4 recall and the HeldSalesWindow list through the TillShop
 * driver. The held list is modal, so onHeldList schedules its step before the key press that opens
 * it; the keyClick returns only after the list closes. The tests check that a recall refreshes
 * prices, drops products that no longer exist and reports both in one message. They also check
 * that refused holds and recalls write nothing, that old sales are marked after a day count stored
 * in the database, and that removing a held sale needs its permission row.
 */
#include "document_grid.h"
#include "held_sales_window.h"
#include "ledger_snapshot.h"
#include "money_literal.h"
#include "sale_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "text_formats.h"
#include "till_shop.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace LedgerTables;

namespace {

using namespace TillShop;
using Window = TillShop::Driver<THChanPinXiaoShouGuanLi>;

// Reads codes from the top of the grid and stops at the first empty code cell, so the blank entry
// row is not counted.
QStringList codes(const Window &w)
{
    QStringList found;
    for (int row = 0; row < w.grid()->rowCount() && !w.cell(row, DocumentGrid::CodeColumn).isEmpty(); ++row)
        found << w.cell(row, DocumentGrid::CodeColumn);
    return found;
}

// Once the held list is up, runs the step on it (the list is modal).
void onHeldList(std::function<void(HeldSalesWindow *)> step)
{
    // A zero-delay timer fires once an event loop runs, which includes the modal list's own loop.
    // QTRY_VERIFY then waits for the list to become the active modal widget before the step runs
    // on it.
    QTimer::singleShot(0, [step] {
        QTRY_VERIFY(qobject_cast<HeldSalesWindow *>(QApplication::activeModalWidget()));
        step(qobject_cast<HeldSalesWindow *>(QApplication::activeModalWidget()));
    });
}

void pressEnter(HeldSalesWindow *list)
{
    // Return on the list's table takes the current held sale and closes the list.
    QTest::keyClick(list->findChild<QTableWidget *>("GuaDanLieBiao"), Qt::Key_Return);
}

} // namespace

// F3 parks the sale and F4 brings it back as a scan would add it now; the
// held list shows every till's sales and marks the old ones.
class tst_HeldSalesWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void heldAndRecalledAtTodaysPrices();
    void refusals_data();
    void refusals();
    void oldSalesStandOut();
    void removingNeedsTheFunction_data();
    void removingNeedsTheFunction();
};

void tst_HeldSalesWindow::init()
{
    session() = Session();
    session().CaoZuoYuanID = Operator;
    session().CaoZuoYuan = "李收银";
}

void tst_HeldSalesWindow::heldAndRecalledAtTodaysPrices()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    Window w;
    w.findMember(Member);
    w.scan("P30");
    w.scan("P50");
    w.scan("P77");
    // The memo holds an apostrophe, so it must survive holding and recall unchanged.
    w.window.findChild<QPlainTextEdit *>("MTShuoMing")->setPlainText("取'货");
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    messages.queueAnswer(true);
    // F3 asks whether to hold the sale. The queued Yes answers that question.
    QTest::keyClick(w.search(), Qt::Key_F3);

    QCOMPARE(messages.texts(), QStringList{"是否挂起当前销售"});
    // After holding, the window is blank: no lines, nothing payable, and an empty member box.
    QVERIFY(codes(w).isEmpty());
    QCOMPARE(w.label("LYingfuJine"), "0.00");
    QVERIFY(w.window.findChild<QLineEdit *>("EBianHao")->text().isEmpty());
    const LedgerChange held(before, LedgerSnapshot::take(fixture.shop()));
    QCOMPARE(held.rows, (QMap<QString, qint64>{{HeldHeaders, 1}, {HeldLines, 3}, {OperationLog, 1}}));

    // Meanwhile the bottle costs more and the wipes are no longer sold.
    fixture.exec("UPDATE XSYW_ChanPinjiBenZiLiaoXiangXi_SJB SET CP_XiaoShouJia=32 WHERE CP_BianHao='P30'");
    fixture.exec("DELETE FROM XSYW_ChanPinjiBenZiLiaoXiangXi_SJB WHERE CP_BianHao='P77'");
    messages.clear();
    // The step is scheduled before F4 because the F4 keyClick blocks until the modal list closes.
    onHeldList(pressEnter);
    QTest::keyClick(w.search(), Qt::Key_F4);

    // P77 no longer exists, so it is left out. P30 comes back at its new price of 32.00.
    QCOMPARE(codes(w), (QStringList{"P30", "P50"}));
    QCOMPARE(w.window.findChild<QLineEdit *>("EBianHao")->text(), Member);
    QCOMPARE(w.window.findChild<QPlainTextEdit *>("MTShuoMing")->toPlainText(), "取'货");
    QCOMPARE(w.cell(0, DocumentGrid::PriceColumn), "32.00");
    QCOMPARE(w.cell(0, DocumentGrid::DescriptionColumn), "5.00");
    QCOMPARE(w.label("LYingfuJine"), "72.00");
    // The line whose price changed is shown in dark red. An unchanged line has no foreground set
    // at all.
    QCOMPARE(w.grid()->model()->index(0, DocumentGrid::CodeColumn).data(Qt::ForegroundRole).value<QBrush>().color(),
             QColor(0xc0, 0x00, 0x00));
    QCOMPARE(w.grid()->model()->index(1, DocumentGrid::CodeColumn).data(Qt::ForegroundRole), QVariant());
    QCOMPARE(messages.texts().size(), 1);
    // One message reports both the price change and the dropped product. The log row below stores
    // the same text with "；" in place of the newline.
    QCOMPARE(messages.lastText(), "以下产品价格已变动：奶'瓶 30.00→32.00\n以下产品已不存在，未取回：湿巾");
    const LedgerChange recalled(before, LedgerSnapshot::take(fixture.shop()));
    // Three log rows are written by hold, recall and the change report. The −1 Products row is the
    // test's own DELETE, not the recall.
    QCOMPARE(recalled.rows, (QMap<QString, qint64>{{OperationLog, 3}, {Products, -1}}));
    QVERIFY(recalled.moneyHeld.isZero());
    QCOMPARE(fixture.value("SELECT JL_ShuoMing FROM YGZL_YuanGongCaoZuoJiLu_SJB ORDER BY JL_ID DESC").toString(),
             "以下产品价格已变动：奶'瓶 30.00→32.00；以下产品已不存在，未取回：湿巾");
}

void tst_HeldSalesWindow::refusals_data()
{
    QTest::addColumn<bool>("withLines");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("message");
    // F3 with no lines is refused. F4 is refused while a line is on screen, even though a held
    // sale exists.
    QTest::newRow("hold without lines") << false << Qt::Key_F3 << "当前没有可挂单的产品";
    QTest::newRow("recall over lines") << true << Qt::Key_F4 << "请先结算、挂单或放弃当前销售";
}

void tst_HeldSalesWindow::refusals()
{
    QFETCH(bool, withLines);
    QFETCH(Qt::Key, key);
    QFETCH(QString, message);
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    // A held sale built from an empty document ensures there is something to recall in the F4
    // case.
    QVERIFY(HeldSales::hold(fixture.shop(), HeldSales::fromDocument({})).isCommitted());
    Window w;
    if (withLines)
        w.scan("P30");
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    QTest::keyClick(w.search(), key);
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(codes(w), withLines ? QStringList{"P30"} : QStringList());
    // A refusal writes nothing to any table.
    QVERIFY(LedgerSnapshot::take(fixture.shop()) == before);
}

void tst_HeldSalesWindow::oldSalesStandOut()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    const QDateTime now = TextFormats::currentDateTime();
    // Two sales are held with the clock set 5 days and then 1 day back. The list is newest first,
    // so row 0 is the 1-day sale and row 1 is the 5-day sale.
    for (int days : {5, 1}) {
        TextFormats::setClock([now, days] { return now.addDays(-days); });
        Till::Document d;
        d.memberNumber = Member;
        d.memberName = "王'小丫";
        d.lines = {{"P30", "奶'瓶", "", "", 1_yuan, 30_yuan, 0_yuan}};
        QVERIFY(HeldSales::hold(fixture.shop(), HeldSales::fromDocument(d)).isCommitted());
    }
    TextFormats::setClock({});
    HeldSalesWindow list;
    QVERIFY(list.reload());
    const auto *rows = list.findChild<QTableWidget *>("GuaDanLieBiao");
    QCOMPARE(rows->rowCount(), 2);
    QCOMPARE(rows->item(0, 6)->text(), "");
    // Column 6 marks the 5-day sale as older than 3 days. The 1-day sale has no mark, and its code
    // cell has no colour.
    QCOMPARE(rows->item(1, 6)->text(), "已超过3天");
    QCOMPARE(rows->item(1, 3)->text(), "王'小丫 QH000001");
    // Column 3 shows the member's name with the member number. Column 5 shows the payable, 30.00
    // for one line at 30.00 with no discount.
    QCOMPARE(rows->item(1, 5)->text(), "30.00");
    QCOMPARE(rows->item(1, 0)->foreground().color(), QColor(0xc0, 0x00, 0x00));
    QCOMPARE(rows->item(0, 0)->data(Qt::ForegroundRole), QVariant());

    // Storing 7 days in the system parameter table and reloading removes the mark from the 5-day
    // sale, so reload re-reads the day count.
    fixture.exec("INSERT INTO XTWH_XiTongCanShu_SJB(CS_MingCheng,CS_Zhi) VALUES('挂单提示天数','7')");
    QVERIFY(list.reload());
    QCOMPARE(rows->item(1, 6)->text(), "");
}

void tst_HeldSalesWindow::removingNeedsTheFunction_data()
{
    QTest::addColumn<bool>("granted");
    QTest::newRow("granted") << true;
    QTest::newRow("not granted") << false;
}

void tst_HeldSalesWindow::removingNeedsTheFunction()
{
    QFETCH(bool, granted);
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    // This permission row grants the operator the removal function. Without it, the button gives
    // the no-permission message and the held sale stays.
    if (granted)
        fixture.exec("INSERT INTO YGZL_YuanGongCaoZuoQuanXian_SJB(QX_YuanGongID,QX_CaoZuoMingCheng,QX_QuanXianMingCheng,"
                     "QX_QuanXianID) VALUES(?,?,?,?)",
                     {Operator, "产品销售管理", "删除挂单", "1"});
    QVERIFY(HeldSales::hold(fixture.shop(), HeldSales::fromDocument({})).isCommitted());
    HeldSalesWindow list;
    QVERIFY(list.reload());
    // Yes is queued for the removal question. In the "not granted" row it goes unused.
    messages.queueAnswer(true);
    list.findChild<QPushButton *>("BShanChu")->click();

    QCOMPARE(messages.texts(), granted ? QStringList{"是否删除当前挂单"} : QStringList{"您没有当前权限，请与管理员联系"});
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM XSYW_GuaDan_SJB").toInt(), granted ? 0 : 1);
    QCOMPARE(list.findChild<QTableWidget *>("GuaDanLieBiao")->rowCount(), granted ? 0 : 1);
}

QTEST_MAIN(tst_HeldSalesWindow)
#include "tst_held_sales_window.moc"
