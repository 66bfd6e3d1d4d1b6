/*
 * Drives the stock-in window THChanPinRuKuGuanLi end to end against a ShopFixture database:
 * scanning and searching codes into its grid, editing cells, the discount and cost boxes, the
 * supplier picker, posting, printing and the grid menu. Window wraps the widget and reaches its
 * children by object name. PickerStub replaces the partner picker through WindowRegistry and hands
 * its answer back in the session. Each test builds its own ScriptedMessages, fixture and window
 * and queues a yes before a posting that asks for confirmation. It then checks the outcome with
 * LedgerSnapshot, direct SQL and the PrintData left by printing.
 */
#include "database.h"
#include "document_grid.h"
#include "ledger_snapshot.h"
#include "money_literal.h"
#include "print_tables.h"
#include "print_test_support.h"
#include "print_window.h"
#include "printing_module.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "stock_in_window.h"
#include "stock_test_support.h"
#include "text_formats.h"
#include "window_registry.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>

#include <thread>

namespace {

// Header table name, used in the SQL the tests build.
const QString Headers = LedgerTables::Documents;
// Frozen time for TextFormats::setClock, so document numbers become predictable: RK plus
// yyyyMMddhhmmss gives RK20260302093000.
const QDateTime Frozen(QDate(2026, 3, 2), QTime(9, 30, 0));

// Owns one stock-in window, loaded at construction. Every accessor finds a child by object name,
// and label() requires the named QLabel to exist.
struct Window
{
    THChanPinRuKuGuanLi window;

    Window() { window.loadNow(); }
    QLineEdit *box(const char *name) const { return window.findChild<QLineEdit *>(name); }
    QString label(const char *name) const { return window.findChild<QLabel *>(name)->text(); }
    DocumentGrid *grid() const { return window.findChild<DocumentGrid *>("StringGrid1"); }
    QLineEdit *search() const { return box("EChanXun"); }
    void scanCode(const QString &code) const { scan(search(), code); }
    void setCell(int row, int column, const QString &text) const
    {
        // Writes through the grid's model, so the window reacts as it would to an edit and
        // recomputes amounts and totals.
        grid()->model()->setData(grid()->model()->index(row, column), text);
    }
    QString cell(int row, int column) const { return grid()->cell(row, column); }
    void post() const { window.findChild<QPushButton *>("BRuKu")->click(); }
    // Collects the non-empty code cells in row order, so blank grid rows are not counted as lines.
    QStringList codes() const
    {
        QStringList codes;
        for (int row = 0; row < grid()->rowCount(); ++row)
            if (!cell(row, DocumentGrid::CodeColumn).isEmpty())
                codes << cell(row, DocumentGrid::CodeColumn);
        return codes;
    }
};

// The partner picker as the window reaches it: through the registry, handing
// back a partner (or giving up) in the session's values.
struct PickerStub
{
    QString chosenId;
    QString chosenName;
    QString seenCaption;
    // Keeps this value until the picker actually opens, which tells a picker that was never opened
    // apart from one opened with empty session values.
    QString seenShuJuID = "not opened";

    PickerStub()
    {
        // The factory captures this, so the stub must outlive every window that may open the
        // picker.
        WindowRegistry::add("THWangLaiDanWeiXuanZe", [this](QWidget *parent) {
            auto *picker = new QDialog(parent);
            // The zero-delay timer runs once control returns to the event loop, after the window
            // has prepared the dialog, so the title and session values it records are the ones the
            // window set.
            QTimer::singleShot(0, picker, [this, picker] {
                seenCaption = picker->windowTitle();
                // Both session values are joined, so an empty result means the window cleared
                // ShuJuID and LinShi before opening the picker.
                seenShuJuID = session().ShuJuID + session().LinShi;
                session().ShuJuID = chosenId;
                session().LinShi = chosenName;
                // An empty chosen id means giving up, and the dialog is rejected instead of
                // accepted.
                chosenId.isEmpty() ? picker->reject() : picker->accept();
            });
            return picker;
        });
    }
};

// Sets what the picker will hand back, then clicks the picker button; the whole choice happens
// during the click.
void chooseSupplier(const Window &w, PickerStub &picker, const QString &id, const QString &name)
{
    picker.chosenId = id;
    picker.chosenName = name;
    w.window.findChild<QToolButton *>("BDanWeiXuanZe")->click();
}

void addTwoProducts(const ShopFixture &fixture)
{
    addProduct(fixture, "CP00001", "婴儿奶粉", "50.00", "10");
    addProduct(fixture, "CP00002", "纸尿裤", "30.00", "0");
}

// Two lines making 200.00: 2 × 50.00 and 4 × 25.00.
void enterTwoLines(const Window &w)
{
    w.scanCode("CP00001");
    w.scanCode("CP00002");
    w.setCell(0, DocumentGrid::QuantityColumn, "2");
    w.setCell(1, DocumentGrid::QuantityColumn, "4");
    w.setCell(1, DocumentGrid::PriceColumn, "25");
}

// Counts operation-log rows written by a successful stock-in posting with the given description.
QString logCount(const ShopFixture &fixture, const QString &description)
{
    return fixture
        .value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoLeiBie=? AND JL_CaoZuoQingKuang=? "
               "AND JL_ChuLiJieGuo=? AND JL_ShuoMing=?",
               {"产品入库管理", "产品批量入库", "入库成功", description})
        .toString();
}

} // namespace

