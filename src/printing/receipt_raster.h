#pragma once

#include "report_renderer.h"

#include <QByteArray>
#include <QImage>

// A roll template printed as a picture of the receipt: what any receipt
// printer prints right, in any script.
namespace ReceiptRaster {

inline constexpr double DotsPerMillimetre = 8;

// The first page, black and white, exactly dots wide: the template's width
// between its margins at 8 dots a millimetre, scaled down to fit when wider
// (never cut), as long as its content plus the bottom margin. A picture named
// Picture1 gets the QR code of qrText at whole dots per module. The renderer
// is made without a QR picture.
QImage render(const ReportRenderer &renderer, const QString &qrText, int dots);

// The printer's bytes for the picture: initialize, the raster strips, then
// the cut, or without it a feed past the tear bar.
QByteArray bytes(const QImage &page, bool cut);

} // namespace ReceiptRaster
