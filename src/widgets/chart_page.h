#pragma once

#include "chart_panel.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPainter;

// The printed page of a chart, on A4 in the report font: the shop's name, the
// chart's title and the print time above it, the chart, and its figures as a
// table below (continued on further pages when they are many).
namespace ChartPage {

struct Content
{
    QString shopName;
    QString title;
    QString printedAt;
    QList<ChartPoint> points;
    bool wholeValues = false;
};

// Draws the chart into target (device pixels), laid out at size in its own
// units, in which font is sized.
using DrawChart = std::function<void(QPainter &painter, const QRectF &target, const QSizeF &size, const QFont &font)>;

// False when the device cannot be painted on.
bool paint(QPagedPaintDevice &device, const Content &content, const DrawChart &drawChart);

} // namespace ChartPage
