/*
 * Draws and edits a report template's bands and elements in a QGraphicsScene measured in
 * millimetres. Each BandItem paints a caption strip above its area and lets the user drag its
 * bottom edge to set the height. ElementItems are children of a band and sit below that caption.
 * An element moves by the scene's default dragging, snapped and held inside its band by
 * itemChange(), or is resized from its handles while selected. Items emit clicked, heightEdited
 * and edited for their owner to apply, and handle and edge sizes are screen pixels converted
 * through the first view's zoom.
 */
#include "designer_items.h"

#include "report_renderer.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>

#include <array>
#include <cmath>

using namespace Report;
using DesignerGeometry::CaptionHeight;

namespace DesignerGeometry {

double snapped(double value)
{
    // Rounds to the nearest grid multiple: a value 2.6 grids long becomes 3 grids.
    return std::round(value / Grid) * Grid;
}

} // namespace DesignerGeometry

namespace {

constexpr double HandlePixels = 7;
constexpr double EdgePixels = 5;
constexpr double MinimumSize = 1;
const QColor CaptionColor(0xdd, 0xe6, 0xf0);
const QColor SelectionColor(0x1e, 0x6f, 0xd9);

double pixelsToMillimetres(const QGraphicsItem *item, double pixels)
{
    const QList<QGraphicsView *> views = item->scene() ? item->scene()->views() : QList<QGraphicsView *>();
    // Uses the horizontal scale of the first view, or 1 with no view; the 0.01 floor guards the
    // division. At a zoom of 3.5 pixels per millimetre, 7 pixels are 2 millimetres.
    const double scale = views.isEmpty() ? 1 : views.first()->transform().m11();
    return pixels / std::max(scale, 0.01);
}

// The eight handles clockwise from the top-left corner.
std::array<QPointF, 8> handlePoints(const QRectF &rect)
{
    return {rect.topLeft(),     QPointF(rect.center().x(), rect.top()),    rect.topRight(),
            QPointF(rect.right(), rect.center().y()), rect.bottomRight(),
            QPointF(rect.center().x(), rect.bottom()), rect.bottomLeft(),
            QPointF(rect.left(), rect.center().y())};
}

bool isLine(const Element &element)
{
    return element.kind == ElementKind::Line;
}

// The rectangle after dragging a handle by delta.
QRectF resized(QRectF rect, int handle, QPointF delta, bool line)
{
    if (line) {
        // A line keeps its axis: a line of height 0 ignores vertical drag, and one of width 0
        // ignores horizontal drag. Handle 0 moves the start point, and any other handle moves the
        // end.
        delta = QPointF(rect.width() == 0 ? 0 : delta.x(), rect.height() == 0 ? 0 : delta.y());
        if (handle == 0)
            rect.setTopLeft(rect.topLeft() + delta);
        else
            rect.setBottomRight(rect.bottomRight() + delta);
        return rect;
    }
    // Handles 0, 6 and 7 move the left edge, 2 to 4 the right, 0 to 2 the top and 4 to 6 the
    // bottom. No edge comes closer than MinimumSize to the opposite one. Dragging handle 7 of a
    // box spanning 10 to 20 by +15 stops the left edge at 19.
    if (handle == 0 || handle == 6 || handle == 7)
        rect.setLeft(std::min(rect.left() + delta.x(), rect.right() - MinimumSize));
    if (handle >= 2 && handle <= 4)
        rect.setRight(std::max(rect.right() + delta.x(), rect.left() + MinimumSize));
    if (handle <= 2)
        rect.setTop(std::min(rect.top() + delta.y(), rect.bottom() - MinimumSize));
    if (handle >= 4 && handle <= 6)
        rect.setBottom(std::max(rect.bottom() + delta.y(), rect.top() + MinimumSize));
    return rect;
}

Qt::CursorShape cursorFor(int handle)
{
    static const std::array<Qt::CursorShape, 8> shapes{Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor,
                                                       Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                       Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    return handle < 0 ? Qt::SizeAllCursor : shapes.at(size_t(handle));
}

} // namespace

BandItem::BandItem(const Band &band, int index, double width)
    : m_kind(band.kind)
    , m_index(index)
    , m_width(width)
    , m_height(band.height)
{
    setAcceptHoverEvents(true);
}

QRectF BandItem::boundingRect() const
{
    return QRectF(0, 0, m_width, CaptionHeight + m_height);
}

void BandItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF caption(0, 0, m_width, CaptionHeight);
    const QRectF area(0, CaptionHeight, m_width, m_height);
    painter->fillRect(caption, CaptionColor);
    painter->fillRect(area, Qt::white);
    QPen grid(QColor(0xee, 0xee, 0xee), 0);
    painter->setPen(grid);
    // A light grid every 5 units; pen width 0 keeps every line one pixel wide at any zoom.
    for (double x = 5; x < m_width; x += 5)
        painter->drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
    for (double y = 5; y < m_height; y += 5)
        painter->drawLine(QPointF(0, area.top() + y), QPointF(m_width, area.top() + y));
    QPen border(QColor(0x90, 0x9c, 0xae), 0, Qt::DashLine);
    painter->setPen(border);
    painter->drawRect(boundingRect());
    QFont font(DefaultFontFamily);
    font.setPixelSize(3);
    painter->setFont(font);
    painter->setPen(QColor(0x33, 0x44, 0x55));
    painter->drawText(caption.adjusted(1.5, 0, -1.5, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      QStringLiteral("%1　高 %2 毫米").arg(bandCaption(m_kind)).arg(m_height, 0, 'f', 1));
}

bool BandItem::onBottomEdge(const QPointF &point) const
{
    // True within 5 screen pixels of the area's bottom, at any zoom.
    return std::abs(point.y() - (CaptionHeight + m_height)) <= pixelsToMillimetres(this, EdgePixels);
}

void BandItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    setCursor(onBottomEdge(event->pos()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
}

void BandItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Only a left press on the edge starts resizing, but every press reports the band as clicked.
    m_resizing = event->button() == Qt::LeftButton && onBottomEdge(event->pos());
    Q_EMIT clicked(m_index);
    event->accept();
}

void BandItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_resizing)
        return;
    prepareGeometryChange();
    // Height follows the pointer below the caption, snapped and never negative. heightEdited waits
    // until release.
    m_height = std::max(0.0, DesignerGeometry::snapped(event->pos().y() - CaptionHeight));
    update();
}

void BandItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    if (!m_resizing)
        return;
    m_resizing = false;
    Q_EMIT heightEdited(m_index, m_height);
}

ElementItem::ElementItem(const ReportTemplate &report, int band, int element, BandItem *parent,
                         const QImage &sampleCode)
    : QGraphicsObject(parent)
    , m_report(report)
    , m_data(report.bands.at(band).elements.at(element))
    , m_band(band)
    , m_element(element)
    , m_size(m_data.rect.size())
    , m_sampleCode(sampleCode)
{
    setObjectName(m_data.name.isEmpty() ? QStringLiteral("element-%1-%2").arg(band).arg(element) : m_data.name);
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    // Element y is band-relative, so the caption height is added to place it in the band item;
    // bandRect() subtracts it again.
    setPos(m_data.rect.x(), CaptionHeight + m_data.rect.y());
}

QRectF ElementItem::bandRect() const
{
    return QRectF(QPointF(pos().x(), pos().y() - CaptionHeight), m_size);
}

QRectF ElementItem::boundingRect() const
{
    const double margin = handleSize();
    // Grown by one handle size, so handles drawn past the edges are repainted.
    return QRectF(QPointF(), m_size).adjusted(-margin, -margin, margin, margin);
}

QPainterPath ElementItem::shape() const
{
    QPainterPath path;
    // Lines and selected items get half a handle of margin, so a zero-thickness line stays
    // clickable and handles can be grabbed.
    const double margin = isLine(m_data) || isSelected() ? handleSize() / 2 : 0;
    path.addRect(QRectF(QPointF(), m_size).adjusted(-margin, -margin, margin, margin));
    return path;
}

void ElementItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF local(QPointF(), m_size);
    // Pictures with no image data, other than the QR sample, show a dotted frame with 图片 in it.
    const bool placeholder = m_data.kind == ElementKind::Picture && m_data.image.isEmpty()
                             && m_data.name != QrPictureName;
    if (m_data.kind == ElementKind::Text || placeholder) {
        painter->setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 0, Qt::DotLine));
        painter->drawRect(local);
    }
    if (placeholder)
        painter->drawText(local, Qt::AlignCenter, QStringLiteral("图片"));
    painter->save();
    // paintElement works in ReportPainting units, so the painter is scaled down by Unit and the
    // rectangle scaled up by it.
    painter->scale(1 / ReportPainting::Unit, 1 / ReportPainting::Unit);
    const QImage picture = m_data.name == QrPictureName ? m_sampleCode : QImage::fromData(m_data.image);
    ReportPainting::paintElement(*painter, m_data,
                                 QRectF(QPointF(), m_size * ReportPainting::Unit),
                                 ReportPainting::fontFor(m_report, m_data), m_data.text, picture);
    painter->restore();
    if (isSelected())
        paintSelection(painter);
}

