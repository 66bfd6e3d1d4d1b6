/*
 * Keeps a document's lines as a table of text cells. Beside them it keeps an index from each code
 * to its rows, the line end (one past the last coded row) and the count of coded rows. It also
 * keeps running sums of quantity, amount and discount, and a count of lines whose figures do not
 * parse. Cell writes go through setText or putLine, which keep the index through codeChanged and
 * the sums through recount, so a single edit rescans nothing. removeLine shifts lines up and
 * rebuilds the index with reindex; clearLines returns to the starting number of empty lines with
 * everything zeroed.
 */
#include "document_lines.h"

namespace {

// "%10.2f": right-aligned in ten characters, as the amount column shows it.
QString padded(Money amount)
{
    return amount.toString().rightJustified(10, QLatin1Char(' '));
}

bool isFigure(int column)
{
    // Quantity, price and amount, the columns from QuantityColumn through AmountColumn, are
    // right-aligned by data().
    return column >= DocumentLines::QuantityColumn && column <= DocumentLines::AmountColumn;
}

} // namespace

DocumentLines::DocumentLines(const QStringList &titles, const QSet<int> &editableColumns, int startLines,
                             QObject *parent)
    : QAbstractTableModel(parent)
    , m_titles(titles)
    , m_editable(editableColumns)
    , m_startLines(startLines)
    , m_lines(startLines)
{
}

int DocumentLines::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int DocumentLines::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(ColumnCount);
}

QVariant DocumentLines::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Line &line = m_lines.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return line.texts.at(index.column());
    case Qt::TextAlignmentRole:
        return isFigure(index.column()) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case Qt::ForegroundRole:
        return line.coloured ? QVariant(line.foreground) : QVariant();
    default:
        return {};
    }
}

bool DocumentLines::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    // Edits from the view go through setText, so the code index and the sums follow them.
    setText(index.row(), index.column(), value.toString());
    return true;
}

Qt::ItemFlags DocumentLines::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Shut editors make every column read-only for the view, while setText still writes.
    if (m_editable.contains(index.column()) && !m_editorsShut)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant DocumentLines::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_titles.size())
        return m_titles.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool DocumentLines::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    // Only horizontal titles set with EditRole, the default role, are kept; headerDataChanged lets
    // the view repaint the title.
    if (orientation != Qt::Horizontal || role != Qt::EditRole || section >= m_titles.size())
        return false;
    m_titles[section] = value.toString();
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

QString DocumentLines::text(int row, int column) const
{
    if (row < 0 || row >= m_lines.size() || column < 0 || column >= ColumnCount)
        return {};
    return m_lines.at(row).texts.at(column);
}

void DocumentLines::setText(int row, int column, const QString &text)
{
    if (row < 0 || row >= m_lines.size() || column < 0 || column >= ColumnCount)
        return;
    QString &cell = m_lines[row].texts[column];
    if (cell == text)
        return;
    // The old code is kept for codeChanged, which must take this row out of that code's entry.
    const QString before = std::exchange(cell, text);
    if (column == CodeColumn)
        codeChanged(row, before);
    // The amount is the line's own figure; typing over it starts nothing.
    if (column != AmountColumn)
        recount(row);
    rowChanged(row);
}

int DocumentLines::rowOfCode(const QString &code) const
{
    if (code.isEmpty())
        return firstFreeRow() < m_lineEnd ? firstFreeRow() : -1;
    const QList<int> rows = m_rowsOfCode.value(code);
    return rows.isEmpty() ? -1 : rows.first();
}

int DocumentLines::firstFreeRow() const
{
    // Every row below the line end is coded exactly when the two counts match, so the scan is
    // skipped. The answer, the line end, may equal the row count, which putLine takes as an
    // append.
    if (m_coded == m_lineEnd)
        return m_lineEnd;
    for (int row = 0; row < m_lineEnd; ++row) {
        if (m_lines.at(row).texts.at(CodeColumn).trimmed().isEmpty())
            return row;
    }
    return m_lineEnd;
}

void DocumentLines::putLine(int row, const Texts &texts, bool weighed, std::optional<Money> fixedAmount)
{
    if (row < 0 || row > m_lines.size())
        return;
    const bool added = row == m_lines.size();
    if (added)
        beginInsertRows({}, row, row);
    Line &line = added ? m_lines.emplace_back() : m_lines[row];
    const QString before = line.texts.at(CodeColumn);
    // The line's kind and amount are its own: a put line keeps the first, recounts the second.
    for (int column = CodeColumn; column <= DescriptionColumn; ++column) {
        if (column != AmountColumn)
            line.texts[column] = texts.at(column);
    }
    line.coloured = false;
    line.weighed = weighed;
    line.fixedAmount = fixedAmount;
    line.label.clear();
    line.grams = 0;
    // The index is updated before recount, and an appended row is announced by the insert signals
    // instead of rowChanged.
    codeChanged(row, before);
    recount(row);
    if (added)
        endInsertRows();
    else
        rowChanged(row);
}

void DocumentLines::removeLine(int row)
{
    if (row < 0 || row >= m_lineEnd)
        return;
    const int end = m_lineEnd;
    account(m_lines.at(row).figures, -1);
    m_lines.removeAt(row);
    // An empty line goes in at the old line end, so the row count stays the same: with the line
    // end at 5, removing row 1 moves rows 2 to 4 up to 1 to 3 and leaves row 4 empty.
    m_lines.insert(end - 1, Line());
    reindex();
    Q_EMIT dataChanged(index(row, 0), index(end - 1, ColumnCount - 1));
}

