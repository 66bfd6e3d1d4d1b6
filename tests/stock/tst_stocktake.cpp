/*
 * Tests the stocktake window by driving its child widgets, which are found by object name: codes
 * are scanned into the search box, counts are typed into the grid, and the post button is pressed.
 * The database is checked through ledger snapshots taken before and after posting. Each test
 * builds its own ScriptedMessages and ShopFixture before the Window, so the window's load already
 * sees the products added to the fixture. When a post needs an answer, the test queues one on the
 * messages object before clicking.
 */
#include "database.h"
#include "document_grid.h"
#include "ledger_snapshot.h"
#include "money_literal.h"
#include "print_tables.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "stock_test_support.h"
#include "stocktake_window.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Owns the window under test and finds its children by object name on every call, so a renamed
// widget makes findChild return null here.
struct Window
{
    THGongSiKuCunPanDian window;

    // Loads at construction, which is why every test adds its products to the fixture before
    // building a Window.
    Window() { window.loadNow(); }
    DocumentGrid *grid() const { return window.findChild<DocumentGrid *>("StringGrid1"); }
    QLineEdit *search() const { return window.findChild<QLineEdit *>("EChanXun"); }
    QString cell(int row, int column) const { return grid()->cell(row, column); }
    void post() const { window.findChild<QPushButton *>("BKuCunXiuGai")->click(); }
    // Selects a line's quantity and types keys over it.
    void typeCount(int row, const QString &keys) const
    {
        // Moves to the quantity column of the given row before typing, so the keys reach that cell
        // rather than whichever cell was current.
        grid()->setCurrentCell(row, DocumentGrid::QuantityColumn);
        QTest::keyClicks(grid(), keys);
    }
    // Counts only rows whose code cell holds text, so empty trailing rows of the grid are ignored.
    // After a post clears the grid, this returns 0.
    int lines() const
    {
        int count = 0;
        for (int row = 0; row < grid()->rowCount(); ++row)
            count += cell(row, DocumentGrid::CodeColumn).isEmpty() ? 0 : 1;
        return count;
    }
};

} // namespace

class tst_Stocktake : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void countedQuantitySetsTheStock();
    void onlyDigitsReachTheCount();
    void aWeighedProductIsCountedToTheHundredth_data();
    void aWeighedProductIsCountedToTheHundredth();
    void zeroCounts_data();
    void zeroCounts();
    void scanSelectsTheExistingLine();
    void emptySearchListsAllAndAddsNoLine();
};

// Runs before every test function. It resets the session to operator YG001 and installs a print
// handler that returns true for every request.
void tst_Stocktake::init()
{
    session() = Session();
    session().CaoZuoYuanID = "YG001";
    session().CaoZuoYuan = "管理员";
    TGGShiWu::setPrintHandler([](const PrintRequest &) { return true; });
}

