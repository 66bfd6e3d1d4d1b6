/*
 * Connects the printing code to the rest of the program at start-up. It installs the handler
 * behind SW_DaYin, the direct-print handler for painted charts, the receipt printer's notices and
 * layouts, and the template manager's window entry. The notice connections and the layout install
 * happen only on the first call. The handlers and the window entry are set again on every call. A
 * print request goes straight to the receipt queue when the till prints without asking and routes
 * the template; otherwise it opens THXiTongDaYin modally and reports whether it failed.
 */
#include "printing_module.h"

#include "direct_print.h"
#include "print_output.h"
#include "print_window.h"
#include "receipt_jobs.h"
#include "receipt_layouts.h"
#include "receipt_notice.h"
#include "receipt_printer.h"
#include "receipt_raster.h"
#include "report_renderer.h"
#include "shared_routines.h"
#include "template_manager.h"
#include "window_registry.h"

#include <QApplication>

namespace {

// Exceptions must not cross the modal loop: they become a failed print. A
// receipt the shop prints without being asked goes straight to the queue.
bool showPrintWindow(const PrintRequest &request) noexcept
{
    try {
        QString error;
        // Queued returns true and Failed returns false, both without showing any window. Only
        // NotRouted, or asking before printing, reaches the window.
        const ReceiptJobs::Queued queued = TillDevices::load().printWithoutAsking
                                               ? ReceiptJobs::queueIfRouted(request.MoBan, request.ShuJu1, &error)
                                               : ReceiptJobs::Queued::NotRouted;
        if (queued != ReceiptJobs::Queued::NotRouted)
            return queued == ReceiptJobs::Queued::Queued;
        THXiTongDaYin window(QApplication::activeWindow());
        window.GongNeng = request.GongNeng;
        window.MoBan = request.MoBan;
        window.BiaoTi = request.BiaoTi;
        window.TiShi = request.TiShi;
        window.ShuJu1 = request.ShuJu1;
        window.ShuJu2 = request.ShuJu2;
        window.ShuJu3 = request.ShuJu3;
        window.prepare();
        window.exec();
        // A print that was closed or cancelled still returns true; only fail() makes this false.
        return !window.failed();
    } catch (...) {
        return false;
    }
}

// What the till's devices report goes to the notice, never to a modal box.
void showDeviceNotices()
{
    ReceiptPrinter &printer = ReceiptPrinter::instance();
    // The printer itself is the context object, so these connections live exactly as long as the
    // printer.
    QObject::connect(&printer, &ReceiptPrinter::finished, &printer, [](const ReceiptPrinter::Outcome &outcome) {
        // Only receipt outcomes reach the notice; every other kind is ignored here.
        if (outcome.kind != ReceiptPrinter::Kind::Receipt)
            return;
        if (!outcome.sent)
            ReceiptNotice::instance().addFailure(outcome);
        else if (!outcome.warning.isEmpty())
            ReceiptNotice::instance().addNotice(outcome.warning);
    });
    QObject::connect(&printer, &ReceiptPrinter::announced, &printer,
                     [](const QString &text) { ReceiptNotice::instance().addNotice(text); });
}

void installReceiptLayouts()
{
    // Three entries are given: the list of roll templates, the test page as a picture for display,
    // and the test page as printer bytes.
    ReceiptLayouts::install({&ReceiptJobs::rollTemplates,
                             [](const TillDevices &devices) {
                                 return ReceiptJobs::picture(ReceiptJobs::testPage(devices),
                                                             ReceiptJobs::testPageData(devices),
                                                             ReceiptJobs::TestPageCode, devices);
                             },
                             [](const TillDevices &devices) {
                                 return ReceiptJobs::make(ReceiptJobs::testPage(devices),
                                                          ReceiptJobs::testPageData(devices),
                                                          ReceiptJobs::TestPageCode, devices);
                             }});
}

} // namespace

void registerPrinting()
{
    static bool once = false;
    // std::exchange returns the old value and sets once to true, so this block runs only on the
    // first call.
    if (!std::exchange(once, true)) {
        showDeviceNotices();
        installReceiptLayouts();
    }
    TGGShiWu::setPrintHandler(showPrintWindow);
    DirectPrint::setHandler([](const QString &title, const DirectPrint::Painter &paint) {
        // A cancelled save dialog also counts as success; only Failed returns false.
        return PrintOutput::printDirect(title, paint, QApplication::activeWindow()).outcome
               != PrintOutput::Outcome::Failed;
    });
    WindowRegistry::add(QStringLiteral("THDaYinMoBanGuanLi"),
                        [](QWidget *parent) -> QWidget * { return new THDaYinMoBanGuanLi(parent); });
}