class tst_StockIn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void discountFollowsTheBoxes();
    void postingWritesDocumentStockAndReceipt();
    void unknownCodeCreatesItsProduct();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void fiftyFirstLinePosts();
    void failureMidPostingKeepsTheLines();
    void takenNumberPostsUnderTheNextFree();
    void twoConnectionsNeverShareANumber();
    void exactCodeAddsALineEvenWhenOthersContainIt();
    void searchFragments_data();
    void searchFragments();
    void supplierComesFromThePicker();
    void receiptOnPaper();
    void gridMenuAsksFirst();
};

void tst_StockIn::init()
{
    // A fresh session for each test, so supplier or picker values cannot leak from one test to the
    // next.
    session() = Session();
    session().CaoZuoYuanID = "YG001";
    session().CaoZuoYuan = "管理员";
    // A print handler that only reports success; tests that inspect printing install their own.
    TGGShiWu::setPrintHandler([](const PrintRequest &) { return true; });
}

void tst_StockIn::cleanup()
{
    // Clears any clock frozen by the numbering tests.
    TextFormats::setClock({});
}

void tst_StockIn::discountFollowsTheBoxes()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addTwoProducts(fixture);
    Window w;
    enterTwoLines(w);
    // 2 × 50.00 + 4 × 25.00 = 200.00, over 2 + 4 = 6 pieces.
    QCOMPARE(w.label("HeJiJinELabel"), "200.00");
    QCOMPARE(w.label("HeJiShuLiangLabel"), "6");
    // The amount cell text is padded with leading spaces to ten characters.
    QCOMPARE(w.cell(1, DocumentGrid::AmountColumn), "    100.00");
    // A rate of 9 keeps 90%, so 20.00 comes off and 180.00 is left to pay.
    retype(w.box("YouhuiLuEdit"), "9");
    QCOMPARE(w.box("YouHuiJinEEdit")->text(), "20.00");
    QCOMPARE(w.box("ShiFuJinEEdit")->text(), "180.00");
    QCOMPARE(w.label("YouHuiJinELabel"), "180.00");
    retype(w.box("XiangGuanFeiYongEdit"), "5");
    retype(w.box("ShuiShouEdit"), "3");
    // 180.00 + 5 costs + 3 tax = 188.00, which is also spelled in capitals.
    QCOMPARE(w.label("YouHuiJinELabel"), "188.00");
    QCOMPARE(w.label("LYingFu"), "大写：壹佰捌十捌元");
    QVERIFY(messages.texts().isEmpty());

    // Deleting the single digit empties the costs box; the window warns and keeps the last good
    // totals instead of treating the cost as zero.
    QTest::keyClick(w.box("XiangGuanFeiYongEdit"), Qt::Key_Backspace);
    QCOMPARE(messages.texts(), QStringList{"相关费用不能为空"});
    QCOMPARE(w.label("YouHuiJinELabel"), "188.00");
    QCOMPARE(w.box("ShiFuJinEEdit")->text(), "188.00");
}

