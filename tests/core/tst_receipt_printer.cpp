/*
 * Tests ReceiptTransport::send for each TillDevices connection kind, and the ReceiptPrinter queue
 * built on top of it. Network printers are FakeReceiptPrinter, device printers are files and FIFOs
 * in temporary directories, and a shell script stands in for lp. Each send gets a QDeadlineTimer,
 * and the tests check both the outcome text and that the call returned in bounded time. Queue
 * tests go through the ReceiptPrinter singleton and its finished signal, using waitForIdle to wait
 * until queued jobs are done. initTestCase points AppPaths at a temporary directory, and init
 * removes QHClient.ini before each test, so settings saved by one test do not carry over.
 */
#include "app_paths.h"
#include "escpos.h"
#include "fake_receipt_printer.h"
#include "receipt_printer.h"
#include "receipt_transport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using Behaviour = FakeReceiptPrinter::Behaviour;
// Needed so Behaviour can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Behaviour)

namespace {

// A receipt large enough to fill every buffer between the till and a
// printer that stops reading: 1500 rows of 80 mm raster.
QByteArray largeReceipt(const QString &firstRow = QStringLiteral("large"))
{
    // Each pixel gets (x * 7 + y * 3) % 256, so the raster bytes vary both along and across rows.
    QImage image(576, 1500, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.scanLine(y)[x] = uchar((x * 7 + y * 3) % 256);
    }
    return EscPos::initialize() + EscPos::line(firstRow) + EscPos::raster(image) + EscPos::cut();
}

QByteArray smallReceipt(const QString &firstRow)
{
    // Without a raster the receipt is short; the queue tests tell receipts apart by this first
    // row.
    return EscPos::initialize() + EscPos::chineseMode() + EscPos::line(firstRow) + EscPos::cut();
}

// A port whose listener never accepts and whose queue is full: connecting
// to it waits like connecting to a printer that is switched off.
struct UnansweringPort
{
    int listener = -1;
    QList<int> fillers;
    quint16 port = 0;

    UnansweringPort()
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr *>(&where), sizeof where);
        ::listen(listener, 0);
        socklen_t length = sizeof where;
        ::getsockname(listener, reinterpret_cast<sockaddr *>(&where), &length);
        // sin_port was 0 at bind, so the kernel chose the port; getsockname reads it back.
        port = ntohs(where.sin_port);
        for (int i = 0; i < 3; ++i) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr *>(&where), sizeof where);
            fillers << filler;
        }
        // Gives the non-blocking connects time to settle before a test connects.
        QThread::msleep(50);
    }
    ~UnansweringPort()
    {
        for (int filler : fillers)
            ::close(filler);
        ::close(listener);
    }
};

// The kernel lets root write anywhere; the till runs as a shop user.
struct AsShopUser
{
    // Only a root run changes the filesystem uid; any other user already gets normal permission
    // checks.
    const bool root = ::geteuid() == 0;
    AsShopUser()
    {
        if (root)
            ::setfsuid(65534);
    }
    ~AsShopUser()
    {
        if (root)
            ::setfsuid(0);
    }
};

} // namespace

// Sending to the three kinds of printer connection, and the queue that keeps
// the till from ever waiting for them.
class tst_ReceiptPrinter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void network_data();
    void network();
    void device_data();
    void device();
    void lpQueue_data();
    void lpQueue();
    void pulseGoesAheadOfWaitingReceiptsNeverInsideOne();
    void unreachablePrinterFailsWaitingReceiptsAtOnce();
    void failedReceiptKeepsItsBytesForPrintingAgain();

private:
    QTemporaryDir m_dir;
};

void tst_ReceiptPrinter::initTestCase()
{
    AppPaths::setDataRoot(m_dir.path());
}

void tst_ReceiptPrinter::init()
{
    QFile::remove(AppPaths::dataFile("QHClient.ini"));
}

void tst_ReceiptPrinter::network_data()
{
    QTest::addColumn<Behaviour>("behaviour");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("arrivesWhole");
    // reason holds %1 where the fake's port goes. arrivesWhole says whether the exact bytes must
    // reach the printer after release.
    QTest::newRow("ok") << Behaviour::Ready << true << QString() << QString() << true;
    QTest::newRow("refused") << Behaviour::Refuse << false << "无法连接打印机 127.0.0.1:%1" << QString() << false;
    QTest::newRow("paper out") << Behaviour::PaperOut << false << "打印机缺纸" << QString() << false;
    QTest::newRow("cover open") << Behaviour::CoverOpen << false << "打印机盖未合上" << QString() << false;
    QTest::newRow("paper near its end") << Behaviour::NearEnd << true << QString() << "打印纸即将用完" << true;
    // A printer that gives no status still counts as sent.
    QTest::newRow("silent prints anyway") << Behaviour::Silent << true << QString() << QString() << true;
    QTest::newRow("hold") << Behaviour::Hold << false << "打印机没有响应" << QString() << false;
    QTest::newRow("drop") << Behaviour::Drop << false << "打印机连接中断" << QString() << false;
}

