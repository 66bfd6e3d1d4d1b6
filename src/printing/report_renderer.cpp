/*
 * Lays a report template and its print data out on pages and paints them on a printer, PDF writer
 * or preview. The constructor may first fit the list columns to the data, then lays out once:
 * either a grid of labels or the bands of a list, broken into pages with headers and footers
 * repeated. Only band positions are stored per page; painting arranges each band again for its
 * line, hiding elements whose field prints empty and letting growing text push the elements below
 * it. Field tokens in text are replaced with header values, line values or page and row numbers as
 * each element is placed.
 */
#include "report_renderer.h"

#include "list_columns.h"
#include "text_block.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <limits>

using namespace Report;

namespace {

using ReportPainting::Unit;
// Inner margins of a text element in millimetres, kept both when painting and when measuring so
// measured heights match painted ones.
constexpr double PaddingX = 0.6;
constexpr double PaddingY = 0.3;
// Tolerance in millimetres for comparing edges, so rounding in stored positions does not break a
// page or a touching pair.
constexpr double Epsilon = 0.05;
constexpr double PointsPerInch = 72;
constexpr double MillimetresPerInch = 25.4;

QRectF toUnits(const QRectF &rect)
{
    return QRectF(rect.topLeft() * Unit, rect.size() * Unit);
}

QPen penFor(const Element &element)
{
    // Widths at or below zero still paint as a thin line of 0.05 mm instead of Qt's one-pixel
    // cosmetic pen, whose size depends on the device.
    QPen pen(element.color, std::max(element.lineWidth, 0.05) * Unit);
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

void paintFrameSides(QPainter &painter, const Element &element, const QRectF &rect)
{
    painter.setPen(penFor(element));
    if (element.frame & LeftSide)
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
    if (element.frame & TopSide)
        painter.drawLine(rect.topLeft(), rect.topRight());
    if (element.frame & RightSide)
        painter.drawLine(rect.topRight(), rect.bottomRight());
    if (element.frame & BottomSide)
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

void paintText(QPainter &painter, const Element &element, const QRectF &rect, const QFont &font, const QString &text)
{
    // The fill goes first so the text and frame lines are painted over it.
    if (element.fill.isValid())
        painter.fillRect(rect, element.fill);
    const QRectF inner = rect.adjusted(PaddingX * Unit, PaddingY * Unit, -PaddingX * Unit, -PaddingY * Unit);
    const TextBlock block(text, font, element.alignment, element.wordWrap, inner.width());
    painter.setPen(element.color);
    block.draw(painter, inner);
    if (element.frame != NoSide)
        paintFrameSides(painter, element, rect);
}

void paintPicture(QPainter &painter, const Element &element, const QRectF &rect, const QImage &image)
{
    if (image.isNull())
        return;
    QRectF target = rect;
    // The image keeps its proportions and is centred: a 200 x 100 image in a 40 x 40 mm rect
    // becomes 40 x 20 mm, starting 10 mm below the rect's top.
    if (element.keepAspect) {
        const QSizeF fitted = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(), fitted);
        target.moveCenter(rect.center());
    }
    // A code must stay sharp to scan; photos look better smoothed.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, element.name != QrPictureName);
    painter.drawImage(target, image);
}

} // namespace

namespace ReportPainting {

QFont fontFor(const ReportTemplate &report, const Element &element)
{
    // The size in points becomes millimetres by times 25.4 / 72, then painting units by Unit; 10
    // pt is about 3.53 mm before scaling and rounding.
    const Report::Font style = report.effectiveFont(element);
    // Templates saved before the report font changed still name Noto CJK.
    QFont font = PrintFont::font(int(std::lround(style.size * Unit * MillimetresPerInch / PointsPerInch)), style.bold,
                                 style.family.startsWith(QLatin1String("Noto Sans CJK")) ? Report::DefaultFontFamily
                                                                                         : style.family);
    font.setItalic(style.italic);
    return font;
}

double textHeight(const ReportTemplate &report, const Element &element, const QString &text)
{
    const TextBlock block(text, fontFor(report, element), element.alignment, element.wordWrap,
                          std::max(0.0, element.rect.width() - 2 * PaddingX) * Unit);
    return block.height() / Unit + 2 * PaddingY;
}

double textWidth(const ReportTemplate &report, const Element &element, const QString &text)
{
    // Measured unwrapped and without a width limit, giving the width the text needs on one line.
    const TextBlock block(text, fontFor(report, element), element.alignment, false, 0);
    return block.width() / Unit + 2 * PaddingX;
}

void paintElement(QPainter &painter, const Element &element, const QRectF &rect, const QFont &font,
                  const QString &text, const QImage &picture)
{
    // Saved and restored so pen, brush and the smoothing hint set by one element do not carry into
    // the next.
    painter.save();
    switch (element.kind) {
    case ElementKind::Text:
        paintText(painter, element, rect, font, text);
        break;
    case ElementKind::Line:
        painter.setPen(penFor(element));
        // A line runs from corner to corner of its rect, so a horizontal line is a rect of zero
        // height.
        painter.drawLine(rect.topLeft(), rect.bottomRight());
        break;
    case ElementKind::Frame:
        painter.setPen(penFor(element));
        painter.setBrush(element.fill.isValid() ? QBrush(element.fill) : QBrush(Qt::NoBrush));
        painter.drawRect(rect);
        break;
    case ElementKind::Picture:
        paintPicture(painter, element, rect, picture);
        break;
    }
    painter.restore();
}

} // namespace ReportPainting

ReportRenderer::ReportRenderer(ReportTemplate report, PrintData data, QImage qrCode, Columns columns)
    : m_report(std::move(report))
    , m_data(std::move(data))
    , m_qrCode(std::move(qrCode))
{
    // Column fitting changes the template before layout, since band and element sizes decide the
    // pages; lines are resolved with page 0 as no pages exist yet.
    if (columns == Columns::Fitted)
        ListColumns::fit(m_report, int(m_data.lines.size()),
                         [this](const QString &text, int line) { return resolve(text, 0, line); });
    layOut();
}

QPageLayout ReportRenderer::pageLayout() const
{
    const Report::Page &page = m_report.page;
    // A roll uses the height found by layout and an exact size, so it is not snapped to a standard
    // paper; fixed pages use a fuzzy match that may snap to a standard size.
    if (page.followsContent()) {
        return QPageLayout(QPageSize(m_pageSize, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                           QPageLayout::Portrait, QMarginsF());
    }
    const QPageSize size(QSizeF(page.width, page.height), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    return QPageLayout(size, page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

void ReportRenderer::layOut()
{
    const Report::Page &page = m_report.page;
    m_pageSize = QSizeF(page.printedWidth(), page.printedHeight());
    if (page.labels.isActive() && m_report.band(BandKind::Label))
        layOutLabels();
    else
        layOutBands();
    // At least one page always exists, so previews and printing have something to show even
    // without bands or lines.
    if (m_pages.isEmpty())
        m_pages << Page();
}

void ReportRenderer::layOutLabels()
{
    const LabelGrid &grid = m_report.page.labels;
    const Band *label = m_report.band(BandKind::Label);
    // Fills the cells row by row and starts a sheet each perSheet labels. With 3 columns and 2
    // rows, label 7 lands on the second sheet in cell 1: column 1, row 0, one label width plus
    // gapX right of the left margin.
    const int perSheet = grid.columns * grid.rows;
    const int total = grid.count > 0 ? grid.count : perSheet;
    for (int index = 0; index < total; ++index) {
        if (index % perSheet == 0)
            m_pages << Page();
        const int cell = index % perSheet;
        const QPointF origin(m_report.page.margins.left() + (cell % grid.columns) * (grid.width + grid.gapX),
                             m_report.page.margins.top() + (cell / grid.columns) * (grid.height + grid.gapY));
        // Line -1 means detail fields in the label band resolve to nothing and [Row] is not
        // printed.
        m_pages.last() << Placed{label, origin, grid.height, -1};
    }
}

void ReportRenderer::layOutBands()
{
    const Report::Page &page = m_report.page;
    const bool roll = page.followsContent();
    const double left = page.margins.left();
    const double top = page.margins.top();
    const Band *footer = m_report.band(BandKind::PageFooter);
    const double footerHeight = footer ? bandHeight(*footer, -1) : 0;
    // On a fixed page the body may reach the top of the footer; a roll has no limit, so it stays
    // one page.
    const double limit = roll ? std::numeric_limits<double>::infinity()
                              : page.printedHeight() - top - page.margins.bottom() - footerHeight;

    Page current;
    double y = 0;
    // Page and column headers do not set it: breaking with only headers on the page would start
    // the same empty page again.
    bool hasBody = false;   // a band that must not be pushed to the next page on its own
    const auto place = [&](const Band *band, double height, int line) {
        current << Placed{band, QPointF(left, top + y), height, line};
        y += height;
    };
    const auto placeKind = [&](BandKind kind) {
        if (const Band *band = m_report.band(kind))
            place(band, bandHeight(*band, -1), -1);
    };
    // The title appears on the first page only and counts as body, so a line that does not fit
    // after it goes to the next page.
    const auto startPage = [&](bool first, bool withColumns) {
        if (first && m_report.band(BandKind::Title)) {
            placeKind(BandKind::Title);
            hasBody = true;
        }
        placeKind(BandKind::PageHeader);
        if (withColumns)
            placeKind(BandKind::ColumnHeader);
    };
    const auto finishPage = [&] {
        if (footer)
            current << Placed{footer, QPointF(left, top + (roll ? y : limit)), footerHeight, -1};
        // A roll's paper height becomes the content plus margins and footer, and pageLayout uses
        // this height.
        if (roll)
            m_pageSize.setHeight(top + y + footerHeight + page.margins.bottom());
        m_pages << current;
        current.clear();
        y = 0;
        hasBody = false;
    };
    // A band taller than the free space goes to a new page, unless the page has no body yet, so an
    // oversized band is placed rather than looping on empty pages.
    const auto makeRoom = [&](double height, bool withColumns) {
        if (hasBody && y + height > limit + Epsilon) {
            finishPage();
            startPage(false, withColumns);
        }
    };

    startPage(true, true);
    if (const Band *detail = m_report.band(BandKind::Detail)) {
        for (int line = 0; line < m_data.lines.size(); ++line) {
            const double height = bandHeight(*detail, line);
            makeRoom(height, true);
            place(detail, height, line);
            hasBody = true;
        }
    }
    if (const Band *summary = m_report.band(BandKind::Summary)) {
        const double height = bandHeight(*summary, -1);
        // A summary moved to a new page gets the page header but no column header.
        makeRoom(height, false);
        place(summary, height, -1);
    }
    finishPage();
}

// Leaves out the elements whose hide-when-empty field prints empty; every
// height only they stood in closes up, so the elements below move up.
ReportRenderer::Arranged ReportRenderer::collapse(const Band &band, int line) const
{
    // Starts from the designed rects; the height is reduced only when vertical space is left that
    // no shown element uses.
    Arranged collapsed;
    collapsed.height = band.height;
    QList<std::pair<double, double>> strips;
    for (const Element &element : band.elements) {
        const bool shown = element.hideWhenEmpty.isEmpty() || !resolve(element.hideWhenEmpty, 0, line).trimmed().isEmpty();
        collapsed.rects << element.rect;
        collapsed.shown << shown;
        if (!shown)
            strips << std::pair{element.rect.top(), element.rect.bottom()};
    }
    if (strips.isEmpty())
        return collapsed;
    // Removes from each strip the part a shown element with height covers. Hidden element at 10-15
    // mm, shown ones at 0-10 and 15-20: the strip 10-15 stays, since neither shown element
    // overlaps it.
    for (qsizetype i = 0; i < band.elements.size(); ++i) {
        const QRectF rect = band.elements.at(i).rect;
        if (!collapsed.shown.at(i) || rect.height() <= Epsilon)
            continue;
        QList<std::pair<double, double>> left;
        for (const auto &[top, bottom] : std::as_const(strips)) {
            if (rect.top() > top)
                left << std::pair{top, std::min(bottom, rect.top())};
            if (rect.bottom() < bottom)
                left << std::pair{std::max(top, rect.bottom()), bottom};
        }
        strips = left;
    }
    // Sorted by top so closedAbove can merge overlapping strips with one pass, tracking the lowest
    // bottom reached.
    std::sort(strips.begin(), strips.end());
    // How much of the band above y closes up; overlapping strips count once.
    const auto closedAbove = [&strips](double y) {
        double closed = 0;
        double reached = -std::numeric_limits<double>::infinity();
        for (const auto &[top, bottom] : std::as_const(strips)) {
            const double from = std::max(top, reached);
            const double to = std::min(bottom, y);
            if (to > from)
                closed += to - from;
            reached = std::max(reached, bottom);
        }
        return closed;
    };
    // Each element moves up by the closed space above it and hidden ones take no height: in the
    // example, the element at 15 moves to 10 and the band of 20 mm becomes 15.
    for (qsizetype i = 0; i < collapsed.rects.size(); ++i) {
        QRectF &rect = collapsed.rects[i];
        rect.moveTop(rect.top() - closedAbove(rect.top()));
        if (!collapsed.shown.at(i))
            rect.setHeight(0);
    }
    collapsed.height -= closedAbove(band.height);
    return collapsed;
}

// A growing text pushes down everything that stands below it; elements that reach the
// bottom of the band follow the bottom, so that table frames stay closed
// around a wrapped cell.
ReportRenderer::Arranged ReportRenderer::arrange(const Band &band, int line) const
{
    const Arranged design = collapse(band, line);
    const qsizetype count = band.elements.size();
    QList<qsizetype> order(count);
    std::iota(order.begin(), order.end(), 0);
    // Stable sort by top, so every element that can push another is handled before it and elements
    // with equal tops keep their design order.
    std::stable_sort(order.begin(), order.end(), [&design](qsizetype a, qsizetype b) {
        return design.rects.at(a).top() < design.rects.at(b).top();
    });
    Arranged arranged = design;
    QList<double> pushed(count, 0);   // how far each element moves down and grows
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype index = order.at(i);
        const Element &element = band.elements.at(index);
        const QRectF designed = design.rects.at(index);
        double shift = 0;
        // Takes the largest push of the elements wholly above this one; elements beside it do not
        // move it.
        for (qsizetype j = 0; j < i; ++j) {
            if (design.rects.at(order.at(j)).bottom() <= designed.top() + Epsilon)
                shift = std::max(shift, pushed.at(order.at(j)));
        }
        QRectF rect = designed.translated(0, shift);
        // A growing text keeps at least its designed height and takes the measured height of its
        // resolved text when taller.
        if (element.kind == ElementKind::Text && element.grow && design.shown.at(index))
            rect.setHeight(std::max(rect.height(), ReportPainting::textHeight(m_report, element, resolve(element.text, 0, line))));
        // Text at 0-5 growing to 8 pushes by 3, so an element at 5-10 below it moves to 8-13 and
        // the band grows from 10 to 13.
        pushed[index] = rect.bottom() - designed.bottom();
        arranged.rects[index] = rect;
        arranged.height = std::max(arranged.height, rect.bottom());
    }
    // Elements starting at the designed bottom keep their distance from the new bottom; elements
    // reaching it are stretched, so a frame at 0-10 in the example ends at 13.
    for (qsizetype index = 0; index < count; ++index) {
        const QRectF designed = design.rects.at(index);
        QRectF &rect = arranged.rects[index];
        if (designed.top() >= design.height - Epsilon)
            rect.moveTop(arranged.height + designed.top() - design.height);
        else if (designed.bottom() >= design.height - Epsilon)
            rect.setBottom(arranged.height);
    }
    return arranged;
}

QString ReportRenderer::resolve(const QString &text, int page, int line) const
{
    // Matches a set name and field name in brackets, or one of the page and row words; text that
    // does not match stays as it is.
    static const QRegularExpression field(
        QStringLiteral("\\[(?:(NeiRong|XiangXi)\\.([^\\[\\]]+)|(Page|Pages|Row|RowCount))\\]"));
    QString result;
    qsizetype done = 0;
    for (auto it = field.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += text.mid(done, match.capturedStart() - done);
        done = match.capturedEnd();
        const QString set = match.captured(1);
        const QString name = match.captured(2).trimmed();
        const QString special = match.captured(3);
        // A token whose set needs a line while line is -1 is replaced by nothing, as is a field
        // name that is not in the data.
        if (set == PrintTables::HeaderSet)
            result += m_data.header.value(name);
        else if (set == PrintTables::LinesSet && line >= 0)
            result += m_data.lines.at(line).value(name);
        else if (special == QLatin1String("Page"))
            result += QString::number(page + 1);
        else if (special == QLatin1String("Pages"))
            result += QString::number(pageCount());
        else if (special == QLatin1String("Row") && line >= 0)
            result += QString::number(line + 1);
        else if (special == QLatin1String("RowCount"))
            result += QString::number(m_data.lines.size());
    }
    return result + text.mid(done);
}

// Out-of-range indexes paint nothing.
void ReportRenderer::paintPage(QPainter &painter, int index, double dotsPerMillimetre) const
{
    if (index < 0 || index >= m_pages.size())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Element coordinates are in painting units; this scale turns them into device dots, after
    // toUnits has turned millimetres into units.
    painter.scale(dotsPerMillimetre / Unit, dotsPerMillimetre / Unit);
    for (const PlacedElement &placed : placedElements(index)) {
        const Element &element = *placed.element;
        ReportPainting::paintElement(painter, element, toUnits(placed.rect), ReportPainting::fontFor(m_report, element),
                                     placed.text, pictureOf(element));
    }
    painter.restore();
}

QList<ReportRenderer::PlacedElement> ReportRenderer::placedElements(int index) const
{
    QList<PlacedElement> elements;
    if (index < 0 || index >= m_pages.size())
        return elements;
    // Each band is arranged again for its own line at paint time, so hidden elements and grown
    // text are worked out per placement.
    for (const Placed &placed : m_pages.at(index)) {
        const Arranged arranged = arrange(*placed.band, placed.line);
        for (qsizetype i = 0; i < arranged.rects.size(); ++i) {
            if (!arranged.shown.at(i))
                continue;
            const Element &element = placed.band->elements.at(i);
            elements << PlacedElement{&element, arranged.rects.at(i).translated(placed.origin),
                                      resolve(element.text, index, placed.line)};
        }
    }
    return elements;
}

QImage ReportRenderer::pictureOf(const Element &element) const
{
    if (element.kind != ElementKind::Picture)
        return {};
    // The QR picture element shows the code passed to the renderer when there is one, otherwise
    // its stored image like any other picture.
    if (element.name == QrPictureName && !m_qrCode.isNull())
        return m_qrCode;
    // Bytes that cannot be decoded give a null image, which paintPicture skips.
    return QImage::fromData(element.image);
}

bool ReportRenderer::render(QPagedPaintDevice &device) const
{
    // Full page puts the origin at the paper edge, since the template's own margins already place
    // every band.
    if (auto *printer = dynamic_cast<QPrinter *>(&device))
        printer->setFullPage(true);
    device.setPageLayout(pageLayout());
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // 1200 dpi gives 1200 / 25.4, about 47.24 dots per millimetre.
    const double dotsPerMillimetre = device.logicalDpiX() / MillimetresPerInch;
    for (int index = 0; index < pageCount(); ++index) {
        // New pages are started before every page after the first; a failure stops rendering and
        // returns false.
        if (index > 0 && !device.newPage())
            return false;
        paintPage(painter, index, dotsPerMillimetre);
    }
    return painter.end();
}
