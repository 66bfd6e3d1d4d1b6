/*
 * Tests the stock movement window THKuCunBianDongQingKuang over a ShopFixture database: listing by
 * date range and by quick search, showing the lines of a selected document, deleting a document
 * and printing one. Documents come either from addHeader, which writes bare header rows, or from
 * stockIn, which posts a real two-line stock-in through StockDocuments::postStockIn and returns
 * its number. listed and select work on column 2 of ListView1, the document number, and lines
 * returns ListView2. Each test calls loadNow on the window before reading its lists.
 */
#include "database.h"
#include "ledger_snapshot.h"
#include "money_literal.h"
#include "print_tables.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "stock_documents.h"
#include "stock_movement_window.h"
#include "stock_test_support.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {

void addHeader(const ShopFixture &fixture, const QString &number, const QString &type, const QString &date)
{
    // Writes a header only, with no lines or statistics: quantity 1, amount 10, operator YG001, at
    // 10:00 on the given day.
    fixture.exec("INSERT INTO XSYW_KuCunBianDing_SJB(BD_DanHao,BD_LeiXing,BD_HeJiShuLiAng,BD_HeJiJinE,BD_CaoZuoYuanID,"
                 "BD_RiQi,BD_ShiJian) VALUES(?,?,1,10,'YG001',?,?)",
                 {number, type, date, date + " 10:00:00"});
}

QString stockIn(const ShopFixture &fixture)
{
    addProduct(fixture, "CP00001", "婴儿奶粉", "50.00", "10");
    addProduct(fixture, "CP00002", "纸尿裤", "30.00", "0");
    // Two lines, 2 × 50 and 4 × 25, making 200.00. The second line's fifth field appears as the
    // note in column 9 of the lines list.
    const StockIn document{{}, "DW001", {}, {}, {}, {}, "进货", "备注",
                           {DocumentLine{"CP00001", "婴儿奶粉", 2_yuan, 50_yuan, {}},
                            DocumentLine{"CP00002", "纸尿裤", 4_yuan, 25_yuan, "大包"}}};
    return StockDocuments::postStockIn(fixture.shop(), document).number;
}

QStringList listed(const QWidget &window)
{
    const auto *list = window.findChild<QTableWidget *>("ListView1");
    QStringList numbers;
    for (int row = 0; row < list->rowCount(); ++row)
        numbers << list->item(row, 2)->text();
    // Sorted so that comparisons ignore the order in which the list shows documents.
    numbers.sort();
    return numbers;
}

void select(const QWidget &window, const QString &number)
{
    auto *list = window.findChild<QTableWidget *>("ListView1");
    // Selects every row with that number; a number that is not listed leaves the selection as it
    // was.
    for (int row = 0; row < list->rowCount(); ++row)
        if (list->item(row, 2)->text() == number)
            list->selectRow(row);
}

QTableWidget *lines(const QWidget &window)
{
    return window.findChild<QTableWidget *>("ListView2");
}

} // namespace

class tst_StockMovements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void dateRange_data();
    void dateRange();
    void typeIsPartOfTheQuickSearch();
    void selectedDocumentShowsItsLines();
    void lineCodesShowThirteenDigits();
    void deleteLeavesStockAndStatistics();
    void printOneDocument();
};

void tst_StockMovements::init()
{
    session() = Session();
    session().CaoZuoYuanID = "YG001";
    session().CaoZuoYuan = "管理员";
    TGGShiWu::setPrintHandler([](const PrintRequest &) { return true; });
}

void tst_StockMovements::dateRange_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("message");
    // Both ends of the range are inclusive: 2026-01-01 to 2026-02-01 finds XS1 to XS3 and leaves
    // out XS0 and XS4.
    QTest::newRow("31 days") << QDate(2026, 1, 1) << QDate(2026, 2, 1) << QStringList({"XS1", "XS2", "XS3"}) << "";
    // One more day, to 2026-02-02, is refused with a message, so the listing is not checked.
    QTest::newRow("32 days") << QDate(2026, 1, 1) << QDate(2026, 2, 2) << QStringList{} << "查询日期最多为30天";
    QTest::newRow("one day") << QDate(2026, 2, 1) << QDate(2026, 2, 1) << QStringList{"XS3"} << "";
    QTest::newRow("start after end") << QDate(2026, 2, 1) << QDate(2026, 1, 1) << QStringList{}
                                     << "您输入的开始日期大于结束日期";
}