void tst_ReceiptPrinter::network()
{
    QFETCH(Behaviour, behaviour);
    QFETCH(bool, sent);
    QFETCH(QString, reason);
    QFETCH(QString, warning);
    QFETCH(bool, arrivesWhole);
    FakeReceiptPrinter printer;
    printer.set(behaviour);
    TillDevices devices;
    devices.connection = TillDevices::Connection::Network;
    devices.host = "127.0.0.1";
    devices.port = printer.port();
    const QByteArray bytes = largeReceipt();
    QElapsedTimer clock;
    clock.start();
    // The deadline is one second, and the check below allows 2.5 s for every behaviour, Hold
    // included.
    const ReceiptTransport::Sent result = ReceiptTransport::send(devices, bytes, QDeadlineTimer(1000));
    QCOMPARE(result.ok, sent);
    QCOMPARE(result.reason, reason.contains("%1") ? reason.arg(printer.port()) : reason);
    QCOMPARE(result.warning, warning);
    QVERIFY2(clock.elapsed() < 2500, "the deadline bounds every way of failing");
    // Lets a held printer go on reading, so the checks below can see whether the full receipt ever
    // arrives.
    printer.release();
    if (arrivesWhole) {
        QVERIFY(printer.waitForReceipts(1));
        QCOMPARE(printer.receipts().first().bytes, bytes);
    } else {
        QTest::qWait(100);
        const auto receipts = printer.receipts();
        // A failed send may deliver part of the receipt, but never all of it.
        QVERIFY(receipts.isEmpty() || receipts.first().bytes != bytes);
    }
}

void tst_ReceiptPrinter::device_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("reason");
    QTest::newRow("ok") << "file" << true << QString();
    QTest::newRow("missing") << "missing" << false << "找不到打印机 %1";
    QTest::newRow("no permission") << "locked" << false << "没有权限写入 %1（请将当前用户加入 lp 组）";
    QTest::newRow("unread FIFO") << "fifo" << false << "打印机没有响应";
}

void tst_ReceiptPrinter::device()
{
    QFETCH(QString, kind);
    QFETCH(bool, sent);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    const QString path = dir.filePath("lp0");
    int reader = -1;
    if (kind == "file" || kind == "locked") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ::chmod(QFile::encodeName(path).constData(), kind == "locked" ? 0444 : 0666);
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
        ::chmod(QFile::encodeName(path).constData(), 0666);
        // An open reader lets the FIFO be opened for writing, but nothing reads from it, so the
        // large receipt fills the pipe and the send runs into its deadline.
        reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    }
    TillDevices devices;
    devices.connection = TillDevices::Connection::Device;
    devices.device = path;
    const QByteArray bytes = largeReceipt();
    ReceiptTransport::Sent result;
    {
        // Only the send runs with the changed filesystem uid; the file checks afterwards do not.
        AsShopUser shopUser;
        result = ReceiptTransport::send(devices, bytes, QDeadlineTimer(1000));
    }
    // The reader is closed only after send has returned.
    if (reader >= 0)
        ::close(reader);
    QCOMPARE(result.ok, sent);
    QCOMPARE(result.reason, reason.contains("%1") ? reason.arg(path) : reason);
    if (sent) {
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), bytes);
    }
}

void tst_ReceiptPrinter::lpQueue_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("reason");
    // The fake lp copies standard input to FAKE_LP_OUT and writes its arguments to a .args file
    // next to it.
    QTest::newRow("ok") << "cat > \"$FAKE_LP_OUT\"; echo \"$@\" > \"$FAKE_LP_OUT.args\"" << true << QString();
    // The reason is a fixed prefix followed by what lp wrote to standard error.
    QTest::newRow("exit 1") << "cat > /dev/null; echo 'lp: The printer or class does not exist.' >&2; exit 1" << false
                            << "CUPS打印失败：lp: The printer or class does not exist.";
}

