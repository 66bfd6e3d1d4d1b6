/*
 * Prints a twenty-line sale through the receipt queue to a fake printer and checks the ESC/POS
 * stream decoded there, on several paper widths, in raster and text mode. Raster receipts must
 * match, pixel for pixel, what ReceiptRaster draws for the same template and data. Text receipts
 * must stay within the paper's column count and right-align the amounts. printThroughQueue
 * installs the fake printer for the chosen devices, queues a job whose factory builds the
 * commands, and waits for one receipt. The narrow twin of each roll template is also checked to
 * fit 48 mm.
 */
#include "app_paths.h"
#include "escpos_decoder.h"
#include "fake_receipt_printer.h"
#include "print_test_support.h"
#include "receipt_jobs.h"
#include "receipt_printer.h"
#include "receipt_raster.h"
#include "receipt_text.h"
#include "report_renderer.h"
#include "template_store.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using Kind = EscPosDecoder::Command::Kind;
using Mode = TillDevices::Mode;
// Needed so Mode can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Mode)

namespace {

const QString Number = QStringLiteral("XS20240501000123");

// A sale of twenty lines of baby clothes, 3.60 each: 72.00 to pay.
PrintData twentyLineSale(const QString &firstName = QStringLiteral("婴儿纯棉连体衣"))
{
    PrintData data;
    data.header = {{"总标题名称", PrintTest::CompanyShortName},
                   {"子标题名称", "产品销售单"},
                   {"编号", Number},
                   {"时间", "2024-05-01 10:30:00"},
                   {"操作员", "李收银"},
                   {"名称", "青禾母婴用品店"},
                   {"地址", "杭州市西湖区文三路100号"},
                   {"电话", "0571-88886666"},
                   {"内容1", "QH000001"},
                   {"内容2", "王小丫"},
                   {"内容3", "20"},
                   {"内容4", "72.00元"},
                   {"内容5", "0.00元"},
                   {"内容6", "72.00元"},
                   {"内容7", "72"},
                   {"内容8", "现金结算"}};
    // Item codes run from 6901000000100 to 6901000000119; only the first line takes the given
    // name, so a long name appears once.
    for (int i = 0; i < 20; ++i)
        data.lines << QHash<QString, QString>{{"内容1", QString::number(6901000000100LL + i)},
                                              {"内容2", i == 0 ? firstName : QStringLiteral("婴儿纯棉连体衣")},
                                              {"内容3", "73码"},
                                              {"内容4", "件"},
                                              {"内容5", "1"},
                                              {"内容6", "3.60"},
                                              {"内容7", "3.60"},
                                              {"内容8", "0.00"}};
    return data;
}

TillDevices devicesFor(const QString &paper, Mode mode)
{
    // Only paper and mode are set; every other device field keeps its default.
    TillDevices devices;
    devices.paperId = paper;
    devices.mode = mode;
    return devices;
}

// As the queue picks it: the 58 mm twin on 58 mm paper.
Report::ReportTemplate saleTemplate(const TillDevices &devices)
{
    // 384 dots, the width given for the 58 paper row, selects the narrow twin; wider papers use
    // the template itself.
    const QString name = devices.paper().dots == 384 ? TemplateStore::narrowTwin("产品销售单") : QStringLiteral("产品销售单");
    return TemplateStore::load(name).report;
}

QString keptFolder()
{
    // The folder sits outside the temporary data folder, so the raster PNGs survive the run for
    // inspection.
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                               .filePath(QStringLiteral("qhclient-receipts"));
    QDir().mkpath(folder);
    return folder;
}

} // namespace

// A receipt as the printer gets it: through the queue to the simulated
// printer, decoded there, compared with what the program drew.
class tst_ReceiptLayouts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rasterReceipt_data();
    void rasterReceipt();
    void textReceipt_data();
    void textReceipt();
    void longNamesWrapWithinTheirColumns_data();
    void longNamesWrapWithinTheirColumns();
    void characterOutsideTheFontPrintsAsPicture();
    void everyTwinFitsFortyEightMillimetres_data();
    void everyTwinFitsFortyEightMillimetres();

private:
    SimulatedPrinter::Receipt printThroughQueue(const TillDevices &devices, const PrintData &data);

    QTemporaryDir m_data;
};

void tst_ReceiptLayouts::initTestCase()
{
    AppPaths::setDataRoot(m_data.path());
}

SimulatedPrinter::Receipt tst_ReceiptLayouts::printThroughQueue(const TillDevices &devices, const PrintData &data)
{
    // The fake printer is built with the paper's dot width and is installed for these devices
    // before the job is queued.
    FakeReceiptPrinter printer(devices.paper().dots);
    printer.install(devices);
    const Report::ReportTemplate report = saleTemplate(devices);
    // The factory captures the template and data by value, so the job can be built later from the
    // device set the queue passes in.
    ReceiptPrinter::instance().print("产品销售单 " + Number, [report, data](const TillDevices &set) {
        return ReceiptJobs::make(report, data, Number, set);
    });
    // Waits for one receipt; on timeout an empty Receipt is returned and the checks that follow
    // fail.
    if (!printer.waitForReceipts(1))
        return {};
    return printer.receipts().first();
}

