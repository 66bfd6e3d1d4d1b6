#include "document_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace {

// The amount cell keeps a fixed amount here; the code cell keeps what a
// window adds to its lines (a label's digits and grams).
constexpr int FixedAmountRole = Qt::UserRole;
// The code cell of a product sold by weight: its quantity takes two decimals.
constexpr int WeighedRole = Qt::UserRole + 2;
const QList<int> LineRoles{Qt::ForegroundRole, Qt::UserRole, Qt::UserRole + 1, WeighedRole};

// "%10.2f": right-aligned in ten characters, as the amount column shows it.
QString padded(Money amount)
{
    return amount.toString().rightJustified(10, QLatin1Char(' '));
}

} // namespace

DocumentGrid::DocumentGrid(const QString &priceTitle, const QString &amountTitle, const QSet<int> &editableColumns,
                           QWidget *parent)
    : QTableWidget(StartLines, 10, parent)
    , m_editable(editableColumns)
{
    setObjectName(QStringLiteral("StringGrid1"));
    setHorizontalHeaderLabels({QString(), QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格"),
                               QStringLiteral("单位"), QStringLiteral("数量"), priceTitle, amountTitle,
                               QStringLiteral("说明"), QStringLiteral("类型")});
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
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 0; column < columnCount(); ++column)
            setCell(row, column, {});
    connect(this, &QTableWidget::itemChanged, this, &DocumentGrid::cellChanged);
    connect(this, &QTableWidget::currentCellChanged, this, [this] { m_typedOver = nullptr; });
}

void DocumentGrid::setDigitsOnly()
{
    m_digitsOnly = true;
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QString DocumentGrid::cell(int row, int column) const
{
    const QTableWidgetItem *it = item(row, column);
    return it ? it->text() : QString();
}

void DocumentGrid::setCell(int row, int column, const QString &text)
{
    QTableWidgetItem *it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (m_editable.contains(column) && !m_digitsOnly)
            flags |= Qt::ItemIsEditable;
        it->setFlags(flags);
        if (column >= QuantityColumn && column <= AmountColumn)
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const bool wasUpdating = m_updating;
        m_updating = true;
        setItem(row, column, it);
        m_updating = wasUpdating;
    }
    it->setText(text);
    if (column == CodeColumn)
        codeChanged(row);
}

void DocumentGrid::codeChanged(int row)
{
    if (!cell(row, CodeColumn).trimmed().isEmpty()) {
        m_lineEnd = std::max(m_lineEnd, row + 1);
        return;
    }
    while (m_lineEnd > 0 && cell(m_lineEnd - 1, CodeColumn).trimmed().isEmpty())
        --m_lineEnd;
}

int DocumentGrid::rowOfCode(const QString &code) const
{
    for (int row = 0; row < m_lineEnd; ++row) {
        if (cell(row, CodeColumn).trimmed() == code)
            return row;
    }
    return -1;
}

int DocumentGrid::firstFreeRow()
{
    const int row = rowOfCode(QString());
    if (row >= 0)
        return row;
    if (m_lineEnd < rowCount())
        return m_lineEnd;
    const int added = rowCount();
    setRowCount(added + 1);
    for (int column = 0; column < columnCount(); ++column)
        setCell(added, column, {});
    return added;
}

void DocumentGrid::putLine(int row, const ProductForLine &product, Quantity quantity, Money price)
{
    m_updating = true;
    setCell(row, CodeColumn, product.code);
    setCell(row, NameColumn, product.name);
    setCell(row, SizeColumn, product.size);
    setCell(row, UnitColumn, product.unit);
    setCell(row, QuantityColumn, quantity.toString().endsWith(QLatin1String(".00")) ? quantity.toWholeString()
                                                                              : quantity.toString());
    setCell(row, PriceColumn, price.toString());
    setCell(row, DescriptionColumn, product.description);
    // A line marked or fixed before (a recalled sale's changed price, a label) leaves nothing behind.
    for (int column = 0; column < columnCount(); ++column)
        for (int role : LineRoles)
            item(row, column)->setData(role, QVariant());
    if (product.weighed)
        item(row, CodeColumn)->setData(WeighedRole, true);
    recomputeAmount(row);
    m_updating = false;
    Q_EMIT linesChanged();
}

void DocumentGrid::putFixedLine(int row, const ProductForLine &product, const QString &quantityText, Money price,
                                Money amount)
{
    {
        // One change of the lines, told once.
        const QSignalBlocker quiet(this);
        putLine(row, product, Money(), price);
        m_updating = true;
        setCell(row, QuantityColumn, quantityText);
        item(row, AmountColumn)->setData(FixedAmountRole, QVariant::fromValue(amount.cents()));
        recomputeAmount(row);
        m_updating = false;
    }
    Q_EMIT linesChanged();
}

