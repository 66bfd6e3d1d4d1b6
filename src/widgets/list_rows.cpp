/*
 * Colours the cells of a QTableWidget row and sorts a table's rows by one column's text. colour
 * picks between a fixed per-column palette and alternating stripes, going by the session's XianShi
 * flag on every call. sortByText takes every item out of the table, reorders the rows, puts the
 * items back and recolours each row, because stripes follow the row index.
 */
#include "list_rows.h"

#include "session.h"

#include <QTableWidget>

#include <algorithm>

namespace {

// The brushes are made once: a brush made from a colour allocates, and a page
// paints every one of its cells.
const QList<QBrush> &columnBrushes()
{
    // Built on first use and kept for the run; the list holds 20 brushes, and the entry at index i
    // serves column i + 1.
    static const QList<QBrush> brushes = [] {
        QList<QBrush> made;
        for (const QRgb colour : {0xFAF0E6, 0xF0FFFF, 0xFFA07A, 0xFFFF00, 0x90EE90, 0x87CEEB, 0xDEB887,
                                  0xE6E6FA, 0xFFE4C4, 0xE0FFFF, 0xFFFACD, 0xD8BFD8, 0x40E0D0, 0x8FBC8F,
                                  0x98FB98, 0xEEE8AA, 0xE6E6FA, 0xC0DCC0, 0xFFDAB9, 0x90EE90})
            made << QBrush(QColor(colour));
        return made;
    }();
    return brushes;
}

const QBrush &stripeBrush(int row)
{
    static const QBrush even(QColor(0xFFFFFF));
    static const QBrush odd(QColor(0xF8F8FF));
    // Odd rows and even rows take the two stripe brushes in turn, so row 0 gets the even one.
    return row % 2 ? odd : even;
}

} // namespace

namespace ListRows {

void colour(QTableWidget *list, int row)
{
    // The flag is read again on every call, so a changed session setting shows on the next
    // repaint.
    const bool byColumn = session().XianShi == QLatin1String("True");
    const QList<QBrush> &brushes = columnBrushes();
    static const QBrush black(Qt::black);
    for (int column = 0; column < list->columnCount(); ++column) {
        QTableWidgetItem *item = list->item(row, column);
        // Cells without an item are skipped, so no item is created here.
        if (!item)
            continue;
        if (!byColumn) {
            item->setBackground(stripeBrush(row));
            continue;
        }
        // Column 0 and any column past the palette get an empty brush and black text. With 20
        // brushes, columns 1 to 20 are coloured and column 21 falls back.
        const bool coloured = column >= 1 && column <= brushes.size();
        item->setBackground(coloured ? brushes.at(column - 1) : QBrush());
        if (!coloured)
            item->setForeground(black);
    }
}

void sortByText(QTableWidget *list, int column)
{
    // takeItem leaves each cell empty and hands the items over, so they survive the reordering and
    // are not deleted.
    QList<QList<QTableWidgetItem *>> rows;
    for (int row = 0; row < list->rowCount(); ++row) {
        QList<QTableWidgetItem *> items;
        for (int c = 0; c < list->columnCount(); ++c)
            items << list->takeItem(row, c);
        rows << items;
    }
    // Requires column < columnCount(). A missing item sorts as an empty string, ahead of any text,
    // and the stable sort keeps rows with equal text in their order.
    std::stable_sort(rows.begin(), rows.end(), [column](const auto &a, const auto &b) {
        const QString left = a.at(column) ? a.at(column)->text() : QString();
        const QString right = b.at(column) ? b.at(column)->text() : QString();
        return left.compare(right, Qt::CaseInsensitive) < 0;
    });
    for (int row = 0; row < rows.size(); ++row) {
        for (int c = 0; c < rows.at(row).size(); ++c)
            list->setItem(row, c, rows.at(row).at(c));
        // Each row is recoloured after its items return, because a stripe depends on the row's new
        // index.
        colour(list, row);
    }
}

} // namespace ListRows
