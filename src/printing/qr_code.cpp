/*
 * Turns text into QR images with the zint library. The text is encoded as GB18030 bytes, or as
 * UTF-8 when no GB18030 codec is available. SW_ShengCheng asks zint for a rendered bitmap and
 * stretches it into the fixed code area of a white picture. qrModules instead reads zint's module
 * matrix directly and gives one grey pixel per module.
 */
#include "qr_code.h"

#include <QPainter>
#include <QStringEncoder>

#include <zint.h>

#include <cstring>
#include <memory>

namespace {

constexpr QSize PictureSize(213, 209);
const QRect CodeArea(QPoint(10, 10), QPoint(199, 199));

// The code's pixels, copied out of the symbol before it is freed.
QImage encode(const QByteArray &bytes)
{
    // The deleter frees the symbol on every return, so the bitmap has to be copied into the QImage
    // before encode returns.
    const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        return {};
    symbol->symbology = BARCODE_QRCODE;
    const int result = ZBarcode_Encode_and_Buffer(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                                  int(bytes.size()), 0);
    // Results below ZINT_ERROR are warnings and still produce a picture.
    if (result >= ZINT_ERROR || !symbol->bitmap || symbol->bitmap_width <= 0 || symbol->bitmap_height <= 0)
        return {};
    QImage image(symbol->bitmap_width, symbol->bitmap_height, QImage::Format_RGB888);
    // zint packs rows at 3 bytes per pixel, while QImage pads each scanline to 4 bytes. With a
    // width of 50, a zint row is 150 bytes but a QImage row is 152, which is why the copy goes row
    // by row.
    const qsizetype rowBytes = qsizetype(symbol->bitmap_width) * 3;
    for (int row = 0; row < symbol->bitmap_height; ++row)
        std::memcpy(image.scanLine(row), symbol->bitmap + row * rowBytes, size_t(rowBytes));
    return image;
}

QByteArray gb18030(const QString &text)
{
    QStringEncoder toGb18030("GB18030");
    return toGb18030.isValid() ? QByteArray(toGb18030.encode(text)) : text.toUtf8();
}

} // namespace

QImage qrModules(const QString &text)
{
    const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    const QByteArray bytes = gb18030(text);
    if (!symbol)
        return {};
    symbol->symbology = BARCODE_QRCODE;
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()))
        >= ZINT_ERROR)
        return {};
    QImage modules(symbol->width, symbol->rows, QImage::Format_Grayscale8);
    modules.fill(255);
    for (int y = 0; y < symbol->rows; ++y) {
        for (int x = 0; x < symbol->width; ++x) {
            // Module x of row y is bit (x & 7) of byte (x >> 3); for x = 10, that is bit 2 of byte
            // 1.
            if ((symbol->encoded_data[y][x >> 3] >> (x & 7)) & 1)
                modules.scanLine(y)[x] = 0;
        }
    }
    return modules;
}

QImage SW_ShengCheng(const QString &ShuJu1)
{
    QImage picture(PictureSize, QImage::Format_RGB888);
    picture.fill(Qt::white);
    const QImage code = encode(gb18030(ShuJu1));
    if (code.isNull())
        return picture;
    QPainter painter(&picture);
    // Smoothing is off, so a stretched module keeps hard edges and does not blur into grey.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(CodeArea, code);
    return picture;
}