void tst_StockIn::postingWritesDocumentStockAndReceipt()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addTwoProducts(fixture);
    PickerStub picker;
    Window w;
    chooseSupplier(w, picker, "DW001", "青禾供货");
    enterTwoLines(w);
    retype(w.box("YouhuiLuEdit"), "9");
    retype(w.box("XiangGuanFeiYongEdit"), "5");
    retype(w.box("ShuiShouEdit"), "3");
    w.window.findChild<QLineEdit *>("ShuoMingBox")->setText("三月进货");
    QString shownWhilePrinting;
    PrintRequest printed;
    // Captures the request and the number label at print time, showing that printing happens while
    // the posted number is still displayed.
    TGGShiWu::setPrintHandler([&](const PrintRequest &request) {
        printed = request;
        shownWhilePrinting = w.window.findChild<QLabel *>("DanHaoLabel")->text();
        return true;
    });
    // The snapshot before posting is the base for every delta checked below.
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    messages.queueAnswer(true);
    w.post();

    const QString number = fixture.value("SELECT BD_DanHao FROM " + Headers).toString();
    QVERIFY(number.startsWith("RK"));
    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    // Stock rises by each line's quantity.
    QCOMPARE(change.stock, (QMap<QString, Money>{{"CP00001", 2_yuan}, {"CP00002", 4_yuan}}));
    // One header, two lines, one statistics row per line and one log entry; neither employee cash
    // nor the company account changes.
    QCOMPARE(change.rows, (QMap<QString, qint64>{{LedgerTables::Documents, 1},
                                                 {LedgerTables::DocumentLines, 2},
                                                 {LedgerTables::Statistics, 2},
                                                 {LedgerTables::OperationLog, 1}}));
    QVERIFY2(change.employeeCash.isEmpty() && change.companyAccount.isEmpty(), qPrintable(change.describe()));
    // Costs and tax are added after the discount: 200 − 20 + 5 + 3 = 188, stored as the paid
    // amount, the after-discount amount and BD_JiFen.
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM " + Headers + " WHERE BD_LeiXing='入库' AND BD_HeJiJinE=200 AND "
                           "BD_YouHuiJinE=20 AND BD_FeiYong=5 AND BD_ShuiShou=3 AND BD_ShiShouJinE=188 AND "
                           "BD_YouHuiHouJinE=188 AND BD_HeJiShuLiAng=6 AND BD_YouHuiLu=9 AND BD_JiFen=188 AND "
                           "BD_YeWuID='DW001' AND BD_ShuoMing='三月进货'")
                 .toInt(),
             1);
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM " + LedgerTables::Statistics
                           + " WHERE TJ_DanHao=? AND TJ_KeHuID='DW001' AND TJ_LeiBieID='入库'",
                           {number})
                 .toInt(),
             2);
    // Stored line total of the 4 × 25 line.
    QCOMPARE(fixture.value("SELECT XX_HeJi FROM " + LedgerTables::DocumentLines + " WHERE XX_BianHaoID='CP00002'")
                 .toDouble(),
             100.0);
    QCOMPARE(logCount(fixture, "单号：" + number), "1");

    QCOMPARE(printed.MoBan, "产品入库详细");
    QCOMPARE(printed.TiShi, "产品入库成功，是否打印当前入库详细");
    QCOMPARE(shownWhilePrinting, "单号：" + number);
    // The print step leaves the receipt data in the store named by TTData::instance().LSsjdb(),
    // where the test reads it back.
    const std::optional<PrintData> receipt = PrintData::load(TTData::instance().LSsjdb());
    QVERIFY(receipt);
    QCOMPARE(receipt->header.value("编号"), number);
    QCOMPARE(receipt->header.value("子标题名称"), "产品入库单");
    QCOMPARE(receipt->header.value("内容1"), "青禾供货");
    QCOMPARE(receipt->header.value("内容2"), "9.00");
    QCOMPARE(receipt->header.value("内容3"), "20.00元");
    QCOMPARE(receipt->header.value("内容6"), "6");
    QCOMPARE(receipt->header.value("内容7"), "200.00元");
    QCOMPARE(receipt->header.value("内容8"), "188.00元");
    QCOMPARE(receipt->header.value("内容9"), "188.00元");
    QCOMPARE(receipt->header.value("内容10"), "青禾供货");
    QCOMPARE(receipt->lines.size(), 2);
    QCOMPARE(receipt->lines.at(1).value("内容7"), "100.00");

    // A new document starts; the supplier and the description stay.
    QVERIFY(w.codes().isEmpty());
    // The new document shows the total as 0, not 0.00.
    QCOMPARE(w.label("HeJiJinELabel"), "0");
    QCOMPARE(w.box("YouhuiLuEdit")->text(), "0");
    QCOMPARE(w.box("GongHuoDanWeiEdit")->text(), "青禾供货");
    QCOMPARE(w.window.findChild<QLineEdit *>("ShuoMingBox")->text(), "三月进货");
    QVERIFY(w.window.documentNumber().startsWith("RK"));
    // Only the confirmation question was shown; no success or error message follows.
    QCOMPARE(messages.texts(), QStringList{"是否入库当前产品"});
}