void ElementItem::paintSelection(QPainter *painter) const
{
    const QRectF local(QPointF(), m_size);
    painter->setPen(QPen(SelectionColor, 0, Qt::DashLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(local);
    const double size = handleSize();
    painter->setPen(QPen(SelectionColor, 0));
    painter->setBrush(Qt::white);
    const auto points = handlePoints(local);
    for (size_t i = 0; i < points.size(); ++i) {
        if (isLine(m_data) && i != 0 && i != 4)
            continue;
        painter->drawRect(QRectF(points.at(i) - QPointF(size / 2, size / 2), QSizeF(size, size)));
    }
}

double ElementItem::handleSize() const
{
    return pixelsToMillimetres(this, HandlePixels);
}

int ElementItem::handleAt(const QPointF &point) const
{
    if (!isSelected())
        return -1;
    const double reach = handleSize();
    const auto points = handlePoints(QRectF(QPointF(), m_size));
    for (size_t i = 0; i < points.size(); ++i) {
        if (isLine(m_data) && i != 0 && i != 4)
            continue;
        // Each handle has a square of reach around it, checked in handle order, so the first match
        // wins where handles overlap on tiny items.
        if (std::abs(point.x() - points.at(i).x()) <= reach && std::abs(point.y() - points.at(i).y()) <= reach)
            return int(i);
    }
    return -1;
}

QRectF ElementItem::bandArea() const
{
    // Relies on the parent being the BandItem given to the constructor.
    const auto *band = static_cast<const BandItem *>(parentItem());
    return QRectF(0, CaptionHeight, band->boundingRect().width(), band->height());
}

QVariant ElementItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // Only ordinary moves are adjusted here; a resize sets the position itself and must not be
    // clamped.
    if (change != ItemPositionChange || m_handle >= 0)
        return QGraphicsObject::itemChange(change, value);
    const QRectF area = bandArea();
    QPointF point = value.toPointF();
    // Snapped, then clamped so the element stays inside the area. The max() keeps the range valid
    // when the element is larger than the band, pinning it to the left or top.
    point.setX(std::clamp(DesignerGeometry::snapped(point.x()), area.left(),
                          std::max(area.left(), area.right() - m_size.width())));
    point.setY(std::clamp(CaptionHeight + DesignerGeometry::snapped(point.y() - CaptionHeight), area.top(),
                          std::max(area.top(), area.bottom() - m_size.height())));
    return point;
}

void ElementItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    setCursor(cursorFor(handleAt(event->pos())));
}

void ElementItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // A left press on a handle starts resizing. The press point and rect are stored on every
    // press, so release can tell whether anything changed.
    m_handle = event->button() == Qt::LeftButton ? handleAt(event->pos()) : -1;
    m_pressPosition = event->scenePos();
    m_pressRect = QRectF(pos(), m_size);
    if (m_handle < 0)
        QGraphicsObject::mousePressEvent(event);
    else
        event->accept();
}

void ElementItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_handle < 0) {
        QGraphicsObject::mouseMoveEvent(event);
        return;
    }
    const QPointF delta = event->scenePos() - m_pressPosition;
    // A resize always starts from the press rect and the total drag, so snapping never adds up
    // error; all four values are then snapped.
    QRectF rect = resized(m_pressRect, m_handle, delta, isLine(m_data));
    rect = QRectF(QPointF(DesignerGeometry::snapped(rect.left()),
                          CaptionHeight + DesignerGeometry::snapped(rect.top() - CaptionHeight)),
                  QSizeF(DesignerGeometry::snapped(rect.width()), DesignerGeometry::snapped(rect.height())));
    prepareGeometryChange();
    setPos(rect.topLeft());
    m_size = rect.size();
    update();
}

void ElementItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_handle < 0)
        QGraphicsObject::mouseReleaseEvent(event);
    m_handle = -1;
    // Emits one edited signal per gesture, and only when position or size changed.
    if (QRectF(pos(), m_size) != m_pressRect)
        Q_EMIT edited();
}
