#pragma once

#include "stock_documents.h"

#include <QSet>
#include <QTableWidget>

#include <optional>

// The lines of a stock document being entered (StringGrid1): code, name,
// size, unit, quantity, price, line amount, description. It starts with 50
// empty lines and grows when they are full. Line amounts and the totals follow
// every cell change.
class DocumentGrid : public QTableWidget
{
    Q_OBJECT

public:
    enum Column { CodeColumn = 1, NameColumn, SizeColumn, UnitColumn, QuantityColumn, PriceColumn, AmountColumn, DescriptionColumn, KindColumn };
    static constexpr int StartLines = 50;

    DocumentGrid(const QString &priceTitle, const QString &amountTitle, const QSet<int> &editableColumns,
                 QWidget *parent = nullptr);

    // Only digits reach the quantity, each typed over a freshly selected cell.
    void setDigitsOnly();

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    int rowOfCode(const QString &code) const;
    // The first line without a code; a new line when all are taken.
    int firstFreeRow();
    void putLine(int row, const ProductForLine &product, Quantity quantity, Money price);
    // A line whose amount a scale label fixed; its quantity shown as given ("0.385").
    void putFixedLine(int row, const ProductForLine &product, const QString &quantityText, Money price, Money amount);
    std::optional<Money> fixedAmount(int row) const;
    void selectQuantity(int row);
    // Every line from row down takes the one below it.
    void removeLine(int row);
    void clearLines();
    // A line whose code, quantity and price are all filled.
    bool isFilled(int row) const;
    // Sums over the filled lines; nothing when a figure does not parse.
    std::optional<DocumentTotals> sums() const;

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
    void linesChanged();
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A filled line's amount from its quantity and price; called while
    // m_updating is set, so that the amount's change starts nothing.
    void recomputeAmount(int row);
    // Keeps m_lineEnd: lines below it hold no code.
    void codeChanged(int row);
    void cellChanged(QTableWidgetItem *item);
    void typeDigit(const QString &digit);

    QSet<int> m_editable;
    bool m_digitsOnly = false;
    // Each line's parsed quantity and amount, kept with its cells, so that the
    // totals after a scan do not read every line again.
    struct Figures
    {
        enum State { Empty, Valid, Bad } state = Empty;
        Quantity quantity;
        Money amount;
    };
    QList<Figures> m_figures;
    bool m_updating = false;
    int m_lineEnd = 0;
    QTableWidgetItem *m_typedOver = nullptr;
};