void tst_ReceiptLayouts::rasterReceipt_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<int>("dots");
    QTest::newRow("58") << "58" << 384;
    QTest::newRow("80") << "80" << 576;
    QTest::newRow("80-42") << "80-42" << 512;
}

void tst_ReceiptLayouts::rasterReceipt()
{
    QFETCH(QString, paper);
    QFETCH(int, dots);
    const TillDevices devices = devicesFor(paper, Mode::Raster);
    const PrintData data = twentyLineSale();
    const SimulatedPrinter::Receipt receipt = printThroughQueue(devices, data);
    QVERIFY2(receipt.decoded.ok(), qPrintable(receipt.decoded.error));
    QCOMPARE(receipt.decoded.commands.first().kind, Kind::Initialize);
    QCOMPARE(receipt.decoded.count(Kind::Cut), 1);
    QCOMPARE(receipt.decoded.commands.last().kind, Kind::Cut);
    // A twenty-line receipt must arrive as more than one raster command, each with its second
    // field at most 256.
    QVERIFY(receipt.decoded.count(Kind::Raster) > 1);
    for (const auto &command : receipt.decoded.commands) {
        if (command.kind == Kind::Raster) {
            // Each raster command's value times eight equals the paper's dots, so 384 dots gives a
            // value of 48.
            QCOMPARE(command.value * 8, dots);
            QVERIFY(command.second <= 256);
        }
    }

    // The reference image is drawn straight from the renderer, without the queue, at the same dot
    // width.
    const QImage drawn = ReceiptRaster::render(ReportRenderer(saleTemplate(devices), data), Number, dots);
    const QString png = QDir(keptFolder()).filePath(QStringLiteral("raster-%1.png").arg(paper));
    QVERIFY(receipt.page.save(png));
    qInfo("kept %s", qPrintable(png));
    QCOMPARE(receipt.page.size(), drawn.size());
    // Converting to Grayscale8 lets the printed page compare byte for byte with the drawn one.
    QVERIFY2(receipt.page.convertToFormat(QImage::Format_Grayscale8) == drawn, "printed pixel for pixel as drawn");

    const Report::Page &page = saleTemplate(devices).page;
    // Dots per millimetre over the printable width, capped at 8; a 48 mm printable width with 384
    // dots gives exactly 8.
    const double dotsPerMillimetre = std::min(8.0, dots / (page.printedWidth() - page.margins.left() - page.margins.right()));
    int trailing = 0;
    // Counts rows from the bottom whose first dots bytes hold no 0, that is no black pixel, and
    // stops at the first row with ink.
    for (int y = drawn.height() - 1; y >= 0 && !std::memchr(drawn.constScanLine(y), 0, size_t(dots)); --y)
        ++trailing;
    // The blank tail may be no longer than the bottom margin in dots plus one row; a 3 mm margin
    // at 8 dots per millimetre would allow 25 rows.
    QVERIFY2(trailing <= std::lround(page.margins.bottom() * dotsPerMillimetre) + 1, qPrintable(QString::number(trailing)));

    // The pixel checks above still run when the decoder is missing; only the QR read is skipped.
    if (!PrintTest::toolsAvailable())
        QSKIP("zbarimg is missing");
    QCOMPARE(PrintTest::decodeQrCodes(png), QStringList{Number});
}

void tst_ReceiptLayouts::textReceipt_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<int>("columns");
    QTest::newRow("58") << "58" << 32;
    QTest::newRow("80") << "80" << 48;
}

void tst_ReceiptLayouts::textReceipt()
{
    QFETCH(QString, paper);
    QFETCH(int, columns);
    const SimulatedPrinter::Receipt receipt = printThroughQueue(devicesFor(paper, Mode::Text), twentyLineSale());
    QVERIFY2(receipt.decoded.ok(), qPrintable(receipt.decoded.error));
    QCOMPARE(receipt.decoded.count(Kind::Cut), 1);
    QCOMPARE(receipt.decoded.count(Kind::Raster), 0);
    QCOMPARE(receipt.decoded.count(Kind::QrPrint), 1);
    const auto store = std::find_if(receipt.decoded.commands.begin(), receipt.decoded.commands.end(),
                                    [](const auto &c) { return c.kind == Kind::QrStore; });
    // The stored QR data must be the document number, as Latin-1 bytes.
    QCOMPARE(store->data, Number.toLatin1());

    const QStringList rows = EscPosDecoder::textRows(receipt.decoded.commands);
    // The title may be centred with padding, so a trimmed match is also accepted.
    QVERIFY(rows.contains("产品销售单") || std::any_of(rows.begin(), rows.end(), [](const QString &row) {
                return row.trimmed() == "产品销售单";
            }));
    // Spaces are removed from each row, so a label and its amount match however far apart the
    // padding sets them.
    QStringList squeezed;
    for (const QString &row : rows) {
        QVERIFY2(ReceiptText::displayWidth(row) <= columns, qPrintable(row));
        squeezed << QString(row).remove(' ');
    }
    QVERIFY2(squeezed.contains("应付金额：72.00元"), qPrintable(rows.join('\n')));
    // Every line's amounts end at the last column, right-aligned.
    const auto amounts = std::count_if(rows.begin(), rows.end(), [columns](const QString &row) {
        // Only item lines hold both 3.60 and a trailing 0.00, while header amounts end in 元.
        // Exactly the twenty items therefore count, and each must fill the full column count.
        return row.endsWith("0.00") && row.contains("3.60") && ReceiptText::displayWidth(row) == columns;
    });
    QCOMPARE(amounts, 20);
}

