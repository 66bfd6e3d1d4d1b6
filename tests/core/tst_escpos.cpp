/*
 * Encodes receipt-printer bytes with EscPos and reads them back with EscPosDecoder, so each test
 * checks the encoder against a separate reading of the bytes rather than against fixed byte
 * strings. Data-driven tests cover single commands, raster strips, rejection offsets and status
 * bytes; others check the order of the QR commands, GB18030 text rows and which strings can print
 * as text. The last test saves TillDevices under a temporary data root and loads it back, then
 * writes bad raw values into the same ini file to check the defaults.
 */
#include "app_paths.h"
#include "app_settings.h"
#include "escpos.h"
#include "escpos_decoder.h"

#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using Kind = EscPosDecoder::Command::Kind;
// Lets the Kind enum travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(Kind)

// What the program sends a receipt printer, read back by the simulator's
// decoder, which knows the commands without the encoder's help.
class tst_EscPos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commandsDecode_data();
    void commandsDecode();
    void rasterComesBackPixelForPixel_data();
    void rasterComesBackPixelForPixel();
    void qrCodeHoldsItsBytes();
    void textRowsComeBackInGb18030();
    void printableAsText_data();
    void printableAsText();
    void unknownBytesAreRejectedAtTheirOffset_data();
    void unknownBytesAreRejectedAtTheirOffset();
    void statusBytes_data();
    void statusBytes();
    void settingsRoundTrip();
};

// Each row is one encoder call that must decode to exactly one command carrying these three
// numbers; numbers a command does not use are zero.
void tst_EscPos::commandsDecode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("third");
    QTest::newRow("initialize") << EscPos::initialize() << Kind::Initialize << 0 << 0 << 0;
    QTest::newRow("chinese") << EscPos::chineseMode() << Kind::ChineseMode << 0 << 0 << 0;
    QTest::newRow("centre") << EscPos::align(EscPos::Align::Centre) << Kind::Align << 1 << 0 << 0;
    QTest::newRow("right") << EscPos::align(EscPos::Align::Right) << Kind::Align << 2 << 0 << 0;
    QTest::newRow("bold") << EscPos::bold(true) << Kind::Bold << 1 << 0 << 0;
    // size takes the width multiplier first and the height second, and the decoder reports them in
    // that order.
    QTest::newRow("double height") << EscPos::size(1, 2) << Kind::Size << 1 << 2 << 0;
    QTest::newRow("double both") << EscPos::size(2, 2) << Kind::Size << 2 << 2 << 0;
    QTest::newRow("feed") << EscPos::feedLines(4) << Kind::Feed << 4 << 0 << 0;
    QTest::newRow("cut") << EscPos::cut(0) << Kind::Cut << 66 << 0 << 0;
    // t1 is the pulse in 2 ms steps, t2 a fixed 500 ms pause.
    QTest::newRow("pulse pin 2, 100 ms") << EscPos::pulse(EscPos::Pin::Two, 100) << Kind::Pulse << 0 << 50 << 250;
    // 250 ms becomes 125 steps of 2 ms; pin five decodes as 1 and pin two as 0, and t2 is 250 in
    // both rows.
    QTest::newRow("pulse pin 5, 250 ms") << EscPos::pulse(EscPos::Pin::Five, 250) << Kind::Pulse << 1 << 125 << 250;
    QTest::newRow("status offline") << EscPos::statusRequest(2) << Kind::StatusRequest << 2 << 0 << 0;
    QTest::newRow("status paper") << EscPos::statusRequest(4) << Kind::StatusRequest << 4 << 0 << 0;
}

void tst_EscPos::commandsDecode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Kind, kind);
    QFETCH(int, value);
    QFETCH(int, second);
    QFETCH(int, third);
    const EscPosDecoder::Decoded decoded = EscPosDecoder::decode(bytes);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error));
    QCOMPARE(decoded.commands.size(), 1);
    const EscPosDecoder::Command &command = decoded.commands.first();
    QCOMPARE(command.kind, kind);
    QCOMPARE(command.value, value);
    QCOMPARE(command.second, second);
    QCOMPARE(command.third, third);
}

void tst_EscPos::rasterComesBackPixelForPixel_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<int>>("strips");
    QTest::newRow("58 mm, one strip") << 384 << 100 << QList<int>{100};
    // Rows beyond 256 are split into strips of at most 256: 600 rows give 256, 256 and 88.
    QTest::newRow("80 mm, strips of 256") << 576 << 600 << QList<int>{256, 256, 88};
    QTest::newRow("exactly 256") << 512 << 256 << QList<int>{256};
    // 13 pixels need (13 + 7) / 8 = 2 bytes per row, so the page comes back 16 pixels wide with 3
    // padding columns.
    QTest::newRow("width not whole bytes") << 13 << 3 << QList<int>{3};
}

