#include "list_columns.h"

#include "report_renderer.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

using namespace Report;

namespace ListColumns {

namespace {

constexpr double Epsilon = 0.05;
// Measured and printed widths may round apart by this much.
constexpr double Slack = 0.1;
// A shrunken font keeps this in hand for the rounding of its size.
constexpr double ShrinkMargin = 0.98;
constexpr int MaxShrinks = 5;

struct Column
{
    qsizetype detail = -1;       // the text in the detail band
    QList<qsizetype> headers;    // the column header's texts over the same span
    QRectF design;
    double widest = 0;           // the widest text on one line, padding included
    double unbroken = 0;         // the widest text that must stay on one line

    // The least the column may get: its unbroken texts, and what the design
    // gave its wrapping ones.
    double floor() const { return std::max(unbroken, std::min(design.width(), widest)); }
    // Whether the floor is the design's room for wrapping text, which a smaller font does not change.
    bool floorIsDesign() const { return unbroken < design.width() && widest >= design.width(); }
};

// Chinese text may break between any two characters; numbers, codes and
// dates stay whole.
bool mayWrap(const Element &element, const QString &text)
{
    return element.wordWrap
           && std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Han; });
}

QList<Column> columnsOf(const ReportTemplate &report)
{
    const Band *detail = report.band(BandKind::Detail);
    if (!detail)
        return {};
    QList<Column> columns;
    for (qsizetype i = 0; i < detail->elements.size(); ++i) {
        if (detail->elements.at(i).kind == ElementKind::Text)
            columns << Column{i, {}, detail->elements.at(i).rect};
    }
    std::sort(columns.begin(), columns.end(),
              [](const Column &a, const Column &b) { return a.design.left() < b.design.left(); });
    for (qsizetype i = 1; i < columns.size(); ++i) {
        if (columns.at(i).design.left() < columns.at(i - 1).design.right() - Epsilon)
            return {};
    }
    if (columns.size() < 2)
        return {};
    const Band *header = report.band(BandKind::ColumnHeader);
    for (qsizetype i = 0; header && i < header->elements.size(); ++i) {
        const Element &caption = header->elements.at(i);
        for (Column &column : columns) {
            if (caption.kind == ElementKind::Text && std::abs(caption.rect.left() - column.design.left()) < Epsilon
                && std::abs(caption.rect.right() - column.design.right()) < Epsilon)
                column.headers << i;
        }
    }
    return columns;
}

void measure(const ReportTemplate &report, QList<Column> &columns, int lineCount, const Resolve &resolve)
{
    const Band &detail = *report.band(BandKind::Detail);
    const Band *header = report.band(BandKind::ColumnHeader);
    for (Column &column : columns) {
        column.widest = 0;
        column.unbroken = 0;
        const auto take = [&report, &column](const Element &element, const QString &text) {
            const double width = ReportPainting::textWidth(report, element, text) + Slack;
            column.widest = std::max(column.widest, width);
            if (!mayWrap(element, text))
                column.unbroken = std::max(column.unbroken, width);
        };
        const Element &cell = detail.elements.at(column.detail);
        for (int line = 0; line < lineCount; ++line)
            take(cell, resolve(cell.text, line));
        for (qsizetype index : std::as_const(column.headers))
            take(header->elements.at(index), resolve(header->elements.at(index).text, -1));
    }
}

double total(const QList<Column> &columns, double (*width)(const Column &))
{
    return std::accumulate(columns.begin(), columns.end(), 0.0,
                           [width](double sum, const Column &column) { return sum + width(column); });
}

double designWidth(const Column &column)
{
    return column.design.width();
}

double widestWidth(const Column &column)
{
    return column.widest;
}

double floorWidth(const Column &column)
{
    return column.floor();
}

template<class Change>
void forEachText(ReportTemplate &report, const Column &column, Change change)
{
    change(report.band(BandKind::Detail)->elements[column.detail]);
    for (qsizetype index : column.headers)
        change(report.band(BandKind::ColumnHeader)->elements[index]);
}

// The factor that brings the floors into the room, counting only the part
// a smaller font makes narrower; nothing when no part does.
std::optional<double> shrinkFactor(const QList<Column> &columns, double room)
{
    double fixed = 0;
    double shrinking = 0;
    for (const Column &column : columns)
        (column.floorIsDesign() ? fixed : shrinking) += column.floor();
    if (shrinking <= 0 || room <= fixed)
        return std::nullopt;
    return (room - fixed) / shrinking * ShrinkMargin;
}

void shrinkFont(ReportTemplate &report, const QList<Column> &columns, double factor)
{
    for (const Column &column : columns) {
        forEachText(report, column, [&report, factor](Element &element) {
            element.font.size = report.effectiveFont(element).size * factor;
        });
    }
}

// Every value fits on one line: the columns that need more take it from the
// room the others do not need, in proportion to that room.
QList<double> widened(const QList<Column> &columns)
{
    double needed = 0;
    double spare = 0;
    for (const Column &column : columns) {
        needed += std::max(0.0, column.widest - column.design.width());
        spare += std::max(0.0, column.design.width() - column.widest);
    }
    QList<double> widths;
    for (const Column &column : columns) {
        const double own = column.design.width() - column.widest;
        widths << (own < 0 ? column.widest : column.design.width() - (spare > 0 ? own * needed / spare : 0));
    }
    return widths;
}

// Not everything fits on one line: each column gets its floor, and the
// wrapping text shares what is left in proportion to what it lacks.
QList<double> shared(const QList<Column> &columns, double room)
{
    const double floors = total(columns, floorWidth);
    double lacking = 0;
    for (const Column &column : columns)
        lacking += column.widest - column.floor();
    const double left = std::max(0.0, room - floors);
    const double scale = floors > room ? room / floors : 1;
    QList<double> widths;
    for (const Column &column : columns) {
        const double share = lacking > 0 ? (column.widest - column.floor()) * left / lacking : 0;
        widths << column.floor() * scale + share;
    }
    return widths;
}

void place(ReportTemplate &report, const QList<Column> &columns, const QList<double> &widths)
{
    double x = columns.first().design.left();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i > 0)
            x += columns.at(i).design.left() - columns.at(i - 1).design.right();
        forEachText(report, columns.at(i), [x, width = widths.at(i)](Element &element) {
            element.rect.moveLeft(x);
            element.rect.setWidth(width);
        });
        for (qsizetype index : columns.at(i).headers)
            report.band(BandKind::ColumnHeader)->elements[index].grow = true;
        x += widths.at(i);
    }
}

} // namespace

void fit(ReportTemplate &report, int lineCount, const Resolve &resolve)
{
    if (lineCount <= 0 || report.page.labels.isActive())
        return;
    QList<Column> columns = columnsOf(report);
    if (columns.isEmpty())
        return;
    measure(report, columns, lineCount, resolve);
    const bool fits = std::all_of(columns.begin(), columns.end(), [](const Column &column) {
        return column.widest <= column.design.width() + Epsilon;
    });
    if (fits)
        return;
    const double room = total(columns, designWidth);
    for (int shrinks = 0; shrinks < MaxShrinks && total(columns, floorWidth) > room; ++shrinks) {
        const std::optional<double> factor = shrinkFactor(columns, room);
        if (!factor)
            break;
        shrinkFont(report, columns, *factor);
        measure(report, columns, lineCount, resolve);
    }
    place(report, columns, total(columns, widestWidth) <= room ? widened(columns) : shared(columns, room));
}

} // namespace ListColumns
