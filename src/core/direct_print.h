#pragma once

#include <QString>

#include <functional>

class QPagedPaintDevice;

// Pages printed straight to the default printer, without a print dialog (a
// chart, for instance). The printing module installs the printer, as it
// installs the print window behind SW_DaYin; without any installed printer
// the user names a PDF file instead.
namespace DirectPrint {

// Paints the pages on the device; false when it could not.
using Painter = std::function<bool(QPagedPaintDevice &device)>;
// False when printing failed; a PDF file the user declined to name is no failure.
using Handler = std::function<bool(const QString &title, const Painter &paint)>;

void setHandler(Handler handler);
// False when printing failed or no printer is installed behind it.
bool print(const QString &title, const Painter &paint);

} // namespace DirectPrint