void tst_StockMovements::dateRange()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(QStringList, found);
    QFETCH(QString, message);
    ScriptedMessages messages;
    ShopFixture fixture;
    addHeader(fixture, "XS0", "销售", "2025-12-31");
    addHeader(fixture, "XS1", "销售", "2026-01-01");
    addHeader(fixture, "XS2", "销售", "2026-01-15");
    addHeader(fixture, "XS3", "销售", "2026-02-01");
    addHeader(fixture, "XS4", "销售", "2026-02-02");
    THKuCunBianDongQingKuang window;
    window.loadNow();
    // Before any query, all five headers are listed.
    QCOMPARE(listed(window).size(), 5);
    window.findChild<QDateEdit *>("DateTimePicker1")->setDate(start);
    window.findChild<QDateEdit *>("DateTimePicker2")->setDate(end);
    window.findChild<QPushButton *>("BRiQiChaXun")->click();
    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (message.isEmpty()) {
        QCOMPARE(listed(window), found);
        // The status line names the range and the number of documents found.
        QVERIFY(window.findChild<QLabel *>("LTiShi")->text().startsWith(
            "系统提示：从 " + start.toString("yyyy-MM-dd") + " 到 " + end.toString("yyyy-MM-dd") + " 日有 "
            + QString::number(found.size()) + " 条变动信息"));
    }
}

void tst_StockMovements::typeIsPartOfTheQuickSearch()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addHeader(fixture, "XS20260101090000", "销售", "2026-01-01");
    addHeader(fixture, "XS20260101090001", "销售", "2026-01-01");
    addHeader(fixture, "RK20260101090000", "入库", "2026-01-01");
    addHeader(fixture, "XJ20260101090000", "充值", "2026-01-01");
    THKuCunBianDongQingKuang window;
    window.loadNow();
    // The search text matches the type column.
    window.findChild<QLineEdit *>("ChaXunEdit")->setText("销售");
    window.findChild<QPushButton *>("BChaXun")->click();
    QCOMPARE(listed(window), QStringList({"XS20260101090000", "XS20260101090001"}));
    // The fragment matches only when the end of the number and the type are read together, so
    // RK20260101090000 is found. XS20260101090000 also ends in 0000, but its type does not follow
    // with that character.
    window.findChild<QLineEdit *>("ChaXunEdit")->setText("0000入");
    window.findChild<QPushButton *>("BChaXun")->click();
    QCOMPARE(listed(window), QStringList{"RK20260101090000"});
    window.findChild<QLineEdit *>("ChaXunEdit")->clear();
    // An empty search box gives a message instead of listing everything.
    window.findChild<QPushButton *>("BChaXun")->click();
    QCOMPARE(messages.texts(), QStringList{"请输入查询内容"});
}

void tst_StockMovements::selectedDocumentShowsItsLines()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    // The employee row lets column 9 of the document list show a name for operator YG001.
    fixture.exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing) VALUES('YG001','张店长')");
    const QString number = stockIn(fixture);
    addHeader(fixture, "XJ20260101090000", "充值", "2026-01-01");
    THKuCunBianDongQingKuang window;
    window.loadNow();
    select(window, number);
    QCOMPARE(lines(window)->rowCount(), 2);
    QCOMPARE(lines(window)->item(1, 3)->text(), "纸尿裤");
    // The second line's amount, 4 × 25, is shown with its note beside it.
    QCOMPARE(lines(window)->item(1, 8)->text(), "100.00");
    QCOMPARE(lines(window)->item(1, 9)->text(), "大包");
    QCOMPARE(window.findChild<QLabel *>("StatusBar2")->text(), "系统提示：当前共有 2 条变动信息。");
    const auto *list = window.findChild<QTableWidget *>("ListView1");
    QCOMPARE(list->item(list->currentRow(), 9)->text(), "张店长");
    QVERIFY(window.findChild<QToolButton *>("ShanChu")->isEnabled());
    // A recharge header has no lines, so the lines list empties and the status line reads zero.
    select(window, "XJ20260101090000");
    QCOMPARE(lines(window)->rowCount(), 0);
    QCOMPARE(window.findChild<QLabel *>("StatusBar2")->text(), "系统提示：当前共有 0 条变动信息。");
}

