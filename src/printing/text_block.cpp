/*
 * Lays text out once at a fixed width, keeping the total height and widest line, and later draws
 * that same layout with vertical alignment applied.
 */
#include "text_block.h"

#include <QPainter>
#include <QTextOption>

#include <algorithm>

// Newlines become line separators so they break lines inside the one layout paragraph.
TextBlock::TextBlock(const QString &text, const QFont &font, Qt::Alignment alignment, bool wordWrap, double width)
    : m_layout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font)
    , m_alignment(alignment)
{
    QTextOption option(alignment & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    m_layout.setTextOption(option);
    m_layout.setCacheEnabled(true);
    m_layout.beginLayout();
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        line.setLineWidth(width);
        // Lines are stacked from 0, so m_height ends as the sum of all line heights.
        line.setPosition(QPointF(0, m_height));
        m_height += line.height();
        m_width = std::max(m_width, line.naturalTextWidth());
    }
    m_layout.endLayout();
}

void TextBlock::draw(QPainter &painter, const QRectF &rect) const
{
    double top = rect.top();
    if (m_alignment & Qt::AlignVCenter)
        top += (rect.height() - m_height) / 2;
    else if (m_alignment & Qt::AlignBottom)
        top += rect.height() - m_height;
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    // The top is clamped. A 20-high rect holding 50-high AlignVCenter text moves top by -15, is
    // raised back to rect.top, and is cut at the bottom.
    m_layout.draw(&painter, QPointF(rect.left(), std::max(top, rect.top())));
    painter.restore();
}