// Grey pixels print when darker than half: the decoded page is the image
// thresholded, white where the width was rounded up.
void tst_EscPos::rasterComesBackPixelForPixel()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QList<int>, strips);
    QImage image(width, height, QImage::Format_Grayscale8);
    // A fixed seed gives the same grey image on every run.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.scanLine(y)[x] = uchar(random.bounded(256));
    }
    const EscPosDecoder::Decoded decoded = EscPosDecoder::decode(EscPos::raster(image));
    QVERIFY2(decoded.ok(), qPrintable(decoded.error));
    QCOMPARE(decoded.commands.size(), strips.size());
    for (int i = 0; i < strips.size(); ++i) {
        QCOMPARE(decoded.commands.at(i).kind, Kind::Raster);
        // Each strip reports its width in bytes and its own row count.
        QCOMPARE(decoded.commands.at(i).value, (width + 7) / 8);
        QCOMPARE(decoded.commands.at(i).second, strips.at(i));
    }
    // Rendered at the rounded-up width so the padding columns can be checked as well.
    const QImage page = EscPosDecoder::renderPage(decoded.commands, (width + 7) / 8 * 8);
    QCOMPARE(page.height(), height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < page.width(); ++x) {
            // Ink is expected inside the image where the grey is below 128; columns past the image
            // width must stay white.
            const bool ink = x < width && image.constScanLine(y)[x] < 128;
            QCOMPARE(qGray(page.pixel(x, y)) < 128, ink);
        }
    }
}

void tst_EscPos::qrCodeHoldsItsBytes()
{
    const QByteArray number = "XS20240501123456";
    const EscPosDecoder::Decoded decoded = EscPosDecoder::decode(EscPos::qrCode(number, 5));
    QVERIFY2(decoded.ok(), qPrintable(decoded.error));
    QList<Kind> kinds;
    for (const auto &command : decoded.commands)
        kinds << command.kind;
    // The five commands come in this order; the second carries the module size 5 passed in, and
    // the store command carries the text's bytes unchanged.
    QCOMPARE(kinds, (QList<Kind>{Kind::QrModel, Kind::QrModule, Kind::QrLevel, Kind::QrStore, Kind::QrPrint}));
    QCOMPARE(decoded.commands.at(0).value, 2);
    QCOMPARE(decoded.commands.at(1).value, 5);
    QCOMPARE(decoded.commands.at(2).value, 49);
    QCOMPARE(decoded.commands.at(3).data, number);
}

void tst_EscPos::textRowsComeBackInGb18030()
{
    // Bold on and off surround only the first line; textRows must leave out the other commands and
    // return the text of each line, the empty last line included.
    const QByteArray bytes = EscPos::initialize() + EscPos::chineseMode() + EscPos::bold(true)
                             + EscPos::line(QStringLiteral("产品销售单")) + EscPos::bold(false)
                             + EscPos::line(QStringLiteral("应付金额：72.00元")) + EscPos::line(QString());
    const EscPosDecoder::Decoded decoded = EscPosDecoder::decode(bytes);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error));
    QCOMPARE(EscPosDecoder::textRows(decoded.commands),
             (QStringList{QStringLiteral("产品销售单"), QStringLiteral("应付金额：72.00元"), QString()}));
}

void tst_EscPos::printableAsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("printable");
    QTest::newRow("ascii") << "Total 72.00" << true;
    QTest::newRow("chinese") << "谢谢惠顾，欢迎再次光临" << true;
    QTest::newRow("full-width colon and yuan") << "应付金额：72.00元" << true;
    QTest::newRow("outside the two-byte range") << QStringLiteral("婴儿𠀀") << false;
    QTest::newRow("control character") << QStringLiteral("a\x01") << false;
}

void tst_EscPos::printableAsText()
{
    QFETCH(QString, text);
    QFETCH(bool, printable);
    QCOMPARE(EscPos::printableAsText(text), printable);
    // Text reported as printable must also decode without error when sent as a line.
    if (printable)
        QVERIFY(EscPosDecoder::decode(EscPos::line(text)).ok());
}

void tst_EscPos::unknownBytesAreRejectedAtTheirOffset_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("offset");
    // Each bad sequence follows valid bytes, so the reported offset must be start.size(), the
    // first bad byte, not zero.
    const QByteArray start = EscPos::initialize() + EscPos::line("ok");
    QTest::newRow("stray control byte") << start + QByteArray("\x07", 1) << start.size();
    QTest::newRow("unknown ESC command") << start + QByteArray("\x1B" "t\x00", 3) << start.size();
    QTest::newRow("four-byte GB18030") << start + QByteArray("\x95\x32\x82\x36", 4) << start.size();
    // A raster command cut to its first 10 bytes must be rejected where it begins, not where the
    // data ran out.
    QTest::newRow("raster cut short") << start + EscPos::raster(QImage(16, 4, QImage::Format_Grayscale8)).left(10)
                                      << start.size();
    QTest::newRow("QR of another symbol") << start + QByteArray("\x1D(k\x03\x00\x30\x43\x05", 8) << start.size();
}

