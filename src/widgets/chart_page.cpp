/*
 * Prints a chart report on A4 portrait pages, working in millimetres. paint sets the page layout,
 * draws the heading and hands a fixed area to the caller's drawChart callback. It then fills the
 * rest of the page with a table of the content's points, in up to three side-by-side blocks, and
 * continues on new pages from the top margin until every point is printed. Sheet turns millimetres
 * into device pixels and draws text, bordered cells and rules. paintFigures returns the index of
 * the first point not yet printed, and that index drives the page loop.
 */
#include "chart_page.h"

#include "print_font.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ChartPage {

namespace {

// Millimetres on A4 portrait.
constexpr double PageWidth = 210;
constexpr double PageHeight = 297;
constexpr double SideMargin = 15;
constexpr double TopMargin = 12;
constexpr double BottomMargin = 12;
// 180 mm between the side margins.
constexpr double Width = PageWidth - 2 * SideMargin;
constexpr double ChartHeight = 115;
constexpr double Gap = 5;
constexpr double RowHeight = 6.5;
constexpr double CellPadding = 1.5;
// The label column takes 60% of a block, e.g. 54 mm of a 90 mm block.
constexpr double LabelShare = 0.6;
constexpr double MaxBlockWidth = 90;
constexpr int MaxBlocks = 3;
// The chart is laid out at a quarter millimetre per unit: its lines and
// markers keep their on-screen proportions and its labels print at 9 points.
constexpr double ChartUnitsPerMillimetre = 4;
constexpr double ChartLabelPoints = 9;
constexpr double MillimetresPerInch = 25.4;
constexpr double PointsPerInch = 72;

const QColor Grey(0x55, 0x55, 0x55);
const QColor HeaderFill(0xe8, 0xe8, 0xe8);

int pixels(double points, double dotsPerMillimetre)
{
    // Converts points to device pixels. For example, 9 points at 300 dpi (about 11.81 dots per mm)
    // gives 9/72 × 25.4 × 11.81, about 37.5 pixels.
    return int(std::lround(points / PointsPerInch * MillimetresPerInch * dotsPerMillimetre));
}

// Paints in millimetres on the device's pixels.
class Sheet
{
public:
    Sheet(QPainter &painter, double dotsPerMillimetre)
        : m_painter(painter)
        , m_dots(dotsPerMillimetre)
    {
    }

    QRectF rect(double x, double y, double width, double height) const
    {
        return QRectF(x * m_dots, y * m_dots, width * m_dots, height * m_dots);
    }

    void text(const QRectF &area, const QString &text, double points, bool bold, Qt::Alignment alignment,
              const QColor &colour = Qt::black)
    {
        const QFont font = PrintFont::font(pixels(points, m_dots), bold);
        // The text is inset by the padding on both sides and elided to that width, so a long label
        // ends in "…" instead of running into the next cell.
        const QRectF inner = area.adjusted(CellPadding * m_dots, 0, -CellPadding * m_dots, 0);
        m_painter.setFont(font);
        m_painter.setPen(colour);
        m_painter.drawText(inner, int(alignment | Qt::AlignVCenter),
                           QFontMetricsF(font).elidedText(text, Qt::ElideRight, inner.width()));
    }

    void cell(const QRectF &area, const QString &text, bool header, Qt::Alignment alignment)
    {
        if (header)
            m_painter.fillRect(area, HeaderFill);
        // Line widths are in millimetres too: 0.2 mm for cell borders and 0.4 mm for rules.
        m_painter.setPen(QPen(Qt::black, 0.2 * m_dots));
        m_painter.drawRect(area);
        this->text(area, text, ChartLabelPoints, header, alignment);
    }