// Shop goods carry 13-digit barcodes that differ only at their end.
void tst_StockMovements::lineCodesShowThirteenDigits()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addProduct(fixture, "6901000000017", "婴儿奶粉", "50.00", "10");
    const StockIn document{{}, "DW001", {}, {}, {}, {}, "进货", {},
                           {DocumentLine{"6901000000017", "婴儿奶粉", 2_yuan, 50_yuan, {}}}};
    const QString number = StockDocuments::postStockIn(fixture.shop(), document).number;
    THKuCunBianDongQingKuang window;
    // Shown so that real column widths are computed.
    window.show();
    window.loadNow();
    select(window, number);
    QCOMPARE(lines(window)->item(0, 2)->text(), "6901000000017");
    const QAbstractItemView *view = lines(window);
    // Column 2 must be at least as wide as its content needs, so the last digits that tell these
    // codes apart are not cut off.
    QVERIFY(lines(window)->columnWidth(2) >= view->sizeHintForColumn(2));
}

void tst_StockMovements::deleteLeavesStockAndStatistics()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    const QString number = stockIn(fixture);
    THKuCunBianDongQingKuang window;
    window.loadNow();
    select(window, number);
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    messages.queueAnswer(true);
    // Deleting asks for confirmation first, and the queued yes answers it.
    window.findChild<QToolButton *>("ShanChu")->click();
    QCOMPARE(messages.texts(), QStringList({"是否确定删除编号：《" + number
                                                + "》库存变动情况\r注意：系统将会自动删除当前变动全部信息",
                                            "库存变动信息删除成功"}));
    // Stock added by the posting stays, and so do its statistics rows. Only the header and its two
    // lines go, and one log row is added.
    const LedgerChange change(before, LedgerSnapshot::take(fixture.shop()));
    QVERIFY2(change.stock.isEmpty(), qPrintable(change.describe()));
    QCOMPARE(change.rows, (QMap<QString, qint64>{{LedgerTables::Documents, -1},
                                                 {LedgerTables::DocumentLines, -2},
                                                 {LedgerTables::OperationLog, 1}}));
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoLeiBie='库存变动情况' AND "
                           "JL_ShuoMing=?",
                           {"编号：" + number})
                 .toInt(),
             1);
    // With the document deleted, both lists are empty.
    QCOMPARE(listed(window), QStringList{});
    QCOMPARE(lines(window)->rowCount(), 0);
}

void tst_StockMovements::printOneDocument()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    const QString number = stockIn(fixture);
    PrintRequest printed;
    TGGShiWu::setPrintHandler([&printed](const PrintRequest &request) {
        printed = request;
        return true;
    });
    THKuCunBianDongQingKuang window;
    window.loadNow();
    select(window, number);
    // The print action sends the selected document's number as ShuJu1.
    window.findChild<QAction *>("DaYinXiangXi")->trigger();
    QCOMPARE(printed.MoBan, "库存变动详细");
    QCOMPARE(printed.ShuJu1, number);
    const std::optional<PrintData> sheet = PrintData::load(TTData::instance().LSsjdb());
    QCOMPARE(sheet->header.value("子标题名称"), "库存变动信息");
    QCOMPARE(sheet->header.value("编号"), number);
    QCOMPARE(sheet->header.value("内容1"), "入库");
    // This sheet puts a space between the amount and its unit.
    QCOMPARE(sheet->header.value("内容3"), "200.00 元");
    QCOMPARE(sheet->lines.size(), 2);
    QCOMPARE(sheet->lines.at(0).value("内容2"), "婴儿奶粉");
}

QTEST_MAIN(tst_StockMovements)
#include "tst_stock_movements.moc"