// Product stock is 12 at 50.00. Counting 9 gives a quantity of 9 and an amount of 9 × 50.00 =
// 450.00, and posting moves the stock by 9 − 12 = −3.
void tst_Stocktake::countedQuantitySetsTheStock()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addProduct(fixture, "CP00001", "婴儿奶粉", "50.00", "12");
    Window w;
    scan(w.search(), "CP00001");
    // A scanned line starts with the product's current stock as its quantity.
    QCOMPARE(w.cell(0, DocumentGrid::QuantityColumn), "12");
    QCOMPARE(w.cell(0, DocumentGrid::PriceColumn), "50.00");
    w.typeCount(0, "9");
    QCOMPARE(w.window.findChild<QLabel *>("LShuLiang")->text(), "9");
    QCOMPARE(w.window.findChild<QLabel *>("LJinE")->text(), "450.00");
    w.window.findChild<QPlainTextEdit *>("MShuoMing")->setPlainText("月末盘点");
    PrintRequest printed;
    // Replaces the handler from init so the test can inspect the print request that the post
    // makes.
    TGGShiWu::setPrintHandler([&printed](const PrintRequest &request) {
        printed = request;
        return true;
    });
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    // Queued before the click so the post receives a true answer.
    messages.queueAnswer(true);
    w.post();

    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    QCOMPARE(change.stock, (QMap<QString, Money>{{"CP00001", -3_yuan}}));
    // Only these three tables gain rows. LedgerChange drops tables whose count did not change, so
    // any extra row elsewhere would fail this comparison.
    QCOMPARE(change.rows, (QMap<QString, qint64>{{LedgerTables::Documents, 1},
                                                 {LedgerTables::DocumentLines, 1},
                                                 {LedgerTables::OperationLog, 1}}));
    const QString number = fixture.value("SELECT BD_DanHao FROM " + LedgerTables::Documents).toString();
    QVERIFY(number.startsWith("PD"));
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM " + LedgerTables::Documents
                           + " WHERE BD_LeiXing='盘点' AND BD_HeJiShuLiAng=9 AND BD_HeJiJinE=450 AND "
                             "BD_ShiShouJinE=450 AND BD_ShuoMing='月末盘点'")
                 .toInt(),
             1);
    // Ties the line to the document through its number. XX_SheKou is expected to hold '说明'
    // followed by the product code, and XX_BeiZhu the remark typed into MShuoMing.
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM " + LedgerTables::DocumentLines
                           + " WHERE XX_DanHao=? AND XX_ShuLiang=9 AND XX_HeJi=450 AND XX_SheKou='说明CP00001' AND "
                             "XX_BeiZhu='月末盘点'",
                           {number})
                 .toInt(),
             1);
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoLeiBie='公司库存盘点' AND "
                           "JL_CaoZuoQingKuang='产品库存修改' AND JL_ShuoMing=?",
                           {"单号：" + number})
                 .toInt(),
             1);
    QCOMPARE(printed.MoBan, "库存盘点详细");
    // Reads the printed sheet back from the database returned by LSsjdb. 内容1 and 内容2 carry the
    // document's total quantity and total amount.
    const std::optional<PrintData> sheet = PrintData::load(TTData::instance().LSsjdb());
    QCOMPARE(sheet->header.value("子标题名称"), "库存盘点详细");
    QCOMPARE(sheet->header.value("内容1"), "9");
    QCOMPARE(sheet->header.value("内容2"), "450.00元");
    QCOMPARE(sheet->lines.first().value("内容5"), "9");
    // After posting, the grid is empty and the amount label is back to 0.00.
    QCOMPARE(w.lines(), 0);
    QCOMPARE(w.window.findChild<QLabel *>("LJinE")->text(), "0.00");
}

// On a product that is not weighed, only digits are accepted. The period, Backspace, Delete and
// the letter change nothing, so typing 1 and then 5 gives 15. A 7 typed after the Left arrow also
// leaves 15, and the price stays 2.00.
void tst_Stocktake::onlyDigitsReachTheCount()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addProduct(fixture, "CP00001", "湿巾", "2.00", "12");
    Window w;
    scan(w.search(), "CP00001");
    w.typeCount(0, "1");
    QTest::keyClick(w.grid(), Qt::Key_Period);
    QTest::keyClick(w.grid(), Qt::Key_Backspace);
    QTest::keyClick(w.grid(), Qt::Key_Delete);
    QTest::keyClicks(w.grid(), "a5");
    QCOMPARE(w.cell(0, DocumentGrid::QuantityColumn), "15");
    QTest::keyClick(w.grid(), Qt::Key_Left);
    QTest::keyClicks(w.grid(), "7");
    QCOMPARE(w.cell(0, DocumentGrid::QuantityColumn), "15");
    QCOMPARE(w.cell(0, DocumentGrid::PriceColumn), "2.00");
}

// Rows for a weighed product. The quantity keeps two decimals: a third decimal is dropped rather
// than rounded, so 0.385 becomes 0.38, and a second point is ignored, so 1..5 becomes 1.5.
void tst_Stocktake::aWeighedProductIsCountedToTheHundredth_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::newRow("two decimals") << "12.35" << "12.35";
    QTest::newRow("a third is dropped") << "0.385" << "0.38";
    QTest::newRow("one point only") << "1..5" << "1.5";
}

void tst_Stocktake::aWeighedProductIsCountedToTheHundredth()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    ScriptedMessages messages;
    ShopFixture fixture;
    addProduct(fixture, "CP00001", "散装米", "12.80", "12");
    // Sets CP_ChengZhong to 1 on every product in the fixture, which makes CP00001 a weighed
    // product.
    fixture.exec("UPDATE XSYW_ChanPinjiBenZiLiaoXiangXi_SJB SET CP_ChengZhong=1");
    Window w;
    scan(w.search(), "CP00001");
    w.typeCount(0, keys);
    QCOMPARE(w.cell(0, DocumentGrid::QuantityColumn), shown);
}