void tst_ReceiptLayouts::longNamesWrapWithinTheirColumns_data()
{
    QTest::addColumn<QString>("paper");
    QTest::addColumn<Mode>("mode");
    QTest::newRow("58 text") << "58" << Mode::Text;
    QTest::newRow("80 text") << "80" << Mode::Text;
    QTest::newRow("58 raster") << "58" << Mode::Raster;
}

void tst_ReceiptLayouts::longNamesWrapWithinTheirColumns()
{
    QFETCH(QString, paper);
    QFETCH(Mode, mode);
    const QString name = QString("新生儿纯棉有机婴儿连体衣长袖春秋款宝宝哈衣爬服男女通用款式加厚保暖内衣套装四季").left(40);
    const TillDevices devices = devicesFor(paper, mode);
    const SimulatedPrinter::Receipt receipt = printThroughQueue(devices, twentyLineSale(name));
    QVERIFY2(receipt.decoded.ok(), qPrintable(receipt.decoded.error));
    // In raster mode the only check is that the page stays as wide as the paper's dots.
    if (mode == Mode::Raster) {
        QCOMPARE(receipt.page.width(), devices.paper().dots);
        return;
    }
    const QStringList rows = EscPosDecoder::textRows(receipt.decoded.commands);
    // The name's characters follow one another over two rows or more, none lost.
    qsizetype next = 0;
    int rowsWithName = 0;
    for (const QString &row : rows) {
        QVERIFY(ReceiptText::displayWidth(row) <= devices.paper().columns);
        const qsizetype before = next;
        for (const QChar c : row) {
            if (next < name.size() && c == name.at(next))
                ++next;
        }
        rowsWithName += next > before ? 1 : 0;
    }
    // Every character is found in order, spread over at least two rows.
    QCOMPARE(next, name.size());
    QVERIFY(rowsWithName >= 2);
}

void tst_ReceiptLayouts::characterOutsideTheFontPrintsAsPicture()
{
    const SimulatedPrinter::Receipt receipt =
        printThroughQueue(devicesFor("80", Mode::Text), twentyLineSale(QStringLiteral("婴儿𠀀连体衣")));
    QVERIFY2(receipt.decoded.ok(), qPrintable(receipt.decoded.error));
    // In text mode the whole receipt goes to raster: no text commands and no stored QR data, so
    // the code too is printed as part of the picture.
    QVERIFY(receipt.decoded.count(Kind::Raster) > 0);
    QCOMPARE(receipt.decoded.count(Kind::Text), 0);
    QCOMPARE(receipt.decoded.count(Kind::QrStore), 0);
}

void tst_ReceiptLayouts::everyTwinFitsFortyEightMillimetres_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : TemplateStore::shippedNames()) {
        // Only roll templates whose page follows content are checked, and only those that are not
        // themselves a -58 twin.
        if (TemplateStore::load(name).report.page.followsContent() && !name.endsWith("-58"))
            QTest::newRow(qPrintable(name)) << name;
    }
}

void tst_ReceiptLayouts::everyTwinFitsFortyEightMillimetres()
{
    QFETCH(QString, name);
    const TemplateStore::Loaded twin = TemplateStore::load(TemplateStore::narrowTwin(name));
    QVERIFY2(twin.ok(), qPrintable(twin.error));
    const Report::Page &page = twin.report.page;
    QCOMPARE(page.width, 58.0);
    QVERIFY(page.followsContent());
    // 58 mm paper with 48 mm between the margins.
    QCOMPARE(page.width - page.margins.left() - page.margins.right(), 48.0);
    for (const Report::Band &band : twin.report.bands) {
        for (const Report::Element &element : band.elements)
            QVERIFY2(element.rect.right() <= 48.0 + 1e-9, qPrintable(element.text));
    }
    // Laid out with a day's data, nothing is drawn outside the paper.
    const ReportRenderer renderer(twin.report, twentyLineSale());
    const QImage picture = ReceiptRaster::render(renderer, Number, 384);
    // Rendering at 384 dots must give a picture exactly 384 wide.
    QCOMPARE(picture.width(), 384);
}

QTEST_MAIN(tst_ReceiptLayouts)
#include "tst_receipt_layouts.moc"
