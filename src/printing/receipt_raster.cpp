/*
 * Turns a roll template's first page into a black-and-white picture exactly as wide as the
 * printer's dots, and that picture into printer bytes. render converts millimetres to dots so that
 * the width between the margins fits the dots. It paints the page, draws the QR code of qrText
 * into every picture named QrPictureName, thresholds the result to two levels and crops it just
 * below the last inked row plus the bottom margin. bytes wraps the finished image with initialize
 * and then either a cut or a feed.
 */
#include "receipt_raster.h"

#include "escpos.h"
#include "qr_code.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ReceiptRaster {

namespace {

// A tear bar sits a few lines above the print head.
constexpr int TearFeedLines = 4;

// Pixels below 128 become black and the rest white, so the raster strips carry no grey.
void threshold(QImage &grey)
{
    for (int y = 0; y < grey.height(); ++y) {
        uchar *row = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            row[x] = row[x] < 128 ? 0 : 255;
    }
}

int lastInkedRow(const QImage &grey)
{
    for (int y = grey.height() - 1; y >= 0; --y) {
        const uchar *row = grey.constScanLine(y);
        if (std::any_of(row, row + grey.width(), [](uchar pixel) { return pixel == 0; }))
            return y;
    }
    // -1 means the page has no ink at all.
    return -1;
}

// The code's modules at the largest whole number of dots that fits the
// picture's box, centred in it.
void paintQrCode(QPainter &painter, const QRectF &box, const QString &text)
{
    const QImage modules = qrModules(text);
    if (modules.isNull())
        return;
    // For example, a 40 × 40 dot box and a 25-module code give floor(1.6) = 1 dot per module. The
    // module size stays at least 1 even when the box is smaller than the code.
    const int module = std::max(1, int(std::floor(std::min(box.width(), box.height()) / modules.width())));
    const QSize size = modules.size() * module;
    const QPoint at(int(std::lround(box.center().x() - size.width() / 2.0)),
                    int(std::lround(box.center().y() - size.height() / 2.0)));
    painter.drawImage(QRect(at, size), modules);
}

} // namespace

QImage render(const ReportRenderer &renderer, const QString &qrText, int dots)
{
    const Report::Page &page = renderer.report().page;
    const double printable = std::max(1.0, page.printedWidth() - page.margins.left() - page.margins.right());
    // For 72 mm between the margins, that is 576 dots; with dots = 384 the scale is 384 / 576 ≈
    // 0.667, giving about 5.33 dots/mm. A 48 mm template on 576 dots gives 1.5, which is clamped
    // to 1, so the template is never enlarged.
    const double scale = std::min(1.0, dots / (printable * DotsPerMillimetre));
    const double dotsPerMillimetre = DotsPerMillimetre * scale;
    const int height = std::max(1, int(std::ceil(renderer.pageSize().height() * dotsPerMillimetre)));
    QImage image(dots, height, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    // Shifting by the left margin puts the printable area's left edge at dot 0.
    painter.translate(-page.margins.left() * dotsPerMillimetre, 0);
    renderer.paintPage(painter, 0, dotsPerMillimetre);
    for (const ReportRenderer::PlacedElement &placed : renderer.placedElements(0)) {
        if (placed.element->kind != Report::ElementKind::Picture || placed.element->name != Report::QrPictureName)
            continue;
        const QRectF box(placed.rect.topLeft() * dotsPerMillimetre, placed.rect.size() * dotsPerMillimetre);
        paintQrCode(painter, box, qrText);
    }
    painter.end();
    threshold(image);
    const int bottom = int(std::lround(page.margins.bottom() * dotsPerMillimetre));
    // A blank page gives −1 + 1 + bottom; the clamp keeps the result between 1 row and the full
    // height.
    return image.copy(0, 0, dots, std::clamp(lastInkedRow(image) + 1 + bottom, 1, height));
}

QByteArray bytes(const QImage &page, bool cut)
{
    return EscPos::initialize() + EscPos::raster(page) + (cut ? EscPos::cut() : EscPos::feedLines(TearFeedLines));
}

} // namespace ReceiptRaster
