#pragma once

#include "report_template.h"

#include <QGraphicsObject>
#include <QImage>

// The designer's picture of a template: one item per band, holding one item
// per element. Items only show and take the mouse; the designer owns the
// template and rebuilds the items after every change.
namespace DesignerGeometry {

inline constexpr double CaptionHeight = 5;   // millimetres above each band
inline constexpr double BandGap = 3;
inline constexpr double Grid = 0.5;

double snapped(double value);

} // namespace DesignerGeometry

class BandItem : public QGraphicsObject
{
    Q_OBJECT

public:
    BandItem(const Report::Band &band, int index, double width);

    int index() const { return m_index; }
    double height() const { return m_height; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

Q_SIGNALS:
    void clicked(int index);
    void heightEdited(int index, double height);

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    bool onBottomEdge(const QPointF &point) const;

    Report::BandKind m_kind;
    int m_index;
    double m_width;
    double m_height;
    bool m_resizing = false;
};

class ElementItem : public QGraphicsObject
{
    Q_OBJECT

public:
    ElementItem(const Report::ReportTemplate &report, int band, int element, BandItem *parent,
                const QImage &sampleCode);

    int band() const { return m_band; }
    int element() const { return m_element; }
    // The element's place in its band as the user left it.
    QRectF bandRect() const;
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

Q_SIGNALS:
    // The mouse let go after moving or resizing.
    void edited();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    double handleSize() const;
    int handleAt(const QPointF &point) const;
    void paintSelection(QPainter *painter) const;
    QRectF bandArea() const;

    const Report::ReportTemplate &m_report;
    Report::Element m_data;
    int m_band;
    int m_element;
    QSizeF m_size;
    QImage m_sampleCode;
    int m_handle = -1;       // the handle being dragged, -1 while moving
    QPointF m_pressPosition;
    QRectF m_pressRect;
};
