#pragma once

#include "product_finder.h"

#include <QWidget>

#include <functional>

class DocumentGrid;
class QLabel;
class QHBoxLayout;
class QMenu;
class QVBoxLayout;

// What the stock-in, stocktake and till windows share: the product finder with
// scanner-first entry, the line grid, the document number and the exit question.
class DocumentWindow : public QWidget
{
    Q_OBJECT

public:
    struct Setup
    {
        QString className;
        QString caption;
        QString prefix;             // of the document number
        QString exitQuestion;
        ProductFinder::Options finder;
        QString priceTitle;
        QString amountTitle;
        QSet<int> editableColumns;
        // The caption after the start-up load is this followed by the
        // number; empty: the caption stays.
        QString numberCaption;
        // The till's arrangement: the search box, the lines and the window's
        // panels on the left, the product list on the right (sidePanel()).
        bool sideBySide = false;
    };

    DocumentWindow(const Setup &setup, QWidget *parent = nullptr);

    // Runs the start-up load at once instead of after the start-up timer.
    void loadNow();
    QString documentNumber() const { return m_number; }
    ProductFinder *finder() const { return m_finder; }
    DocumentGrid *grid() const { return m_grid; }

protected:
    // The quantity a new line starts with; its price is the purchase price.
    virtual Quantity startQuantity(const ProductForLine &product) const = 0;
    // Totals follow every change of the lines.
    virtual void SW_TongJiJine() = 0;

    // A new line for the product; or, when joinExisting, its line if it has one.
    void addLine(const ProductForLine &product, bool joinExisting, bool focusGrid);
    // Empties the lines, reloads the products, takes a new number; false
    // (after "#006", and the window closes) when the products cannot be read.
    bool startNewDocument();
    void setNumber(const QString &number);
    // The column of the lines, for the window's panels below them.
    QVBoxLayout *body() const { return m_body; }
    // Stacked only: the row of the document number, for the window's own header fields.
    QHBoxLayout *topRow() const { return m_topRow; }
    // Side by side only: the column of the product list, for panels above it.
    QVBoxLayout *sidePanel() const { return m_side; }
    // Where the focus goes once the products are listed.
    virtual QWidget *startFocus() const;
    // An entry of the lines' pop-up menu that runs after Yes to its question.
    void addGridAction(const QString &text, const QString &objectName, const QString &question,
                       const std::function<void()> &action);
    void askToClose();
    // The lines to post after the totals are recomputed: nothing, after its
    // message, when a line up to the last one with a code is incomplete or
    // the quantities round to 0.
    std::optional<QList<DocumentLine>> linesToPost();
    // True when the posting committed: the window then shows the number it
    // stored. A failure shows its message; a stopped posting showed its own.
    bool committed(const PostingOutcome &outcome, const QString &failure);
    // The posted lines as a printout lists them: code to description, trimmed.
    QList<QStringList> printLines(qsizetype count) const;

private:
    void firstLoad();
    void arrangeStacked();
    void arrangeSideBySide();
    bool refuseLine(const QString &message, int row, int column);

    Setup m_setup;
    ProductFinder *m_finder = nullptr;
    DocumentGrid *m_grid = nullptr;
    QLabel *m_numberLabel = nullptr;
    QVBoxLayout *m_body = nullptr;
    QHBoxLayout *m_topRow = nullptr;
    QVBoxLayout *m_side = nullptr;
    QMenu *m_gridMenu = nullptr;
    QString m_number;
    bool m_started = false;
};
