#pragma once

#include "document_lines.h"

#include <QTableView>

#include <optional>

// The view of a document's lines (StringGrid1): code, name, size, unit,
// quantity, price, line amount, description. It starts with 50 empty lines
// and grows when they are full. A scan fills one line of the model; the
// totals are the model's running sums.
class DocumentGrid : public QTableView
{
    Q_OBJECT

public:
    using Column = DocumentLines::Column;
    using enum DocumentLines::Column;
    static constexpr int StartLines = 50;

    DocumentGrid(const QString &priceTitle, const QString &amountTitle, const QSet<int> &editableColumns,
                 QWidget *parent = nullptr);

    DocumentLines *lines() const { return m_lines; }
    // Only digits reach the quantity, each typed over a freshly selected cell.
    void setDigitsOnly();
    void setColumnTitle(int column, const QString &title);

    int rowCount() const { return m_lines->rowCount(); }
    int currentRow() const { return currentIndex().row(); }
    int currentColumn() const { return currentIndex().column(); }
    void setCurrentCell(int row, int column);

    QString cell(int row, int column) const { return m_lines->text(row, column); }
    void setCell(int row, int column, const QString &text) { m_lines->setText(row, column, text); }
    int rowOfCode(const QString &code) const { return m_lines->rowOfCode(code); }
    // The first line without a code; a new line when all are taken.
    int firstFreeRow() const { return m_lines->firstFreeRow(); }
    void putLine(int row, const ProductForLine &product, Quantity quantity, Money price);
    // A line whose amount a scale label fixed; its quantity shown as given ("0.385").
    void putFixedLine(int row, const ProductForLine &product, const QString &quantityText, Money price, Money amount);
    std::optional<Money> fixedAmount(int row) const { return m_lines->line(row).fixedAmount; }
    void setLineColour(int row, const QColor &colour);
    void selectQuantity(int row);
    // Every line from row down takes the one below it.
    void removeLine(int row);
    void clearLines();
    // A line whose code, quantity and price are all filled.
    bool isFilled(int row) const;
    // Sums over the filled lines; nothing when a figure does not parse.
    std::optional<DocumentTotals> sums() const { return m_lines->sums(); }

    // Every line up to the last one with a code, parsed; or the first cell
    // that is missing or no number.
    struct Parsed
    {
        QList<DocumentLine> lines;
        int badRow = -1;
        int badColumn = -1;
    };
    Parsed parse() const;

Q_SIGNALS:
    // The lines or their figures changed; the totals are to be shown again.
    void linesChanged();
    // A product took the empty line at row.
    void lineAdded(int row);
    // The line at row went; those below it moved up.
    void lineRemoved(int row);
    void linesCleared();
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void typeDigit(const QString &digit);

    DocumentLines *m_lines = nullptr;
    QSet<int> m_editable;
    bool m_digitsOnly = false;
    QModelIndex m_typedOver;
    // Set while the grid itself changes the lines, so that only its own signal follows.
    bool m_updating = false;
};
