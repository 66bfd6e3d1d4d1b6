#include "document_grid.h"
#include "escpos_decoder.h"
#include "fake_receipt_printer.h"
#include "ledger_snapshot.h"
#include "print_test_support.h"
#include "print_window.h"
#include "printing_module.h"
#include "receipt_notice.h"
#include "receipt_printer.h"
#include "sale_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "till_shop.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace LedgerTables;
using namespace TillShop;
using Behaviour = FakeReceiptPrinter::Behaviour;
using Sale = TillShop::Driver<THChanPinXiaoShouGuanLi>;

namespace {

// The till prints its receipts on the fake without asking first.
TillDevices printingWithoutAsking()
{
    TillDevices devices;
    devices.printWithoutAsking = true;
    return devices;
}

// A cash sale of one P30 at the tender the payable.
void sellOne(Sale &sale, ScriptedMessages &messages)
{
    sale.scan("P30");
    messages.queueAnswer(true);
    sale.settle();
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
};

void tst_TillDevices::initTestCase()
{
    registerPrinting();
}

void tst_TillDevices::init()
{
    session() = Session();
    session().CaoZuoYuanID = Operator;
    session().CaoZuoYuan = "李收银";
}

void tst_TillDevices::cleanup()
{
    QVERIFY(ReceiptPrinter::instance().waitForIdle(15000));
    ReceiptNotice::instance().hide();
}

// With the printer holding every byte, the next scan is on the next sale's
// lines before the printer read anything; released, it gets the whole receipt.
void tst_TillDevices::saleNeverWaitsForThePrinter()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    FakeReceiptPrinter printer;
    printer.set(Behaviour::Hold);
    printer.install(printingWithoutAsking());
    Sale sale;
    sellOne(sale, messages);
    sale.scan("P50");
    QCOMPARE(sale.cell(0, DocumentGrid::CodeColumn), "P50");
    QCOMPARE(printer.bytesRead(), 0);
    printer.release();
    QVERIFY(printer.waitForReceipts(1));
    const SimulatedPrinter::Receipt receipt = printer.receipts().first();
    QVERIFY2(receipt.decoded.ok(), qPrintable(receipt.decoded.error));
    QVERIFY(receipt.cut);
    QCOMPARE(messages.texts(), QStringList{"是否确定现金结算"});
}

void tst_TillDevices::refusedPrinterKeepsTheSaleAndPrintsAgain()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    FakeReceiptPrinter printer;
    printer.set(Behaviour::Refuse);
    printer.install(printingWithoutAsking());
    QSignalSpy finished(&ReceiptPrinter::instance(), &ReceiptPrinter::finished);
    Sale sale;
    const LedgerSnapshot before = LedgerSnapshot::take(fixture.shop());
    sellOne(sale, messages);
    QVERIFY(ReceiptPrinter::instance().waitForIdle(5000));
    QCOMPARE(LedgerChange(before, LedgerSnapshot::take(fixture.shop())).rows.value(Documents), 1);
    const QString number = fixture.value("SELECT BD_DanHao FROM XSYW_KuCunBianDing_SJB").toString();
    ReceiptNotice &notice = ReceiptNotice::instance();
    QVERIFY(notice.isVisible());
    QCOMPARE(notice.lines(), QStringList{QStringLiteral("小票未打印：无法连接打印机 127.0.0.1:%1 · 产品销售单 %2 已保存")
                                             .arg(printer.port())
                                             .arg(number)});
    QVERIFY2(!notice.isActiveWindow() && sale.window.isAncestorOf(QApplication::focusWidget()),
             "the notice takes no focus");
    sale.scan("P50");
    QCOMPARE(sale.cell(0, DocumentGrid::CodeColumn), "P50");

    const QByteArray failedBytes = finished.last().first().value<ReceiptPrinter::Outcome>().bytes;
    printer.set(Behaviour::Ready);
    notice.findChild<QPushButton *>("BChongDa")->click();
    QVERIFY(printer.waitForReceipts(1));
    QCOMPARE(printer.receipts().first().bytes, failedBytes);
    QVERIFY(!notice.isVisible());
    QCOMPARE(LedgerChange(before, LedgerSnapshot::take(fixture.shop())).rows.value(Documents), 1);
}

// Asked first: the print window's F3 queues the receipt and closes at once.
void tst_TillDevices::printWindowQueuesARoutedReceipt()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    TillShop::add(fixture);
    FakeReceiptPrinter printer;
    printer.install();
    Sale sale;
    bool asked = false;
    PrintTest::whenModal<THXiTongDaYin>([&](THXiTongDaYin *window) {
        asked = true;
        QTest::keyClick(window, Qt::Key_F3);
    });
    sellOne(sale, messages);
    QVERIFY(asked);
    QVERIFY(printer.waitForReceipts(1));
    QVERIFY(printer.receipts().first().decoded.ok());
    QCOMPARE(printer.receipts().first().decoded.count(EscPosDecoder::Command::Kind::Raster) > 0, true);
}

QTEST_MAIN(tst_TillDevices)
#include "tst_till_devices.moc"