    void rule(double y)
    {
        m_painter.setPen(QPen(Qt::black, 0.4 * m_dots));
        // A rectangle of zero height gives the rule's two end points at y.
        m_painter.drawLine(rect(SideMargin, y, Width, 0).topLeft(), rect(SideMargin, y, Width, 0).topRight());
    }

private:
    QPainter &m_painter;
    double m_dots;
};

// The shop, the title and the print time; returns where the chart starts.
double paintHeading(Sheet &sheet, const Content &content)
{
    double y = TopMargin;
    if (!content.shopName.isEmpty()) {
        sheet.text(sheet.rect(SideMargin, y, Width, 9), content.shopName, 16, true, Qt::AlignHCenter);
        y += 9;
    }
    sheet.text(sheet.rect(SideMargin, y, Width, 7.5), content.title, 13, true, Qt::AlignHCenter);
    y += 7.5;
    sheet.text(sheet.rect(SideMargin, y, Width, 5.5), QStringLiteral("打印时间：") + content.printedAt, 9, false,
               Qt::AlignHCenter, Grey);
    // This step is 1.5 mm more than the print-time box, which leaves space above the rule. With a
    // shop name the chart then starts at 12 + 9 + 7.5 + 7 + 2 = 37.5 mm.
    y += 7;
    sheet.rule(y);
    return y + 2;
}

// The figures from the first one not yet printed, in blocks of rows side by
// side down to the page's foot; returns the first one left for the next page.
qsizetype paintFigures(Sheet &sheet, const Content &content, qsizetype first, double top)
{
    const qsizetype remaining = content.points.size() - first;
    // This is the number of rows that fit below top, less one for the header row. On a later page
    // (top 12) it is int(273 / 6.5) − 1 = 41. Below a chart starting at 37.5 mm it is int(127.5 /
    // 6.5) − 1 = 18.
    const int rowsFit = int((PageHeight - BottomMargin - top) / RowHeight) - 1;
    if (remaining <= 0 || rowsFit < 1)
        return first;
    // Blocks are as many as needed, but at most three: 45 points with 20 rows free give
    // ceil(45/20) = 3 blocks.
    const int blocks = int(std::clamp<qsizetype>((remaining + rowsFit - 1) / rowsFit, 1, MaxBlocks));
    // Rows are spread evenly over the blocks: those 45 points take min(20, 15) = 15 rows each.
    // With 100 points a page holds 3 × 20, and the remaining 40 go to the next page.
    const int rows = int(std::min<qsizetype>(rowsFit, (remaining + blocks - 1) / blocks));
    const double blockWidth = std::min(MaxBlockWidth, Width / blocks);
    const double left = SideMargin + (Width - blocks * blockWidth) / 2;
    const double labelWidth = blockWidth * LabelShare;
    qsizetype next = first;
    for (int block = 0; block < blocks && next < content.points.size(); ++block) {
        const double x = left + block * blockWidth;
        sheet.cell(sheet.rect(x, top, labelWidth, RowHeight), QStringLiteral("项目"), true, Qt::AlignHCenter);
        sheet.cell(sheet.rect(x + labelWidth, top, blockWidth - labelWidth, RowHeight), QStringLiteral("数值"), true,
                   Qt::AlignHCenter);
        for (int row = 0; row < rows && next < content.points.size(); ++row, ++next) {
            const ChartPoint &point = content.points.at(next);
            const double y = top + (row + 1) * RowHeight;
            sheet.cell(sheet.rect(x, y, labelWidth, RowHeight), point.label, false, Qt::AlignLeft);
            sheet.cell(sheet.rect(x + labelWidth, y, blockWidth - labelWidth, RowHeight),
                       ChartPanel::valueText(point.value, content.wholeValues), false, Qt::AlignRight);
        }
    }
    return next;
}

} // namespace

bool paint(QPagedPaintDevice &device, const Content &content, const DrawChart &drawChart)
{
    // Zero margins make the layout cover the whole sheet, so the millimetre constants measure from
    // the paper's edge.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // A printer may keep margins of its own: paint in the coordinates of the whole sheet.
    painter.translate(-device.pageLayout().paintRectPixels(device.logicalDpiX()).topLeft());
    // One scale, taken from the horizontal resolution, serves both axes.
    const double dotsPerMillimetre = device.logicalDpiX() / MillimetresPerInch;
    painter.setRenderHint(QPainter::Antialiasing);
    Sheet sheet(painter, dotsPerMillimetre);
    double top = paintHeading(sheet, content);
    // save() and restore() keep any pen, font or transform the callback sets from reaching the
    // table.
    painter.save();
    // The callback gets its target rectangle in device pixels, a logical size of 720 × 460
    // quarter-millimetres, and a label font of 13 units, which is 9 points at that scale.
    drawChart(painter, sheet.rect(SideMargin, top, Width, ChartHeight),
              QSizeF(Width, ChartHeight) * ChartUnitsPerMillimetre,
              PrintFont::font(pixels(ChartLabelPoints, ChartUnitsPerMillimetre)));
    painter.restore();
    top += ChartHeight + Gap;
    // The first call fills the space below the chart. Every later page starts at the top margin
    // with no heading, and a page is added only while points remain.
    for (qsizetype next = paintFigures(sheet, content, 0, top); next < content.points.size();
         next = paintFigures(sheet, content, next, TopMargin)) {
        // When the device cannot add a page, paint reports failure.
        if (!device.newPage())
            return false;
    }
    // The result of end() is the overall result.
    return painter.end();
}

} // namespace ChartPage
