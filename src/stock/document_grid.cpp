/*
 * Puts the line model behind a table view: sets its columns up, writes products into lines,
 * removes and clears lines, and reads them back as parsed document lines. The methods here that
 * change lines set m_updating around the model call, so the model's dataChanged is not relayed,
 * and then emit their own signals, if any, with linesChanged last. Cell changes made any other
 * way, by the view's editors or by digits-only typing, reach the grid as dataChanged with
 * m_updating clear and become linesChanged. In digits-only mode the editors are shut and
 * keyPressEvent writes keys into the model itself.
 */
#include "document_grid.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace {

// A product's own cells of a line; quantity and price are the caller's.
DocumentLines::Texts textsOf(const ProductForLine &product)
{
    DocumentLines::Texts texts;
    texts[DocumentLines::CodeColumn] = product.code;
    texts[DocumentLines::NameColumn] = product.name;
    texts[DocumentLines::SizeColumn] = product.size;
    texts[DocumentLines::UnitColumn] = product.unit;
    texts[DocumentLines::DescriptionColumn] = product.description;
    return texts;
}

} // namespace

DocumentGrid::DocumentGrid(const QString &priceTitle, const QString &amountTitle, const QSet<int> &editableColumns,
                           QWidget *parent)
    : QTableView(parent)
    , m_editable(editableColumns)
{
    setObjectName(QStringLiteral("StringGrid1"));
    m_lines = new DocumentLines({QString(), QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格"),
                                 QStringLiteral("单位"), QStringLiteral("数量"), priceTitle, amountTitle,
                                 QStringLiteral("说明"), QStringLiteral("类型")},
                                editableColumns, StartLines, this);
    setModel(m_lines);
    // One width per model column; a width of zero hides the column, here the first and the last,
    // and the description column stretches into the space left.
    const QList<int> widths{0, 118, 158, 58, 58, 88, 88, 88, 200, 0};
    for (int column = 0; column < widths.size(); ++column) {
        setColumnHidden(column, widths.at(column) == 0);
        setColumnWidth(column, widths.at(column));
    }
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setSectionResizeMode(DescriptionColumn, QHeaderView::Stretch);
    verticalHeader()->setDefaultSectionSize(22);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    // A cell the user edited: its line's figures are recounted, the totals follow.
    connect(m_lines, &QAbstractItemModel::dataChanged, this, [this] {
        if (!m_updating)
            Q_EMIT linesChanged();
    });
    // Moving to another cell forgets the typed-over cell, so the first digit there replaces its
    // text instead of adding to it.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { m_typedOver = QModelIndex(); });
}