void tst_StockIn::unknownCodeCreatesItsProduct()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addTwoProducts(fixture);
    Window w;
    w.scanCode("CP00002");
    w.setCell(0, DocumentGrid::PriceColumn, "27.5");
    w.setCell(0, DocumentGrid::QuantityColumn, "3");
    // The product vanishes between scanning and posting. Posting must recreate it from the line:
    // its name, the quantity 3 as stock, the typed 27.5 as purchase price and a description built
    // from the code.
    fixture.exec("DELETE FROM " + LedgerTables::Products + " WHERE CP_BianHao='CP00002'");
    messages.queueAnswer(true);
    w.post();
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM " + LedgerTables::Products + " WHERE CP_BianHao='CP00002' AND "
                           "CP_MingCheng='纸尿裤' AND CP_ShuLiang=3 AND CP_JinHuoJia=27.5 AND CP_ShuoMing='说明CP00002'")
                 .toInt(),
             1);
}

void tst_StockIn::refusalsWriteNothing_data()
{
    QTest::addColumn<QStringList>("lines");   // code:quantity:price, "" for an empty line
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("selectedRow");
    QTest::addColumn<int>("selectedColumn");
    // A quantity total of 0.4 is refused like a zero total.
    QTest::newRow("quantity total 0.4") << QStringList{"CP00001:0.4:10"} << "合计数量为0，请输入产品" << -1 << -1;
    // The blank middle row is refused even though a later row is filled, and the cursor moves to
    // its code cell.
    QTest::newRow("line 2 empty") << QStringList{"CP00001:1:10", "", "CP00002:1:10"} << "请输入产品数量或金额" << 1
                                  << int(DocumentGrid::CodeColumn);
    QTest::newRow("non-number in line 2") << QStringList{"CP00001:1:10", "CP00002:abc:10"} << "请输入产品数量或金额"
                                          << 1 << int(DocumentGrid::QuantityColumn);
    QTest::newRow("empty price") << QStringList{"CP00001:1:"} << "请输入产品数量或金额" << 0
                                 << int(DocumentGrid::PriceColumn);
    QTest::newRow("nothing to pay") << QStringList{"CP00001:1:0"} << "实付金额不能为空或0" << -1 << -1;
    // A total of 10 with 12 off would leave a negative payment, which is refused like nothing to
    // pay.
    QTest::newRow("discount above the total") << QStringList{"CP00001:1:10", "discount:12"} << "实付金额不能为空或0"
                                              << -1 << -1;
}

void tst_StockIn::refusalsWriteNothing()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, message);
    QFETCH(int, selectedRow);
    QFETCH(int, selectedColumn);
    ScriptedMessages messages;
    ShopFixture fixture;
    addTwoProducts(fixture);
    Window w;
    // Rows are indexed by their position in the list, so a discount entry, which adds no grid row,
    // has to come last.
    for (int row = 0; row < lines.size(); ++row) {
        const QStringList parts = lines.at(row).split(':');
        if (parts.first() == "discount") {
            retype(w.box("YouHuiJinEEdit"), parts.at(1));
            continue;
        }
        // An empty entry still scans a product so that the row exists; it is blanked afterwards.
        if (parts.size() < 3) {
            w.scanCode("CP00001");
            continue;
        }
        w.scanCode(parts.at(0));
        w.setCell(row, DocumentGrid::QuantityColumn, parts.at(1));
        w.setCell(row, DocumentGrid::PriceColumn, parts.at(2));
    }
    // Blanking waits until every row has been entered, leaving the empty row between filled ones.
    for (int row = 0; row < lines.size(); ++row) {
        if (lines.at(row).isEmpty())
            for (int column = 1; column <= 8; ++column)
                w.setCell(row, column, {});
    }
    // Equal snapshots before and after show that a refused posting writes nothing.
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    messages.queueAnswer(true);
    w.post();
    QCOMPARE(messages.texts(), QStringList{message});
    QVERIFY(LedgerSnapshot::take(fixture.shop()) == before);
    // A value of −1 marks cases where the cursor position is not checked.
    if (selectedRow >= 0) {
        QCOMPARE(w.grid()->currentRow(), selectedRow);
        QCOMPARE(w.grid()->currentColumn(), selectedColumn);
    }
}

