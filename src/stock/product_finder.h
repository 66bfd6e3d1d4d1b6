#pragma once

#include "list_window.h"
#include "scale_codes.h"
#include "stock_documents.h"

class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

// The product finder of the stock documents: the category tree with its
// toggle, the search box EChanXun, the product list with its pick button and
// its menu ("更新", "退出"). Enter on an exact product code hands that product
// over at once and empties the box (a scanner's code); then a scale label of
// a product with a scale item code; other texts search code, short code and
// name together.
class ProductFinder : public ListWindow
{
    Q_OBJECT

public:
    struct Options
    {
        QString categoryEmptyMessage;   // empty: an empty tree says nothing
        QString categoryErrorMessage;
        bool searchesWhenEmpty = false; // the empty-box message, then all products
        bool handsOverSingleMatch = false;
        // A search without a match shows no message and leaves its text
        // selected: at a till the next scan simply replaces it.
        bool quietMiss = false;
        bool paged = true;
        // The till's list: sale and member prices instead of the purchase
        // price, an empty search lists every product without a word, the
        // category tree starts folded and a refresh button stands by the box.
        bool tillList = false;
        // The window places the search row itself (searchRow()).
        bool searchRowOutside = false;
        // Every time the box becomes empty the list shows all products again,
        // a moment later, so that a scanner's next code is never held up.
        bool relistsWhenEmptied = false;
    };

    ProductFinder(const QString &className, const QString &caption, const Options &options,
                  QWidget *parent = nullptr);

    QLineEdit *searchBox() const { return m_search; }
    QWidget *searchRow() const { return m_searchRow; }
    using ListWindow::statusLabel;
    // Counts all products again and shows page 1.
    bool reload();
    // The width of a column of an item view that shows a 13-digit product
    // code (EAN-13) whole in the view's font.
    static int codeWidth(const QWidget *view);

Q_SIGNALS:
    // The exact code typed, the single match of a search, or the picked row.
    void scanned(const ProductForLine &product);
    void singleMatch(const ProductForLine &product);
    // A scale label of the product with its item code (till lists only).
    void labelScanned(const ProductForLine &product, const ScaleLabel &label);
    void picked(const ProductForLine &product);
    void loaded();
    void exitRequested();

protected:
    bool load() override;

private:
    QWidget *buildSearchRow();
    void buildTree();
    void find();
    bool searchText(const QString &text);
    void categorySearch();
    void pick();
    void refreshAll();
    void followEmptiedBox();
    std::optional<ProductForLine> lookUp(const QString &code) const;
    bool handOverExact(const ProductForLine &product);
    bool handOverLabel(const QString &text);

    Options m_options;
    QLineEdit *m_search = nullptr;
    QWidget *m_searchRow = nullptr;
    QTimer *m_relist = nullptr;
    QPushButton *m_pick = nullptr;
    QTreeWidget *m_tree = nullptr;
    bool m_treeBuilt = false;
    ScaleFormat m_scaleFormat;
};