void DocumentGrid::setDigitsOnly()
{
    m_digitsOnly = true;
    // Shutting the editors in both the model and the view leaves keyPressEvent as the only way
    // into a cell.
    m_lines->setEditorsShut(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void DocumentGrid::setColumnTitle(int column, const QString &title)
{
    m_lines->setHeaderData(column, Qt::Horizontal, title);
}

void DocumentGrid::setCurrentCell(int row, int column)
{
    setCurrentIndex(m_lines->index(row, column));
}

void DocumentGrid::putLine(int row, const ProductForLine &product, Quantity quantity, Money price)
{
    DocumentLines::Texts texts = textsOf(product);
    // A whole quantity drops its decimals: where toString gives "3.00" the whole string is shown,
    // while "0.50" stays as it is.
    texts[QuantityColumn] = quantity.toString().endsWith(QLatin1String(".00")) ? quantity.toWholeString()
                                                                               : quantity.toString();
    texts[PriceColumn] = price.toString();
    // The model's own dataChanged is muted here so that linesChanged is emitted once, after
    // lineAdded.
    m_updating = true;
    m_lines->putLine(row, texts, product.weighed);
    m_updating = false;
    Q_EMIT lineAdded(row);
    Q_EMIT linesChanged();
}

void DocumentGrid::putFixedLine(int row, const ProductForLine &product, const QString &quantityText, Money price,
                                Money amount)
{
    DocumentLines::Texts texts = textsOf(product);
    texts[QuantityColumn] = quantityText;
    texts[PriceColumn] = price.toString();
    m_updating = true;
    m_lines->putLine(row, texts, product.weighed, amount);
    m_updating = false;
    Q_EMIT lineAdded(row);
    Q_EMIT linesChanged();
}

void DocumentGrid::setLineColour(int row, const QColor &colour)
{
    m_updating = true;
    m_lines->setForeground(row, colour);
    m_updating = false;
}

void DocumentGrid::selectQuantity(int row)
{
    setCurrentCell(row, QuantityColumn);
    // Cleared even when the quantity cell was already current, since no currentChanged comes then;
    // the next digit types over the quantity.
    m_typedOver = QModelIndex();
    setFocus();
}

void DocumentGrid::removeLine(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // Rows at or past the line end hold no line and the model leaves them alone, so lineRemoved is
    // only emitted for a real line.
    const bool line = row < m_lines->lineEnd();
    m_updating = true;
    m_lines->removeLine(row);
    m_updating = false;
    if (line)
        Q_EMIT lineRemoved(row);
    Q_EMIT linesChanged();
}

void DocumentGrid::clearLines()
{
    m_updating = true;
    m_lines->clearLines();
    m_updating = false;
    Q_EMIT linesCleared();
    Q_EMIT linesChanged();
}

bool DocumentGrid::isFilled(int row) const
{
    return !cell(row, CodeColumn).trimmed().isEmpty() && !cell(row, QuantityColumn).trimmed().isEmpty()
           && !cell(row, PriceColumn).trimmed().isEmpty();
}

DocumentGrid::Parsed DocumentGrid::parse() const
{
    Parsed parsed;
    // Only rows up to the line end are read, so an empty row between two coded rows counts as a
    // missing code.
    for (int row = 0; row < m_lines->lineEnd(); ++row) {
        const QString code = cell(row, CodeColumn).trimmed();
        const std::optional<Money> quantity = Money::parse(cell(row, QuantityColumn));
        const std::optional<Money> price = Money::parse(cell(row, PriceColumn));
        // A row's first bad cell is reported in the order code, quantity, price; the lines
        // gathered so far are dropped, so the result holds either all lines or one bad cell.
        const int bad = code.isEmpty() ? int(CodeColumn) : !quantity ? int(QuantityColumn) : !price ? int(PriceColumn) : -1;
        if (bad >= 0) {
            parsed.lines.clear();
            parsed.badRow = row;
            parsed.badColumn = bad;
            return parsed;
        }
        parsed.lines << DocumentLine{code, cell(row, NameColumn).trimmed(), *quantity, *price,
                                     cell(row, DescriptionColumn).trimmed()};
    }
    return parsed;
}

void DocumentGrid::keyPressEvent(QKeyEvent *event)
{
    // Enter and Return go only to enterPressed, in either mode; the view's own key handling never
    // sees them.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT enterPressed();
        return;
    }
    if (!m_digitsOnly) {
        QTableView::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    if (text.size() == 1 && (text.at(0).isDigit() || text == QLatin1String(".")) && m_editable.contains(currentColumn())) {
        typeDigit(text);
        return;
    }
    // Navigation still works; every other key is discarded.
    if (text.isEmpty() && event->key() != Qt::Key_Backspace && event->key() != Qt::Key_Delete)
        QTableView::keyPressEvent(event);
}

void DocumentGrid::typeDigit(const QString &digit)
{
    const QModelIndex target = currentIndex();
    if (!target.isValid() || cell(target.row(), CodeColumn).trimmed().isEmpty())
        return;
    // Repeated keys in one cell append; the first key after moving to a cell replaces its text.
    const QString typed = target == m_typedOver ? cell(target.row(), target.column()) + digit : digit;
    // For a weighed line "0.3" then "8" gives "0.38", two places after the point, and is kept; a
    // further "5" would give "0.385" and is refused. A point on an unweighed line, or a second
    // point, is refused too.
    const qsizetype point = typed.indexOf(QLatin1Char('.'));
    // Whole units, or kilograms to 0.01 for a weighed product.
    if (point >= 0
        && (!m_lines->line(target.row()).weighed || typed.count(QLatin1Char('.')) > 1 || typed.size() - point > 3))
        return;
    m_lines->setText(target.row(), target.column(), typed);
    m_typedOver = target;
}