std::optional<Money> DocumentGrid::fixedAmount(int row) const
{
    const QTableWidgetItem *it = item(row, AmountColumn);
    if (!it || !it->data(FixedAmountRole).isValid())
        return std::nullopt;
    return Money::fromCents(it->data(FixedAmountRole).toLongLong());
}

void DocumentGrid::selectQuantity(int row)
{
    setCurrentCell(row, QuantityColumn);
    m_typedOver = nullptr;
    setFocus();
}

void DocumentGrid::removeLine(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    m_updating = true;
    const int end = m_lineEnd;
    for (int line = row; line < end; ++line) {
        for (int column = 0; column < columnCount(); ++column) {
            setCell(line, column, line + 1 < rowCount() ? cell(line + 1, column) : QString());
            const QTableWidgetItem *below = line + 1 < rowCount() ? item(line + 1, column) : nullptr;
            for (int role : LineRoles)
                item(line, column)->setData(role, below ? below->data(role) : QVariant());
        }
        recomputeAmount(line);
    }
    m_updating = false;
    Q_EMIT linesChanged();
}

void DocumentGrid::clearLines()
{
    m_updating = true;
    setRowCount(StartLines);
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 0; column < columnCount(); ++column)
            setCell(row, column, {});
    m_figures.fill(Figures(), StartLines);
    m_updating = false;
    Q_EMIT linesChanged();
}

bool DocumentGrid::isFilled(int row) const
{
    return !cell(row, CodeColumn).trimmed().isEmpty() && !cell(row, QuantityColumn).trimmed().isEmpty()
           && !cell(row, PriceColumn).trimmed().isEmpty();
}

void DocumentGrid::recomputeAmount(int row)
{
    if (m_figures.size() < rowCount())
        m_figures.resize(rowCount());
    Figures &figures = m_figures[row];
    figures = Figures();
    if (!isFilled(row))
        return;
    const std::optional<Money> quantity = Money::parse(cell(row, QuantityColumn));
    const std::optional<Money> price = Money::parse(cell(row, PriceColumn));
    if (!quantity || !price) {
        figures.state = Figures::Bad;
        return;
    }
    figures = {Figures::Valid, *quantity, fixedAmount(row).value_or(lineAmount(*quantity, *price))};
    setCell(row, AmountColumn, padded(figures.amount));
}

std::optional<DocumentTotals> DocumentGrid::sums() const
{
    DocumentTotals sum;
    for (int row = 0; row < std::min<qsizetype>(m_lineEnd, m_figures.size()); ++row) {
        const Figures &figures = m_figures.at(row);
        if (figures.state == Figures::Bad)
            return std::nullopt;
        sum.quantity += figures.quantity;
        sum.amount += figures.amount;
    }
    return sum;
}

DocumentGrid::Parsed DocumentGrid::parse() const
{
    Parsed parsed;
    for (int row = 0; row < m_lineEnd; ++row) {
        const QString code = cell(row, CodeColumn).trimmed();
        const std::optional<Money> quantity = Money::parse(cell(row, QuantityColumn));
        const std::optional<Money> price = Money::parse(cell(row, PriceColumn));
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

void DocumentGrid::cellChanged(QTableWidgetItem *changed)
{
    if (changed->column() == CodeColumn)
        codeChanged(changed->row());
    if (m_updating || changed->column() == AmountColumn)
        return;
    m_updating = true;
    recomputeAmount(changed->row());
    m_updating = false;
    Q_EMIT linesChanged();
}

void DocumentGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT enterPressed();
        return;
    }
    if (!m_digitsOnly) {
        QTableWidget::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    if (text.size() == 1 && (text.at(0).isDigit() || text == QLatin1String(".")) && m_editable.contains(currentColumn())) {
        typeDigit(text);
        return;
    }
    // Navigation still works; every other key is discarded.
    if (text.isEmpty() && event->key() != Qt::Key_Backspace && event->key() != Qt::Key_Delete)
        QTableWidget::keyPressEvent(event);
}

void DocumentGrid::typeDigit(const QString &digit)
{
    QTableWidgetItem *target = currentItem();
    if (!target || cell(target->row(), CodeColumn).trimmed().isEmpty())
        return;
    const QString typed = target == m_typedOver ? target->text() + digit : digit;
    const bool weighed = item(target->row(), CodeColumn)->data(WeighedRole).toBool();
    const qsizetype point = typed.indexOf(QLatin1Char('.'));
    // Whole units, or kilograms to 0.01 for a weighed product.
    if (point >= 0 && (!weighed || typed.count(QLatin1Char('.')) > 1 || typed.size() - point > 3))
        return;
    target->setText(typed);
    m_typedOver = target;
}
