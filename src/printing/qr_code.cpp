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
    const std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        return {};
    symbol->symbology = BARCODE_QRCODE;
    const int result = ZBarcode_Encode_and_Buffer(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                                  int(bytes.size()), 0);
    if (result >= ZINT_ERROR || !symbol->bitmap || symbol->bitmap_width <= 0 || symbol->bitmap_height <= 0)
        return {};
    QImage image(symbol->bitmap_width, symbol->bitmap_height, QImage::Format_RGB888);
    const qsizetype rowBytes = qsizetype(symbol->bitmap_width) * 3;
    for (int row = 0; row < symbol->bitmap_height; ++row)
        std::memcpy(image.scanLine(row), symbol->bitmap + row * rowBytes, size_t(rowBytes));
    return image;
}

} // namespace

QImage SW_ShengCheng(const QString &ShuJu1)
{
    QImage picture(PictureSize, QImage::Format_RGB888);
    picture.fill(Qt::white);
    QStringEncoder toGb18030("GB18030");
    const QByteArray bytes = toGb18030.isValid() ? QByteArray(toGb18030.encode(ShuJu1)) : ShuJu1.toUtf8();
    const QImage code = encode(bytes);
    if (code.isNull())
        return picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(CodeArea, code);
    return picture;
}