void tst_StockIn::fiftyFirstLinePosts()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addProduct(fixture, "CP00001", "湿巾", "2.00");
    Window w;
    for (int i = 0; i < 51; ++i)
        w.scanCode("CP00001");
    // Each scan of the same code adds a new line rather than raising a quantity, so 51 lines at
    // 2.00 make 102.00.
    QCOMPARE(w.codes().size(), 51);
    QCOMPARE(w.label("HeJiJinELabel"), "102.00");
    messages.queueAnswer(true);
    w.post();
    // All 51 lines are stored, and the product's stock counts each of them.
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM " + LedgerTables::DocumentLines).toInt(), 51);
    QCOMPARE(fixture.value("SELECT CP_ShuLiang FROM " + LedgerTables::Products).toDouble(), 51.0);
    QCOMPARE(fixture.value("SELECT BD_HeJiJinE FROM " + Headers).toDouble(), 102.0);
}

void tst_StockIn::failureMidPostingKeepsTheLines()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addTwoProducts(fixture);
    Window w;
    enterTwoLines(w);
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    // Renaming takes the statistics table away from the posting on both engines.
    QSqlQuery alter(fixture.shop());
    // Without its statistics table the posting fails part way through. The table is renamed back
    // before the snapshot is taken, so LedgerSnapshot can read it again.
    QVERIFY(alter.exec("ALTER TABLE " + LedgerTables::Statistics + " RENAME TO statistics_away"));
    messages.queueAnswer(true);
    w.post();
    QVERIFY(alter.exec("ALTER TABLE statistics_away RENAME TO " + LedgerTables::Statistics));
    QCOMPARE(messages.lastText(), "产品入库失败");
    // The unchanged snapshot shows the partial writes were rolled back. The window still holds the
    // lines and the total for another attempt.
    QVERIFY(LedgerSnapshot::take(fixture.shop()) == before);
    QCOMPARE(w.codes(), QStringList({"CP00001", "CP00002"}));
    QCOMPARE(w.label("HeJiJinELabel"), "200.00");
}

void tst_StockIn::takenNumberPostsUnderTheNextFree()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addTwoProducts(fixture);
    // Freezes numbering at 2026-03-02 09:30:00.
    TextFormats::setClock([] { return Frozen; });
    Window w;
    const QString shown = w.window.documentNumber();
    QCOMPARE(shown, "RK20260302093000");
    // Another document takes the shown number first, so the posting has to move on to a free one.
    fixture.exec("INSERT INTO " + Headers + "(BD_DanHao, BD_LeiXing) VALUES(?, '销售')", {shown});
    enterTwoLines(w);
    QString labelWhilePrinting;
    TGGShiWu::setPrintHandler([&](const PrintRequest &) {
        labelWhilePrinting = w.window.findChild<QLabel *>("DanHaoLabel")->text();
        return true;
    });
    messages.queueAnswer(true);
    w.post();
    // The next second, 093001, is the first free number. The header, the lines, the label at print
    // time, the receipt and the log entry all carry it.
    const QString stored = "RK20260302093001";
    QCOMPARE(fixture.value("SELECT BD_LeiXing FROM " + Headers + " WHERE BD_DanHao=?", {stored}).toString(), "入库");
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM " + LedgerTables::DocumentLines + " WHERE XX_DanHao=?", {stored})
                 .toInt(),
             2);
    QCOMPARE(labelWhilePrinting, "单号：" + stored);
    QCOMPARE(PrintData::load(TTData::instance().LSsjdb())->header.value("编号"), stored);
    QCOMPARE(logCount(fixture, "单号：" + stored), "1");
}