// Two products with stock 4 each. Counting 0 and 5 posts with a total of 5 and stock changes of −4
// and +1. Counting 0 and 0 is refused.
void tst_Stocktake::zeroCounts_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("posted");
    QTest::newRow("0 and 5") << "0" << "5" << true;
    QTest::newRow("all zero") << "0" << "0" << false;
}

void tst_Stocktake::zeroCounts()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, posted);
    ScriptedMessages messages;
    ShopFixture fixture;
    addProduct(fixture, "CP00001", "甲", "1.00", "4");
    addProduct(fixture, "CP00002", "乙", "1.00", "4");
    Window w;
    // Discards anything shown while the window loaded, so the all-zero case compares only the
    // message the post produces.
    messages.clear();
    scan(w.search(), "CP00001");
    scan(w.search(), "CP00002");
    w.typeCount(0, first);
    w.typeCount(1, second);
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    messages.queueAnswer(true);
    w.post();
    if (!posted) {
        QCOMPARE(messages.texts(), QStringList{"合计数量为0，请输入产品"});
        // A refused post must leave every snapshot value identical, not merely the stock.
        QVERIFY(LedgerSnapshot::take(fixture.shop()) == before);
        return;
    }
    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    QCOMPARE(change.stock, (QMap<QString, Money>{{"CP00001", -4_yuan}, {"CP00002", 1_yuan}}));
    QCOMPARE(fixture.value("SELECT BD_HeJiShuLiAng FROM " + LedgerTables::Documents).toDouble(), 5.0);
}

// CP0001 is a prefix of CP00011. Scanning CP0001 again must select its existing row 0 at the
// quantity column, not match the longer code or add a third line.
void tst_Stocktake::scanSelectsTheExistingLine()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addProduct(fixture, "CP0001", "甲", "1.00", "4");
    addProduct(fixture, "CP00011", "乙", "1.00", "4");
    Window w;
    // The window is shown and made active so that focus can move to the search box and be checked.
    w.window.show();
    QApplication::setActiveWindow(&w.window);
    scan(w.search(), "CP0001");
    scan(w.search(), "CP00011");
    scan(w.search(), "CP0001");
    QCOMPARE(w.lines(), 2);
    QCOMPARE(w.grid()->currentRow(), 0);
    QCOMPARE(w.grid()->currentColumn(), int(DocumentGrid::QuantityColumn));
    QCOMPARE(w.search()->text(), "");
    // Polls until the search box has focus, because focus may arrive only after pending events are
    // processed.
    QTRY_VERIFY(w.search()->hasFocus());
    // A pick from the list joins its line too.
    auto *list = w.window.findChild<QTableWidget *>("ListView1");
    // Picking a product that is already on a line from the list, and pressing select, also selects
    // that line instead of adding a new one.
    list->selectRow(0);
    w.window.findChild<QPushButton *>("BXuanZe")->click();
    QCOMPARE(w.lines(), 2);
}

// Loading shows the empty-category message. A code scan lists both products, and a name scan lists
// only 甲. An empty scan asks for product information and lists all products again. Only the first
// scan adds a grid line.
void tst_Stocktake::emptySearchListsAllAndAddsNoLine()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addProduct(fixture, "CP00001", "甲");
    addProduct(fixture, "CP00002", "乙");
    Window w;
    QCOMPARE(messages.texts(), QStringList{"产品类别为空，请添加产品类别"});
    messages.clear();
    scan(w.search(), "CP00001");
    QCOMPARE(w.window.findChild<QTableWidget *>("ListView1")->rowCount(), 2);
    scan(w.search(), "甲");
    QCOMPARE(w.window.findChild<QTableWidget *>("ListView1")->rowCount(), 1);
    scan(w.search(), "");
    QCOMPARE(messages.texts(), QStringList{"请输入产品信息"});
    QCOMPARE(w.window.findChild<QTableWidget *>("ListView1")->rowCount(), 2);
    QVERIFY(w.window.findChild<QLabel *>("TiShiBar")->text().startsWith("系统提示：系统共查询到 2 条产品信息"));
    QCOMPARE(w.lines(), 1);
}

QTEST_MAIN(tst_Stocktake)
#include "tst_stocktake.moc"
