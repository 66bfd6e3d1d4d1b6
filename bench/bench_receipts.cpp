// The till's receipt printer and customer display against doing without:
// (a) a 20-line sale's receipt from the commit to the printer's last byte,
// laid out and sent through the queue, against the same bytes written to the
// printer straight, both into the simulated printer at 250 mm/s (58 and 80 mm
// raster; unthrottled and text mode reported beside); (b) the GUI thread's
// longest stall, seen by a 1 ms timer, while 20 sales print their receipts
// against the same sales unprinted; (c) a scan to its painted line with the
// customer display shown against hidden.

#include "app_settings.h"
#include "bench_support.h"
#include "document_grid.h"
#include "escpos.h"
#include "fake_receipt_printer.h"
#include "printing_module.h"
#include "receipt_jobs.h"
#include "receipt_printer.h"
#include "sale_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "template_store.h"
#include "text_formats.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

// The scans below use product numbers 101 to 200 and 501 to 830, all inside this count.
constexpr int Products = 1000;
constexpr int ReceiptTurns = 5;
// Each round rings up 20 sales of 5 lines, which is 100 scans. Only the printed rounds produce
// receipts.
constexpr int StallSales = 20;
constexpr int StallLines = 5;
// The longest stall of a round is one sample: the median of the rounds' stalls
// is what a loaded machine's odd hiccup does not decide.
constexpr int StallRounds = 5;
// 11 sales of 30 scans give 330 timed samples for each setting.
constexpr int DisplaySales = 11;
constexpr int DisplayLines = 30;
const QString Employee = QStringLiteral("YG001");
const QString EmployeeName = QStringLiteral("管理员");

bool fill(DatabaseKind kind)
{
    return addEmployee(Employee, EmployeeName) && fillProducts(kind, Products);
}

// Takes a copy and sorts it. Index size/2 is the middle of an odd count and the upper middle of an
// even one (4 samples give index 2). An empty vector throws from at().
double median(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.at(samples.size() / 2);
}

// Twenty lines of baby clothes at 3.60: 72.00.
PrintData twentyLines()
{
    // The header totals agree with the lines: 20 × 3.60 = 72.00.
    PrintData data;
    data.header = {{"总标题名称", "青禾母婴生活馆"}, {"子标题名称", "产品销售单"}, {"编号", "XS20261214080000"},
                   {"时间", "2026-12-14 08:00:00"}, {"操作员", EmployeeName}, {"名称", "青禾母婴用品店"},
                   {"地址", "杭州市西湖区文三路100号"}, {"电话", "0571-88886666"}, {"内容3", "20"},
                   {"内容4", "72.00元"}, {"内容5", "0.00元"}, {"内容6", "72.00元"}, {"内容8", "现金结算"}};
    for (int i = 0; i < 20; ++i)
        data.lines << QHash<QString, QString>{{"内容2", "婴儿纯棉连体衣"}, {"内容3", "73码"}, {"内容5", "1"},
                                              {"内容6", "3.60"}, {"内容7", "3.60"}, {"内容8", "0.00"}};
    return data;
}

// Queued as the till queues it, timed until the printer has read the last byte.
double throughQueue(FakeReceiptPrinter &printer, const Report::ReportTemplate &report, const PrintData &data,
                    qint64 size)
{
    // bytesRead keeps counting across turns, so the target is start plus this receipt's size, not
    // the size alone.
    const qint64 start = printer.bytesRead();
    QElapsedTimer timer;
    timer.start();
    // The job is built inside the callback, so layout falls inside the timing. report and data are
    // captured by value, so the job does not depend on this function's locals.
    ReceiptPrinter::instance().print(QStringLiteral("产品销售单"), [report, data](const TillDevices &devices) {
        return ReceiptJobs::make(report, data, QStringLiteral("XS20261214080000"), devices);
    });
    if (!printer.waitForBytes(start + size, 60000))
        qFatal("the receipt did not reach the printer");
    // The clock stops at the last byte. waitForIdle runs after that, so the queue is empty before
    // the next turn and its wind-down is not timed.
    const double micros = timer.nsecsElapsed() / 1000.0;
    ReceiptPrinter::instance().waitForIdle(10000);
    return micros;
}

