/*
 * Prints a roll template's first page in the printer's own characters. Elements are sorted top to
 * bottom. Texts whose tops lie within about a millimetre form a row and print side by side, while
 * rules, the QR picture and other pictures are emitted between rows where they stand. Grid maps
 * millimetres to the paper's character columns. wrap and placed fit each text into its span, and
 * printLine turns the row's segments into padding spaces plus bold and height toggles. bytes gives
 * nullopt when any text cannot be printed as text, so the caller can fall back to a picture.
 */
#include "receipt_text.h"

#include "escpos.h"
#include "qr_code.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ReceiptText {

namespace {

using Report::ElementKind;

// Texts whose tops differ by less than this share a row; the sort uses half of it as its
// tolerance.
constexpr double SameRowMillimetres = 1.0;
// Fonts of this size or larger print double height.
constexpr double TallPoints = 11;
constexpr int TearFeedLines = 4;

struct Segment
{
    int column = 0;
    QString text;
    bool bold = false;
    bool tall = false;
};

using Line = QList<Segment>;

// Where the paper's columns fall on the template.
struct Grid
{
    double left;        // millimetres
    double column;      // millimetres per column
    int columns;

    int nearest(double millimetres) const
    {
        // For a 4 mm left margin and 1.5 mm columns, an edge at 19 mm lands on column (19 − 4) /
        // 1.5 = 10. Results are clamped to 0 through columns.
        return std::clamp(int(std::lround((millimetres - left) / column)), 0, columns);
    }
    // The columns between the element's edges: neighbours never overlap.
    std::pair<int, int> span(const QRectF &rect) const
    {
        // from is capped at columns − 1 and the span is at least 1, so an element sitting at the
        // right edge still gets one column.
        const int from = std::min(nearest(rect.left()), columns - 1);
        return {from, std::max(1, nearest(rect.right()) - from)};
    }
};

int width(QChar c)
{
    return c.unicode() < 0x80 ? 1 : 2;
}

// Breaks at a space where an ASCII word would be split, else between characters.
QStringList wrap(const QString &text, int columns)
{
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        int used = 0;
        for (const QChar c : paragraph) {
            // A break happens only when the next character would overflow a non-empty line; a
            // character wider than the columns still goes onto an empty line.
            if (used + width(c) > columns && !line.isEmpty()) {
                const qsizetype space = line.lastIndexOf(QLatin1Char(' '));
                // With columns = 10, the line "total 1234" and the next character "5", the space
                // is at 5 and the last character is ASCII. So "total" is emitted and "1234"
                // carries over to become "12345". Lines ending in an ideograph break between
                // characters instead.
                const bool splitWord = c != QLatin1Char(' ') && space > 0 && line.back().unicode() < 0x80;
                const QString rest = splitWord ? line.mid(space + 1) : QString();
                lines << (splitWord ? line.left(space) : line).trimmed();
                line = rest;
                used = displayWidth(line);
                // A space that triggers the break is dropped rather than starting the next line.
                if (c == QLatin1Char(' '))
                    continue;
            }
            line += c;
            used += width(c);
        }
        // The last piece of each paragraph is kept even when empty, so blank lines in the text
        // still print.
        lines << line;
    }
    return lines;
}

Segment placed(const QString &line, int column, int span, Qt::Alignment align, bool bold, bool tall)
{
    const int free = std::max(0, span - displayWidth(line));
    // For a span of 10 and a text 4 columns wide, free is 6: right alignment offsets by 6,
    // centring by 3, anything else by 0.
    const int offset = align & Qt::AlignRight ? free : align & Qt::AlignHCenter ? free / 2 : 0;
    return {column + offset, line, bold, tall};
}

QByteArray printLine(const Line &line)
{
    QByteArray out;
    int at = 0;
    bool bold = false;
    bool tall = false;
    for (const Segment &segment : line) {
        // Spaces pad up to the segment's column; a segment whose column is already passed prints
        // straight after the previous one.
        if (segment.column > at) {
            out += EscPos::text(QString(segment.column - at, QLatin1Char(' ')));
            at = segment.column;
        }
        // bold and tall track what the printer is currently set to, so a command is sent only when
        // a segment changes it.
        if (segment.bold != bold)
            out += EscPos::bold(bold = segment.bold);
        if (segment.tall != tall)
            out += EscPos::size(1, (tall = segment.tall) ? 2 : 1);
        out += EscPos::text(segment.text);
        at += displayWidth(segment.text);
    }
    // Both styles are reset at the end of the line, so every line starts plain.
    if (bold)
        out += EscPos::bold(false);
    if (tall)
        out += EscPos::size(1, 1);
    return out + EscPos::line(QString());
}

// The elements of one row of texts, side by side, wrapped within their columns.
QByteArray printRow(const QList<ReportRenderer::PlacedElement> &row, const Report::ReportTemplate &report,
                    const Grid &grid)
{
    struct Cell
    {
        QStringList lines;
        int column;
        int span;
        Qt::Alignment align;
        bool bold;
        bool tall;
    };
    QList<Cell> cells;
    int rows = 0;
    for (const auto &element : row) {
        const auto [column, span] = grid.span(element.rect);
        const Report::Font font = report.effectiveFont(*element.element);
        cells << Cell{wrap(element.text, span), column, span, element.element->alignment, font.bold, font.size >= TallPoints};
        // rows is the largest number of wrapped lines among the cells; cells with fewer lines
        // contribute nothing to the later lines.
        rows = std::max(rows, int(cells.last().lines.size()));
    }
    // Cells are sorted by column so each line is built left to right, as printLine expects.
    std::sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) { return a.column < b.column; });
    QByteArray out;
    for (int i = 0; i < rows; ++i) {
        Line line;
        int reached = 0;
        for (const Cell &cell : cells) {
            const QString text = cell.lines.value(i);
            if (text.isEmpty())
                continue;
            // Starting at reached, the column just after the previous cell's text, keeps a wide
            // text from being overprinted by its right-hand neighbour.
            Segment segment = placed(text, std::max(cell.column, reached), cell.span, cell.align, cell.bold, cell.tall);
            segment.column = std::max(segment.column, reached);
            reached = segment.column + displayWidth(segment.text);
            line << segment;
        }
        out += printLine(line);
    }
    return out;
}

