#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QTextLayout>

class QPainter;

// One element's text laid out for a given width, so that the height used for
// page breaks and the text drawn are the same.
class TextBlock
{
public:
    TextBlock(const QString &text, const QFont &font, Qt::Alignment alignment, bool wordWrap, double width);
    TextBlock(const TextBlock &) = delete;
    TextBlock &operator=(const TextBlock &) = delete;

    double height() const { return m_height; }
    // The widest line as laid out.
    double width() const { return m_width; }
    // Draws inside rect with the vertical alignment; what does not fit is cut off.
    void draw(QPainter &painter, const QRectF &rect) const;

private:
    QTextLayout m_layout;
    Qt::Alignment m_alignment;
    double m_height = 0;
    double m_width = 0;
};
