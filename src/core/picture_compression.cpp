/*
 * Reads a picture of any format Qt detects from its content, stretches it onto a white canvas of
 * the given size, and returns it encoded as JPEG in memory.
 */
#include "picture_compression.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

QByteArray CompressMainFun(const QString &fileName, int quality, int width, int height)
{
    QImageReader reader(fileName);
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        return {};
    // Drawn stretched onto a white canvas, so transparent parts stay light.
    QImage scaled(width, height, QImage::Format_RGB32);
    scaled.fill(Qt::white);
    {
        // Scoped so the painter ends before the image is saved.
        QPainter painter(&scaled);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, width, height), picture);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // The quality is passed straight to QImage::save.
    if (!scaled.save(&buffer, "JPEG", quality))
        return {};
    return jpeg;
}