// The same bytes on a connection of their own, nothing laid out, written
// blocking from a thread as the queue's worker writes them.
double straight(FakeReceiptPrinter &printer, const QByteArray &bytes)
{
    const qint64 start = printer.bytesRead();
    const quint16 port = printer.port();
    QElapsedTimer timer;
    timer.start();
    // bytes is captured by reference. This holds because the thread is joined before this function
    // returns.
    std::thread writer([&bytes, port] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_port = htons(port);
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&where), sizeof where) != 0)
            qFatal("cannot reach the printer");
        // send may write only part of what is asked, so the loop moves on by n until every byte is
        // out. MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE.
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (n <= 0)
                qFatal("the printer dropped the connection");
            done += n;
        }
        ::shutdown(fd, SHUT_WR);
        char sink[16];
        while (::recv(fd, sink, sizeof sink, 0) > 0) {
        }
        ::close(fd);
    });
    // The clock stops on the printer's side at the last byte, as in throughQueue, so both paths
    // end at the same event.
    if (!printer.waitForBytes(start + bytes.size(), 60000))
        qFatal("the bytes did not reach the printer");
    const double micros = timer.nsecsElapsed() / 1000.0;
    // The thread is joined after the timing, so the socket teardown is not counted.
    writer.join();
    return micros;
}

void measureReceipt(const QString &paperId, TillDevices::Mode mode, bool printSpeed)
{
    TillDevices devices;
    devices.paperId = paperId;
    devices.mode = mode;
    // The simulated printer takes its dot width from the chosen paper.
    FakeReceiptPrinter printer(devices.paper().dots);
    printer.set(printSpeed ? FakeReceiptPrinter::Behaviour::PrintSpeed : FakeReceiptPrinter::Behaviour::Ready);
    printer.install(devices);
    // 58 mm paper uses the narrow twin of the template; 80 mm uses the template itself.
    const QString name = paperId == QLatin1String("58") ? TemplateStore::narrowTwin("产品销售单") : QStringLiteral("产品销售单");
    const Report::ReportTemplate report = TemplateStore::load(name).report;
    const PrintData data = twentyLines();
    // These bytes are built once, for their size and for the straight path. The queued path builds
    // its own bytes on each turn.
    const QByteArray bytes = ReceiptJobs::make(report, data, QStringLiteral("XS20261214080000"), devices);
    std::vector<double> queued, raw;
    // Queued and straight runs alternate within each turn, so any drift in the machine reaches
    // both medians.
    for (int turn = 0; turn < ReceiptTurns; ++turn) {
        queued.push_back(throughQueue(printer, report, data, bytes.size()));
        raw.push_back(straight(printer, bytes));
    }
    const QString what = QStringLiteral("%1 mm %2%3").arg(paperId, mode == TillDevices::Mode::Raster ? "raster" : "text",
                                                           printSpeed ? ", 250 mm/s" : ", unthrottled");
    printRow(QStringLiteral("receipt"), QStringLiteral("(a) same bytes written straight, ") + what, median(raw), 0);
    printRow(QStringLiteral("receipt"), QStringLiteral("commit to last byte (vs a), ") + what, median(queued),
             median(raw));
}

// The longest gap between ticks of a 1 ms timer while the sales are rung up
// and settled, as a cashier's keys arrive.
double longestStall(bool printed)
{
    ScriptedMessages messages;
    THChanPinXiaoShouGuanLi window;
    window.loadNow();
    window.show();
    // CDaYin decides whether settling a sale prints.
    window.findChild<QCheckBox *>(QStringLiteral("CDaYin"))->setChecked(printed);
    auto *box = window.findChild<QLineEdit *>(QStringLiteral("EChanXun"));
    // Pending startup events are handled before the clock starts, so the window's first paint is
    // not taken as a stall.
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer ticks;
    ticks.setInterval(1);
    // Each tick records the gap since the previous tick. If the GUI thread is blocked for 40 ms,
    // that shows as one gap of about 40 ms.
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticks.start();
    int next = 0;
    for (int sale = 0; sale < StallSales; ++sale) {
        for (int line = 0; line < StallLines; ++line) {
            // next keeps counting across sales: sale 1 scans products 101 to 105, and sale 20
            // scans 196 to 200.
            box->setText(productCode(100 + ++next));
            // qWait lets the event loop run between keys, and with it the tick timer.
            QTest::keyClick(box, Qt::Key_Return);
            QTest::qWait(2);
        }
        // A yes answer is queued before F1, so the settle that follows is not left waiting on a
        // question.
        messages.queueAnswer(true);
        QTest::keyClick(box, Qt::Key_F1);
        QTest::qWait(2);
    }
    // Receipts still in the queue are waited for while the timer is ticking, so their printing is
    // part of the measured stall.
    ReceiptPrinter::instance().waitForIdle(60000);
    QTest::qWait(5);
    ticks.stop();
    // Any message containing 失败 means a sale did not book, and the bench aborts instead of timing
    // it.
    const QStringList shown = messages.texts().filter(QStringLiteral("失败"));
    if (!shown.isEmpty())
        qFatal("a sale was not booked: %s", qPrintable(shown.join(QLatin1Char(' '))));
    // Converts nanoseconds to microseconds.
    return longest / 1000.0;
}

