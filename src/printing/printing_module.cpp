#include "printing_module.h"

#include "direct_print.h"
#include "print_output.h"
#include "print_window.h"
#include "shared_routines.h"
#include "template_manager.h"
#include "window_registry.h"

#include <QApplication>

namespace {

// Exceptions must not cross the modal loop: they become a failed print.
bool showPrintWindow(const PrintRequest &request) noexcept
{
    try {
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
        return !window.failed();
    } catch (...) {
        return false;
    }
}

} // namespace

void registerPrinting()
{
    TGGShiWu::setPrintHandler(showPrintWindow);
    DirectPrint::setHandler([](const QString &title, const DirectPrint::Painter &paint) {
        return PrintOutput::printDirect(title, paint, QApplication::activeWindow()).outcome
               != PrintOutput::Outcome::Failed;
    });
    WindowRegistry::add(QStringLiteral("THDaYinMoBanGuanLi"),
                        [](QWidget *parent) -> QWidget * { return new THDaYinMoBanGuanLi(parent); });
}