QByteArray rule(const ReportRenderer::PlacedElement &element, const Grid &grid)
{
    const auto [column, span] = grid.span(element.rect);
    // For column 3 and span 10, the rule is 3 spaces followed by 10 dashes.
    return EscPos::line(QString(column, QLatin1Char(' ')) + QString(span, QLatin1Char('-')));
}

QByteArray qrCode(const ReportRenderer::PlacedElement &element, const QString &text, double dotsPerMillimetre)
{
    const QImage modules = qrModules(text);
    if (modules.isNull())
        return {};
    // The printer's symbol may be a version larger than this one.
    const int module = int(std::floor(element.rect.width() * dotsPerMillimetre / (modules.width() + 4)));
    // The code is centred, then alignment returns to left for the lines that follow.
    return EscPos::align(EscPos::Align::Centre) + EscPos::qrCode(EscPos::text(text), module)
           + EscPos::line(QString()) + EscPos::align(EscPos::Align::Left);
}

QByteArray picture(const ReportRenderer::PlacedElement &element, const Report::Page &page, int dots,
                   double dotsPerMillimetre)
{
    const QImage image = QImage::fromData(element.element->image);
    if (image.isNull())
        return {};
    // The box's x is measured from the left margin, and y is 0 because each picture gets its own
    // strip; the image is scaled to fit inside the box, keeping its aspect ratio, and centred in
    // it.
    const QRectF box((element.rect.left() - page.margins.left()) * dotsPerMillimetre, 0,
                     element.rect.width() * dotsPerMillimetre, element.rect.height() * dotsPerMillimetre);
    QImage strip(dots, std::max(1, int(std::ceil(box.height()))), QImage::Format_Grayscale8);
    strip.fill(255);
    QPainter painter(&strip);
    const QSizeF fitted = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), fitted);
    target.moveCenter(box.center());
    painter.drawImage(target, image);
    painter.end();
    return EscPos::raster(strip);
}

bool everyTextPrintable(const QList<ReportRenderer::PlacedElement> &elements)
{
    return std::all_of(elements.begin(), elements.end(), [](const auto &e) {
        // Newlines are removed because wrap splits on them; only text elements are checked.
        return e.element->kind != ElementKind::Text || EscPos::printableAsText(QString(e.text).remove(QLatin1Char('\n')));
    });
}

} // namespace

int displayWidth(const QString &text)
{
    int columns = 0;
    for (const QChar c : text)
        columns += width(c);
    return columns;
}

std::optional<QByteArray> bytes(const ReportRenderer &renderer, const QString &qrText, const TillDevices::Paper &paper,
                                bool cut)
{
    QList<ReportRenderer::PlacedElement> elements = renderer.placedElements(0);
    if (!everyTextPrintable(elements))
        return std::nullopt;
    const Report::Page &page = renderer.report().page;
    const double printable = std::max(1.0, page.printedWidth() - page.margins.left() - page.margins.right());
    // For 72 mm between the margins and 48 columns, each column is 1.5 mm.
    const Grid grid{page.margins.left(), printable / paper.columns, paper.columns};
    // Unlike the raster path, this dots-per-millimetre value is not capped, so QR codes and
    // pictures always span the paper's full dots.
    const double dotsPerMillimetre = paper.dots / printable;
    // a sorts before b only when a's top is more than 0.5 mm above b's; near ties keep the
    // renderer's order, so rows stay in their original sequence.
    std::stable_sort(elements.begin(), elements.end(), [](const auto &a, const auto &b) {
        return a.rect.top() < b.rect.top() - SameRowMillimetres / 2;
    });
    QByteArray out = EscPos::initialize() + EscPos::chineseMode();
    QList<ReportRenderer::PlacedElement> row;
    const auto flush = [&] {
        if (!row.isEmpty())
            out += printRow(row, renderer.report(), grid);
        row.clear();
    };
    for (const auto &element : elements) {
        if (element.element->kind == ElementKind::Text) {
            // Texts that are only whitespace neither start a row nor break one.
            if (element.text.trimmed().isEmpty())
                continue;
            // Each text is compared with the row's first text, so a row ends once a text's top is
            // 1 mm or more from where that row began.
            if (!row.isEmpty() && std::abs(element.rect.top() - row.first().rect.top()) >= SameRowMillimetres)
                flush();
            row << element;
            continue;
        }
        // Any pending row is printed first, so the non-text element lands below it.
        flush();
        // Only a nearly flat line prints as a rule; taller lines and frames print nothing.
        if (element.element->kind == ElementKind::Line && element.rect.height() < SameRowMillimetres)
            out += rule(element, grid);
        else if (element.element->kind == ElementKind::Picture && element.element->name == Report::QrPictureName)
            out += qrCode(element, qrText, dotsPerMillimetre);
        else if (element.element->kind == ElementKind::Picture)
            out += picture(element, page, paper.dots, dotsPerMillimetre);
    }
    flush();
    // With a cut, the paper feeds one line before cutting; without one, it feeds past the tear
    // bar.
    return out + (cut ? EscPos::feedLines(1) + EscPos::cut() : EscPos::feedLines(TearFeedLines));
}

} // namespace ReceiptText