void measureStall(const QString &engine)
{
    TillDevices devices;
    // Printing without asking keeps dialogs out of the printed rounds.
    devices.printWithoutAsking = true;
    FakeReceiptPrinter printer;
    printer.set(FakeReceiptPrinter::Behaviour::PrintSpeed);
    printer.install(devices);
    QStringList failed;
    // A local context object ties the connection's lifetime to this function.
    QObject watching;
    QObject::connect(&ReceiptPrinter::instance(), &ReceiptPrinter::finished, &watching,
                     [&failed](const ReceiptPrinter::Outcome &outcome) {
                         if (!outcome.sent)
                             failed << outcome.reason;
                     });
    std::vector<double> unprinted, printed;
    for (int round = 0; round < StallRounds; ++round) {
        unprinted.push_back(longestStall(false));
        printed.push_back(longestStall(true));
    }
    // Only printed rounds send receipts, so 20 × 5 = 100 are expected. If they do not all arrive,
    // the collected failure reasons are printed.
    if (!printer.waitForReceipts(StallSales * StallRounds, 30000))
        qFatal("%lld receipts printed of %d: %s", qlonglong(printer.receipts().size()), StallSales * StallRounds,
               qPrintable(failed.join(QLatin1Char(' '))));
    printRow(engine, QStringLiteral("(b) longest stall, 20 sales unprinted"), median(unprinted), 0);
    printRow(engine, QStringLiteral("longest stall, 20 receipts printing (vs b)"), median(printed), median(unprinted));
}

// Code + Enter until the line is painted, the display shown or not.
double scanToLine(bool displayed)
{
    TillDevices devices;
    // An empty display setting means no display. It is saved before the window below is
    // constructed.
    devices.display = displayed ? TillDevices::WindowDisplay : QString();
    devices.save();
    THChanPinXiaoShouGuanLi window;
    window.loadNow();
    window.show();
    QCoreApplication::processEvents();
    auto *box = window.findChild<QLineEdit *>(QStringLiteral("EChanXun"));
    auto *grid = window.findChild<DocumentGrid *>(QStringLiteral("StringGrid1"));
    std::vector<double> painted;
    int next = 0;
    for (int sale = 0; sale < DisplaySales; ++sale) {
        grid->clearLines();
        QCoreApplication::processEvents();
        for (int line = 0; line < DisplayLines; ++line) {
            // next % 400 keeps product numbers between 500 and 899. With 330 scans, next only
            // reaches 330, so the numbers run from 501 to 830 without wrapping.
            const QString code = productCode(500 + (++next % 400));
            box->setText(code);
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(box, Qt::Key_Return);
            // Events are processed inside the timing, so the line is painted and not just added.
            QCoreApplication::processEvents();
            painted.push_back(timer.nsecsElapsed() / 1000.0);
            // The row index equals the scan index because each sale starts from a cleared grid.
            if (grid->cell(line, DocumentGrid::CodeColumn) != code)
                qFatal("line %d is not shown", line + 1);
        }
    }
    return median(painted);
}

void measureDisplay(const QString &engine)
{
    // The same 330 scans run with the display hidden, then with it shown.
    const double hidden = scanToLine(false);
    const double shown = scanToLine(true);
    printRow(engine, QStringLiteral("(c) scan to painted line, no display"), hidden, 0);
    printRow(engine, QStringLiteral("scan to painted line, display shown (vs c)"), shown, hidden);
}

} // namespace

int main(int argc, char *argv[])
{
    // This is set before QApplication exists, so the widgets need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchDatabases databases;
    TTData data;
    data.DataModuleCreate();
    registerPrinting();
    session().CaoZuoYuanID = Employee;
    session().CaoZuoYuan = EmployeeName;
    session().Xing_shu = 30;
    QTextStream(stdout) << "Receipts: medians of " << ReceiptTurns << " turns; stalls: " << StallSales << " sales of "
                        << StallLines << " lines, median of " << StallRounds << " rounds; display: " << DisplaySales << " sales of " << DisplayLines
                        << " lines" << Qt::endl;
    // "bench_receipts tills" measures only the stalls and the display.
    const bool receiptsToo = QCoreApplication::arguments().value(1) != QLatin1String("tills");
    // With no argument, value(1) is empty, so receipts are measured by default.
    for (const QString &paper : {QStringLiteral("58"), QStringLiteral("80")}) {
        if (!receiptsToo)
            break;
        // For each paper: raster at print speed, raster unthrottled, and text at print speed, with
        // two rows each.
        measureReceipt(paper, TillDevices::Mode::Raster, true);
        measureReceipt(paper, TillDevices::Mode::Raster, false);
        measureReceipt(paper, TillDevices::Mode::Text, true);
    }
    // The receipts need no database and run once. The stalls and the display run on each engine
    // after its fill.
    onBothEngines(databases, fill, [](const QString &engine, DatabaseKind kind) {
        QTextStream(stdout) << engine << ": " << durability(kind) << Qt::endl;
        measureStall(engine);
        measureDisplay(engine);
    });
    return 0;
}