// Two workstations in the same second: every document gets a number of its
// own and keeps its own lines.
void tst_StockIn::twoConnectionsNeverShareANumber()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addTwoProducts(fixture);
    TextFormats::setClock([] { return Frozen; });
    // Both threads increment the counter.
    std::atomic<int> committed = 0;
    const auto till = [&](const QString &connection, const QString &code) {
        // A failed open leaves committed short of 40, and the test then fails.
        if (!openShopConnection(connection, fixture.settings()))
            return;
        {
            // The handle lives in its own block, so no QSqlDatabase copy remains when the
            // connection is removed.
            const QSqlDatabase db = QSqlDatabase::database(connection, false);
            for (int i = 0; i < 20; ++i) {
                // Every proposed number comes from the frozen clock, so both threads ask for the
                // same number each time. The seventh field, stored as BD_ShuoMing, carries the
                // line's code so each header can be matched to its own line.
                const StockIn stockIn{TextFormats::documentNumber("RK"), {}, {}, {}, {}, {}, code, {},
                                      {DocumentLine{code, "x", 1_yuan, 2_yuan, {}}}};
                if (StockDocuments::postStockIn(db, stockIn).isCommitted())
                    ++committed;
            }
        }
        closeConnection(connection);
    };
    std::thread first(till, "till-1", "CP00001");
    std::thread second(till, "till-2", "CP00002");
    first.join();
    second.join();
    // All 40 postings commit under distinct numbers. Every line also joins to a header whose
    // description is its own code, so no line was filed under the other thread's number.
    QCOMPARE(committed.load(), 40);
    QCOMPARE(fixture.value("SELECT COUNT(DISTINCT BD_DanHao) FROM " + Headers).toInt(), 40);
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM " + LedgerTables::DocumentLines + " JOIN " + Headers
                           + " ON XX_DanHao=BD_DanHao WHERE XX_BianHaoID=BD_ShuoMing")
                 .toInt(),
             40);
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM " + LedgerTables::DocumentLines).toInt(), 40);
}

void tst_StockIn::exactCodeAddsALineEvenWhenOthersContainIt()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    // CP0001 is contained in CP00011 and XCP0001, so searching by containment alone would find
    // several matches.
    addProduct(fixture, "CP0001", "奶瓶", "8.00");
    addProduct(fixture, "CP00011", "奶嘴", "3.00");
    addProduct(fixture, "XCP0001", "围兜", "5.00");
    Window w;
    // Shown and activated so that keyboard focus can be checked.
    w.window.show();
    QApplication::setActiveWindow(&w.window);
    w.search()->setFocus();
    w.scanCode("CP0001");
    w.scanCode("CP00011");
    w.scanCode("CP0001");
    // An exact code adds its line even when other codes contain it, and repeating it adds a third
    // line: 8 + 3 + 8 = 19.
    QCOMPARE(w.codes(), QStringList({"CP0001", "CP00011", "CP0001"}));
    QCOMPARE(w.cell(0, DocumentGrid::PriceColumn), "8.00");
    QCOMPARE(w.cell(2, DocumentGrid::QuantityColumn), "1");
    QCOMPARE(w.search()->text(), "");
    // Focus may come back through the event loop, so the check retries.
    QTRY_VERIFY(w.search()->hasFocus());
    QCOMPARE(w.label("HeJiJinELabel"), "19.00");
    QVERIFY(messages.texts().isEmpty());
}

void tst_StockIn::searchFragments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("price");
    QTest::newRow("one match adds a line") << "尿" << QStringList{"CP00002"} << QStringList{} << "30.00";
    // The fragment runs from the end of CP00001 into the start of its name.
    QTest::newRow("across short code and name") << "01婴" << QStringList{"CP00001"} << QStringList{} << "50.00";
    // The text matches both codes, so nothing is added and no message appears.
    QTest::newRow("two matches add nothing") << "CP0000" << QStringList{} << QStringList{} << "";
    QTest::newRow("no match") << "奶嘴" << QStringList{} << QStringList{"当前产品不存在或已删除"} << "";
    // A lone space counts as an empty search box.
    QTest::newRow("empty box") << " " << QStringList{} << QStringList{"请输入产品信息"} << "";
}

void tst_StockIn::searchFragments()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, shown);
    QFETCH(QString, price);
    ScriptedMessages messages;
    ShopFixture fixture;
    addTwoProducts(fixture);
    Window w;
    w.scanCode(text);
    QCOMPARE(w.codes(), lines);
    QCOMPARE(messages.texts(), shown);
    // Scanning the same text a second time adds an identical line.
    if (!lines.isEmpty()) {
        QCOMPARE(w.cell(0, DocumentGrid::PriceColumn), price);
        w.scanCode(text);
        QCOMPARE(w.codes(), lines + lines);
    }
}