void tst_EscPos::unknownBytesAreRejectedAtTheirOffset()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, offset);
    const EscPosDecoder::Decoded decoded = EscPosDecoder::decode(bytes);
    QVERIFY(!decoded.ok());
    QCOMPARE(decoded.errorOffset, offset);
}

// Each row gives four status flags, the two bytes a printer returns for them and the refusal text,
// empty when printing may go on.
void tst_EscPos::statusBytes_data()
{
    QTest::addColumn<bool>("coverOpen");
    QTest::addColumn<bool>("paperOut");
    QTest::addColumn<bool>("error");
    QTest::addColumn<bool>("nearEnd");
    QTest::addColumn<char>("offline");
    QTest::addColumn<char>("paper");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("ready") << false << false << false << false << char(0x12) << char(0x12) << QString();
    QTest::newRow("cover open") << true << false << false << false << char(0x16) << char(0x12) << "打印机盖未合上";
    QTest::newRow("paper out") << false << true << false << false << char(0x32) << char(0x72) << "打印机缺纸";
    QTest::newRow("error") << false << false << true << false << char(0x52) << char(0x12) << "打印机故障";
    // Paper near its end changes only the paper byte and brings no refusal, so printing goes on.
    QTest::newRow("near end prints") << false << false << false << true << char(0x12) << char(0x1E) << QString();
}

void tst_EscPos::statusBytes()
{
    QFETCH(bool, coverOpen);
    QFETCH(bool, paperOut);
    QFETCH(bool, error);
    QFETCH(bool, nearEnd);
    QFETCH(char, offline);
    QFETCH(char, paper);
    QFETCH(QString, refusal);
    // Encodes the flags to bytes and then decodes those bytes, so both directions are checked
    // against the same row.
    const EscPos::Status status{coverOpen, paperOut, error, nearEnd};
    QCOMPARE(status.offlineByte(), offline);
    QCOMPARE(status.paperByte(), paper);
    const EscPos::Status read = EscPos::Status::fromBytes(offline, paper);
    QCOMPARE(read.coverOpen, coverOpen);
    QCOMPARE(read.paperOut, paperOut);
    QCOMPARE(read.error, error);
    QCOMPARE(read.paperNearEnd, nearEnd);
    QCOMPARE(read.refusal(), refusal);
}

// What the settings page saves is what the till reads; values out of range
// or unknown fall back to the defaults.
void tst_EscPos::settingsRoundTrip()
{
    QTemporaryDir dir;
    // A temporary data root keeps the saved settings apart from real ones; the folder is removed
    // when dir goes out of scope.
    AppPaths::setDataRoot(dir.path());
    TillDevices devices;
    devices.connection = TillDevices::Connection::Network;
    devices.host = "192.168.1.50";
    devices.port = 9101;
    devices.paperId = "58";
    devices.mode = TillDevices::Mode::Text;
    devices.cut = false;
    devices.allTemplates = false;
    devices.templates = {"产品销售单", "收支单"};
    devices.drawer = true;
    devices.pin = TillDevices::Pin::Five;
    devices.pulseMilliseconds = 150;
    devices.display = "HDMI-2";
    devices.save();
    const TillDevices read = TillDevices::load();
    QCOMPARE(read.connection, TillDevices::Connection::Network);
    // A network printer's name is its host and port joined by a colon.
    QCOMPARE(read.printerName(), QStringLiteral("192.168.1.50:9101"));
    // Paper id 58 loads as 384 dots and 32 columns.
    QCOMPARE(read.paper().dots, 384);
    QCOMPARE(read.paper().columns, 32);
    QCOMPARE(read.mode, TillDevices::Mode::Text);
    QVERIFY(!read.cut);
    // With allTemplates off, only the listed templates are routed to the printer.
    QVERIFY(read.routes("收支单"));
    QVERIFY(!read.routes("产品退货单"));
    QVERIFY(read.drawerSet());
    QCOMPARE(read.pin, TillDevices::Pin::Five);
    QCOMPARE(read.pulseMilliseconds, 150);
    QCOMPARE(read.display, QStringLiteral("HDMI-2"));

    // Writes straight into the file TillDevices saved, past any checks in save: an unknown
    // connection, an unknown paper id and a pulse the loader does not accept.
    QSettings raw(AppPaths::dataFile("QHClient.ini"), QSettings::IniFormat);
    raw.setValue("ReceiptPrinter/Connection", "serial");
    raw.setValue("ReceiptPrinter/Paper", "112");
    raw.setValue("CashDrawer/PulseMilliseconds", 900);
    raw.sync();
    const TillDevices fallback = TillDevices::load();
    // The unknown connection falls back to None, and the drawer no longer counts as set even
    // though it was saved on.
    QCOMPARE(fallback.connection, TillDevices::Connection::None);
    QVERIFY(!fallback.drawerSet());
    // The unknown paper id falls back to 576 dots and the 900 ms pulse to 250 ms.
    QCOMPARE(fallback.paper().dots, 576);
    QCOMPARE(fallback.pulseMilliseconds, 250);
}

QTEST_MAIN(tst_EscPos)
#include "tst_escpos.moc"