// The rows past the first ones go; the rest are emptied in place, so that
// the view keeps its current cell.
void DocumentLines::clearLines()
{
    if (m_lines.size() > m_startLines) {
        beginRemoveRows({}, m_startLines, int(m_lines.size()) - 1);
        m_lines.resize(m_startLines);
        endRemoveRows();
    }
    m_lines.fill(Line());
    m_rowsOfCode.clear();
    m_lineEnd = 0;
    m_coded = 0;
    m_quantity = Quantity();
    m_amount = Money();
    m_discount = Money();
    m_bad = 0;
    Q_EMIT dataChanged(index(0, 0), index(m_startLines - 1, ColumnCount - 1));
}

void DocumentLines::setLabel(int row, const QString &label, int grams)
{
    if (row < 0 || row >= m_lines.size())
        return;
    m_lines[row].label = label;
    m_lines[row].grams = grams;
}

void DocumentLines::setForeground(int row, const QBrush &brush)
{
    if (row < 0 || row >= m_lines.size())
        return;
    m_lines[row].foreground = brush;
    m_lines[row].coloured = true;
    rowChanged(row);
}

std::optional<DocumentTotals> DocumentLines::sums() const
{
    // One line whose quantity or price does not parse withholds all the totals until it is fixed
    // or removed.
    if (m_bad > 0)
        return std::nullopt;
    return DocumentTotals{m_quantity, m_amount};
}

// A filled line's figures from its quantity and price, its amount shown when
// both are numbers; the sums lose the old figures and take the new.
void DocumentLines::recount(int row)
{
    Line &line = m_lines[row];
    // Taking the old figures out first keeps the sums equal to the total over the lines, whatever
    // the line held before.
    account(line.figures, -1);
    line.figures = Figures();
    const Texts &texts = line.texts;
    const bool filled = !texts.at(CodeColumn).trimmed().isEmpty() && !texts.at(QuantityColumn).trimmed().isEmpty()
                        && !texts.at(PriceColumn).trimmed().isEmpty();
    if (!filled)
        return;
    const std::optional<Money> quantity = Money::parse(texts.at(QuantityColumn));
    const std::optional<Money> price = Money::parse(texts.at(PriceColumn));
    if (!quantity || !price) {
        line.figures.state = Figures::Bad;
        account(line.figures, 1);
        return;
    }
    // A number in the description column is taken as the line's discount; any other text gives
    // none.
    const Money discount = Money::parse(texts.at(DescriptionColumn).trimmed()).value_or(Money());
    // A fixed amount from a scale label wins over the amount worked out from quantity and price.
    line.figures = {Figures::Valid, *quantity, *price, line.fixedAmount.value_or(lineAmount(*quantity, *price)),
                    discount};
    // padded right-aligns the amount in ten characters: a four-character amount text gets six
    // leading blanks.
    line.texts[AmountColumn] = padded(line.figures.amount);
    account(line.figures, 1);
}

void DocumentLines::account(const Figures &figures, int sign)
{
    // Bad figures change only the bad count; only Valid figures move the sums, and they are
    // subtracted when sign is negative.
    if (figures.state == Figures::Bad)
        m_bad += sign;
    if (figures.state != Figures::Valid)
        return;
    m_quantity += sign > 0 ? figures.quantity : -figures.quantity;
    m_amount += sign > 0 ? figures.amount : -figures.amount;
    m_discount += sign > 0 ? figures.discount : -figures.discount;
}

// Keeps the line end, the count of coded lines and the index of codes.
void DocumentLines::codeChanged(int row, const QString &before)
{
    const QString was = before.trimmed();
    const QString now = m_lines.at(row).texts.at(CodeColumn).trimmed();
    if (was == now)
        return;
    if (!was.isEmpty()) {
        m_rowsOfCode[was].removeOne(row);
        if (m_rowsOfCode.value(was).isEmpty())
            m_rowsOfCode.remove(was);
        --m_coded;
    }
    if (!now.isEmpty()) {
        QList<int> &rows = m_rowsOfCode[now];
        // The sorted insert keeps each code's rows ascending, so rowOfCode's first entry is the
        // topmost line with that code.
        rows.insert(std::lower_bound(rows.begin(), rows.end(), row), row);
        ++m_coded;
        m_lineEnd = std::max(m_lineEnd, row + 1);
        return;
    }
    // A code cleared at the bottom pulls the line end back over every trailing empty row: with
    // codes on rows 0, 1 and 4, clearing row 4 leaves the end at 2.
    while (m_lineEnd > 0 && m_lines.at(m_lineEnd - 1).texts.at(CodeColumn).trimmed().isEmpty())
        --m_lineEnd;
}

// After a removal every line below has moved: the index is built again.
void DocumentLines::reindex()
{
    m_rowsOfCode.clear();
    m_lineEnd = 0;
    m_coded = 0;
    for (int row = 0; row < m_lines.size(); ++row) {
        const QString code = m_lines.at(row).texts.at(CodeColumn).trimmed();
        if (code.isEmpty())
            continue;
        m_rowsOfCode[code] << row;
        ++m_coded;
        m_lineEnd = row + 1;
    }
}

void DocumentLines::rowChanged(int row)
{
    Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
}