// lp took the job: it is sent, as CUPS then answers for the printer.
void tst_ReceiptPrinter::lpQueue()
{
    QFETCH(QString, script);
    QFETCH(bool, sent);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString lp = dir.filePath("lp");
    QFile program(lp);
    QVERIFY(program.open(QIODevice::WriteOnly));
    program.write(("#!/bin/sh\n" + script + "\n").toUtf8());
    program.close();
    // The script must be executable to be run as lpProgram.
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString out = dir.filePath("job");
    qputenv("FAKE_LP_OUT", QFile::encodeName(out));
    TillDevices devices;
    devices.connection = TillDevices::Connection::Cups;
    devices.queue = "receipts";
    devices.lpProgram = lp;
    const QByteArray bytes = largeReceipt();
    const ReceiptTransport::Sent result = ReceiptTransport::send(devices, bytes, QDeadlineTimer(5000));
    QCOMPARE(result.ok, sent);
    QCOMPARE(result.reason, reason);
    if (!sent)
        return;
    QFile job(out);
    QVERIFY(job.open(QIODevice::ReadOnly));
    QCOMPARE(job.readAll(), bytes);
    QFile arguments(out + ".args");
    QVERIFY(arguments.open(QIODevice::ReadOnly));
    // The job must go to the named queue with raw output.
    QCOMPARE(arguments.readAll().trimmed(), QByteArray("-d receipts -o raw"));
}

// A is being printed when B and the drawer's pulse are queued: the pulse
// waits for A to end and goes before B.
void tst_ReceiptPrinter::pulseGoesAheadOfWaitingReceiptsNeverInsideOne()
{
    FakeReceiptPrinter printer;
    printer.install();
    // Hold keeps the fake from finishing receipt A until release.
    printer.set(Behaviour::Hold);
    ReceiptPrinter &queue = ReceiptPrinter::instance();
    queue.printBytes("A", largeReceipt("A"));
    // Gives A time to start sending before B and the pulse are queued.
    QTest::qWait(400);
    queue.printBytes("B", smallReceipt("B"));
    queue.pulse("drawer");
    printer.release();
    QVERIFY(queue.waitForIdle(10000));
    // The pulse waits for A to end, but goes ahead of B even though B was queued first.
    QCOMPARE(printer.events(), (QStringList{"receipt A", "pulse 2", "receipt B"}));
}

void tst_ReceiptPrinter::unreachablePrinterFailsWaitingReceiptsAtOnce()
{
    UnansweringPort off;
    TillDevices devices;
    devices.connection = TillDevices::Connection::Network;
    devices.host = "127.0.0.1";
    devices.port = off.port;
    // The queue is given no devices directly; these saved settings are what point it at the port.
    devices.save();
    ReceiptPrinter &queue = ReceiptPrinter::instance();
    QSignalSpy finished(&queue, &ReceiptPrinter::finished);
    QElapsedTimer clock;
    clock.start();
    for (const char *label : {"1", "2", "3"})
        queue.printBytes(label, smallReceipt(label));
    QVERIFY(queue.waitForIdle(10000));
    // Three separate connect waits would take at least three times ConnectMilliseconds, and the
    // bound allows less than two.
    QVERIFY2(clock.elapsed() < 2 * ReceiptTransport::ConnectMilliseconds, "one wait for the connection, not three");
    QCOMPARE(finished.size(), 3);
    const QString reason = QStringLiteral("无法连接打印机 127.0.0.1:%1").arg(off.port);
    for (int i = 0; i < 3; ++i) {
        // finished is emitted once per receipt, in queue order, and carries an Outcome as its
        // first argument.
        const auto outcome = finished.at(i).first().value<ReceiptPrinter::Outcome>();
        QCOMPARE(outcome.label, QString::number(i + 1));
        QVERIFY(!outcome.sent);
        QCOMPARE(outcome.reason, reason);
    }
}

void tst_ReceiptPrinter::failedReceiptKeepsItsBytesForPrintingAgain()
{
    FakeReceiptPrinter printer;
    printer.install();
    printer.set(Behaviour::PaperOut);
    ReceiptPrinter &queue = ReceiptPrinter::instance();
    QSignalSpy finished(&queue, &ReceiptPrinter::finished);
    const QByteArray bytes = smallReceipt("产品销售单");
    // print takes a function that builds the bytes from the devices. The Outcome still carries the
    // bytes it built, so a failed receipt can be sent again with printBytes.
    queue.print("产品销售单 XS1", [bytes](const TillDevices &) { return bytes; });
    QVERIFY(queue.waitForIdle(5000));
    const auto failed = finished.takeFirst().first().value<ReceiptPrinter::Outcome>();
    QCOMPARE(failed.reason, QStringLiteral("打印机缺纸"));
    QCOMPARE(failed.bytes, bytes);
    printer.set(Behaviour::Ready);
    queue.printBytes(failed.label, failed.bytes);
    QVERIFY(queue.waitForIdle(5000));
    QVERIFY(finished.takeFirst().first().value<ReceiptPrinter::Outcome>().sent);
    // The paper-out attempt left no receipt at the fake, so only the reprint is counted.
    QCOMPARE(printer.receipts().size(), 1);
    QCOMPARE(printer.receipts().first().bytes, bytes);
}

QTEST_MAIN(tst_ReceiptPrinter)
#include "tst_receipt_printer.moc"