void tst_StockIn::supplierComesFromThePicker()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addTwoProducts(fixture);
    PickerStub picker;
    Window w;
    // Values left behind by another window must not reach the picker.
    session().ShuJuID = "DW999";
    session().LinShi = "另一个窗口的选择";
    chooseSupplier(w, picker, "DW002", "乙供货");
    QCOMPARE(picker.seenCaption, "单位选择");
    // An empty value means the window cleared both session values before opening the picker.
    QCOMPARE(picker.seenShuJuID, "");
    QCOMPARE(w.window.supplierId(), "DW002");
    // Giving up keeps the earlier supplier's id and name.
    chooseSupplier(w, picker, {}, {});
    QCOMPARE(w.window.supplierId(), "DW002");
    QCOMPARE(w.box("GongHuoDanWeiEdit")->text(), "乙供货");
}

// The receipt names the supplier chosen, counts its quantity without a
// currency and prints barcodes whole.
void tst_StockIn::receiptOnPaper()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addProduct(fixture, "6901234567892", "婴儿配方奶粉一段", "150.00");
    addProduct(fixture, "6923456789012", "纸尿裤 L 码", "60.00");
    // Real printing goes to a PDF under the fixture's data root.
    registerPrinting();
    PrintTest::PdfPrinter printer(fixture.dataRoot());
    PickerStub picker;
    Window w;
    chooseSupplier(w, picker, "DW001", "杭州贝乐供货有限公司");
    w.scanCode("6901234567892");
    w.scanCode("6923456789012");
    w.setCell(0, DocumentGrid::QuantityColumn, "5");
    w.setCell(1, DocumentGrid::QuantityColumn, "100");
    // When the print window opens modally, F3 is pressed in it.
    PrintTest::whenModal<THXiTongDaYin>([](THXiTongDaYin *window) { QTest::keyClick(window, Qt::Key_F3); });
    messages.queueAnswer(true);
    w.post();

    QCOMPARE(printer.files().size(), 1);
    const QString pdf = printer.files().first();
    const QString text = PrintTest::pdfText(pdf);
    QVERIFY2(text.contains("供应商：杭州贝乐供货有限公司") && text.contains("供货单位：杭州贝乐供货有限公司"),
             qPrintable(text));
    // The quantity total 5 + 100 = 105 is followed by whitespace and carries no currency unit.
    QVERIFY2(text.contains(QRegularExpression("合计数量：105\\s")), qPrintable(text));
    QVERIFY(!text.contains("105元"));
    QStringList words;
    // Each barcode must appear as a single word, not split or shortened.
    for (const PrintTest::PdfWord &word : PrintTest::pdfWords(pdf))
        words << word.text;
    for (const char *code : {"6901234567892", "6923456789012"})
        QVERIFY2(words.contains(code), qPrintable(words.join(' ')));
}

void tst_StockIn::gridMenuAsksFirst()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addTwoProducts(fixture);
    Window w;
    for (const QString code : {"CP00001", "CP00002", "CP00001"})
        w.scanCode(code);
    // Row 0 becomes current, so the delete action targets the first CP00001.
    w.grid()->setCurrentCell(0, DocumentGrid::NameColumn);
    auto *remove = w.window.findChild<QAction *>("ShanChuChanPin");
    // No answer is queued, so the question is declined and the lines stay as they were.
    remove->trigger();
    QCOMPARE(messages.lastText(), "是否删除当前产品");
    QCOMPARE(w.codes(), QStringList({"CP00001", "CP00002", "CP00001"}));
    messages.queueAnswer(true);
    remove->trigger();
    QCOMPARE(w.codes(), QStringList({"CP00002", "CP00001"}));
    // What remains is 30.00 + 50.00 = 80.00.
    QCOMPARE(w.label("HeJiJinELabel"), "80.00");
    messages.queueAnswer(true);
    w.window.findChild<QAction *>("QingKongChanPin")->trigger();
    QCOMPARE(messages.lastText(), "是否清空当前产品");
    QVERIFY(w.codes().isEmpty());
    // After clearing, the total shows 0.00.
    QCOMPARE(w.label("HeJiJinELabel"), "0.00");
}

QTEST_MAIN(tst_StockIn)
#include "tst_stock_in.moc"
