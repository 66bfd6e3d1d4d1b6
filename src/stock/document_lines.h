#pragma once

#include "stock_documents.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QHash>
#include <QSet>

#include <array>
#include <optional>

// The lines of a stock document or a sale, the grid being their view. Each
// line keeps what its cells show and its figures, read once when one of its
// cells changes; the totals are running sums of those figures and the codes
// are indexed, so that adding or changing a line reads no other line.
class DocumentLines : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { CodeColumn = 1, NameColumn, SizeColumn, UnitColumn, QuantityColumn, PriceColumn, AmountColumn, DescriptionColumn, KindColumn, ColumnCount };
    using Texts = std::array<QString, ColumnCount>;

    // A line with a code, a quantity and a price; Bad when either is no number.
    // The description read as money is the till's discount.
    struct Figures
    {
        enum State { Empty, Valid, Bad } state = Empty;
        Quantity quantity;
        Money price;
        Money amount;
        Money discount;
    };

    DocumentLines(const QStringList &titles, const QSet<int> &editableColumns, int startLines, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;

    // Cells typed into by digits only are never opened for editing.
    void setEditorsShut(bool shut) { m_editorsShut = shut; }
    QString text(int row, int column) const;
    // One cell as the user changes it: the line's figures and the sums follow.
    void setText(int row, int column, const QString &text);
    const Figures &figures(int row) const { return m_lines.at(row).figures; }
    // Lines from here down hold no code.
    int lineEnd() const { return m_lineEnd; }
    int rowOfCode(const QString &code) const;
    // The first line without a code; rowCount() when every line has one.
    int firstFreeRow() const;
    // Fills a line (rowCount(): one more at the end), its colour and label reset.
    // A weighed product's quantity takes kilograms to 0.01; a fixed amount
    // (a scale label's) stands for quantity × price.
    void putLine(int row, const Texts &texts, bool weighed = false, std::optional<Money> fixedAmount = std::nullopt);
    // The label a line came from, kept with it: its digits and grams.
    void setLabel(int row, const QString &label, int grams);
    // The lines below row move up one; the line count stays.
    void removeLine(int row);
    void clearLines();
    void setForeground(int row, const QBrush &brush);
    // Sums over the filled lines; nothing while one of them is Bad.
    std::optional<DocumentTotals> sums() const;
    Money discountSum() const { return m_discount; }

    struct Line
    {
        Texts texts;
        Figures figures;
        QBrush foreground;
        bool coloured = false;
        bool weighed = false;
        std::optional<Money> fixedAmount;
        QString label;
        int grams = 0;
    };
    const Line &line(int row) const { return m_lines.at(row); }

private:
    void recount(int row);
    void account(const Figures &figures, int sign);
    void indexCode(int row, const QString &before);
    void reindex();
    void codeChanged(int row, const QString &before);
    void rowChanged(int row);

    QStringList m_titles;
    QSet<int> m_editable;
    int m_startLines;
    bool m_editorsShut = false;
    QList<Line> m_lines;
    int m_lineEnd = 0;
    int m_coded = 0;
    // The rows of each code, in order.
    QHash<QString, QList<int>> m_rowsOfCode;
    Quantity m_quantity;
    Money m_amount;
    Money m_discount;
    int m_bad = 0;
};

// A line moves in memory as its bytes do: lines past the first ones grow the list cheaply.
Q_DECLARE_TYPEINFO(DocumentLines::Line, Q_RELOCATABLE_TYPE);
