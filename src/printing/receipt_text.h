#pragma once

#include "app_settings.h"
#include "report_renderer.h"

#include <QByteArray>

#include <optional>

// A roll template printed in the printer's own characters: fast, but only
// where the printer has a GB18030 font. Every element goes to the column
// nearest to where it stands and keeps its width in columns; ideographs take
// two columns, texts that do not fit wrap within their columns. Bold prints
// bold, 11 points and more double height, lines as "-", the QR picture as
// the printer's own QR code, other pictures as raster.
namespace ReceiptText {

// The renderer lays the columns out as designed. Nothing when some text holds a character outside ASCII and GB18030's
// two-byte range: that receipt prints as a picture instead.
std::optional<QByteArray> bytes(const ReportRenderer &renderer, const QString &qrText, const TillDevices::Paper &paper,
                                bool cut);

// The columns a text takes: two for every character beyond ASCII.
int displayWidth(const QString &text);

} // namespace ReceiptText
