/*
 * Runs the simulator from the command line. It turns the options into a paper width and a
 * SimulatedPrinter::Behaviour, then starts listening. After that, each receiptPrinted signal
 * becomes a numbered PNG in the output folder and each pulsed signal becomes a log line. A bad
 * --paper value or an output folder that cannot be created exits with 2, and a failed listen exits
 * with 1. Otherwise the Qt event loop runs until the process is stopped.
 */
#include "simulated_printer.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// One stdout stream, made on first use and shared by every log line; Qt::endl flushes it, so each
// line appears at once.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Maps the --paper value to dots per printed line, e.g. "80-42" gives 512. Any other string gives
// 0, which main treats as an error.
int paperDots(const QString &paper)
{
    if (paper == QLatin1String("58"))
        return 384;
    if (paper == QLatin1String("80-42"))
        return 512;
    return paper == QLatin1String("80") ? 576 : 0;
}

} // namespace

// A network receipt printer for trying the program without one: it listens
// like a printer on port 9100, saves each receipt as a PNG and logs drawer pulses.
int main(int argc, char *argv[])
{
    // Keeps a QT_QPA_PLATFORM already set in the environment and otherwise picks offscreen, so the
    // QGuiApplication can start without a display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Receipt printer simulator (ESC/POS over TCP)"));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("port"), QStringLiteral("TCP port to listen on."), QStringLiteral("port"),
                      QStringLiteral("9100")});
    parser.addOption({QStringLiteral("address"), QStringLiteral("Address to listen on."), QStringLiteral("address"),
                      QStringLiteral("127.0.0.1")});
    parser.addOption({QStringLiteral("paper"), QStringLiteral("Roll: 58, 80 or 80-42."), QStringLiteral("paper"),
                      QStringLiteral("80")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Folder for the receipts' PNG files."),
                      QStringLiteral("folder"), QStringLiteral(".")});
    parser.addOption({QStringLiteral("speed"), QStringLiteral("Print speed in mm/s (0: as fast as sent)."),
                      QStringLiteral("mm/s"), QStringLiteral("0")});
    parser.addOption({QStringLiteral("paper-out"), QStringLiteral("Report the paper as out.")});
    parser.addOption({QStringLiteral("near-end"), QStringLiteral("Report the paper as nearly used up.")});
    parser.addOption({QStringLiteral("cover-open"), QStringLiteral("Report the cover as open.")});
    parser.addOption({QStringLiteral("silent"), QStringLiteral("Never answer status requests.")});
    parser.process(app);

    const int dots = paperDots(parser.value(QStringLiteral("paper")));
    if (dots == 0) {
        std::fprintf(stderr, "--paper must be 58, 80 or 80-42\n");
        return 2;
    }
    // mkpath also creates missing parent folders; an existing folder is used as it is.
    const QDir folder(parser.value(QStringLiteral("out")));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder.path()));
        return 2;
    }
    SimulatedPrinter printer(dots);
    SimulatedPrinter::Behaviour behaviour;
    behaviour.paperOut = parser.isSet(QStringLiteral("paper-out"));
    behaviour.paperNearEnd = parser.isSet(QStringLiteral("near-end"));
    behaviour.coverOpen = parser.isSet(QStringLiteral("cover-open"));
    behaviour.silent = parser.isSet(QStringLiteral("silent"));
    // Millimetres per second times 8 gives dot rows per second, e.g. 250 gives 2000. A value that
    // is not a number reads as 0, which means no speed limit.
    behaviour.rowsPerSecond = parser.value(QStringLiteral("speed")).toInt() * 8;
    printer.setBehaviour(behaviour);
    const QHostAddress address(parser.value(QStringLiteral("address")));
    // A port that is not a number reads as 0, and port 0 takes any free port; the startup line
    // prints printer.port(), so it shows the port actually used.
    if (!printer.listen(address, quint16(parser.value(QStringLiteral("port")).toUInt()))) {
        std::fprintf(stderr, "cannot listen on %s:%s\n", qPrintable(address.toString()),
                     qPrintable(parser.value(QStringLiteral("port"))));
        return 1;
    }
    out() << "receipt printer simulator: " << parser.value(QStringLiteral("paper")) << " mm (" << dots
          << " dots) on " << address.toString() << ':' << printer.port() << ", receipts into "
          << folder.absolutePath() << Qt::endl;

    // Numbering goes on after the receipts already in the folder.
    int count = 0;
    // "receipt-" is eight characters, so mid(8, 4) is the four-digit number, e.g. receipt-0042.png
    // gives 42. A file whose number is not digits counts as 0.
    for (const QString &file : folder.entryList({QStringLiteral("receipt-*.png")}, QDir::Files))
        count = std::max(count, file.mid(8, 4).toInt());
    // The lambda holds folder and count by reference; both live until main returns, which happens
    // after app.exec().
    QObject::connect(&printer, &SimulatedPrinter::receiptPrinted, [&](const SimulatedPrinter::Receipt &receipt) {
        // count is raised before use, so after receipt-0042.png the next file is receipt-0043.png,
        // zero-padded to four digits like the names the scan above reads.
        const QString file = folder.absoluteFilePath(QStringLiteral("receipt-%1.png").arg(++count, 4, 10, QLatin1Char('0')));
        receipt.page.save(file);
        out() << "receipt " << count << ": " << receipt.bytes.size() << " bytes, " << receipt.page.height()
              << " rows, " << (receipt.cut ? "cut" : "NOT cut") << " -> " << file << Qt::endl;
        // A receipt with a rejected byte is still saved; the error names the first unknown byte
        // and its offset in the receipt.
        if (!receipt.decoded.ok())
            out() << "  rejected: " << receipt.decoded.error << Qt::endl;
    });
    QObject::connect(&printer, &SimulatedPrinter::pulsed, [](const SimulatedPrinter::Pulse &pulse) {
        // The printer has already doubled the pulse's on and off values into these millisecond
        // figures.
        out() << "drawer pulse: pin " << pulse.pin << ", " << pulse.onMilliseconds << " ms on, "
              << pulse.offMilliseconds << " ms off" << Qt::endl;
    });
    return app.exec();
}
