#pragma once

#include "till_posting.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <utility>

class QLabel;
class QScreen;
class QTableWidget;

// The customer's screen: one per process, full screen on the screen set for
// it, or a movable window to try it on one screen. It never takes the focus
// from the till. While a sale is rung up it shows the lines, newest last,
// the quantity, the discount and the payable; after the commit the payment,
// what was paid and the change with a thank-you, until the set seconds pass
// or the next scan; otherwise a welcome. A line added or removed changes one
// row of its list, never the whole list. It follows the till a moment later,
// so that a burst of scans costs it one repaint and the till never waits for it.
class CustomerDisplay : public QWidget
{
    Q_OBJECT

public:
    // The display as QHClient.ini sets it now, shown where it belongs;
    // nullptr (and none shown) when the till has none.
    static CustomerDisplay *forThisTill();

    // A till window that starts follows from no lines; what is shown stays until they change.
    void followNewTill() { m_till.clear(); m_changedFrom = 0; }
    // The till's lines as they change, one at a time, and its totals after each change.
    void insertLine(int row, const Till::Line &line);
    void removeLine(int row);
    void clearLines();
    void showTotals(const Till::Totals &totals);
    void showSettlement(const QString &payment, Money paid, Money change);
    void showWelcome();

    // The screen it is shown on; empty for a window or while hidden.
    QString screenName() const;

private:
    CustomerDisplay();
    void configure(const QString &where, int thanksSeconds);
    void follow(QScreen *removed = nullptr);
    void schedule();
    void refresh();
    // Rows before changedFrom are known to be as shown.
    void applyLines(const QList<Till::Line> &lines, const Till::Totals &totals, qsizetype changedFrom);
    void setRow(int row, const Till::Line &line);
    void setFigures(const Till::Totals &totals);
    void setMessage(const QString &text);

    QString m_where;
    QLabel *m_shop = nullptr;
    QTableWidget *m_lines = nullptr;
    QLabel *m_quantity = nullptr;
    QLabel *m_discount = nullptr;
    QLabel *m_payable = nullptr;
    QLabel *m_payment = nullptr;
    QLabel *m_paid = nullptr;
    QLabel *m_change = nullptr;
    QLabel *m_message = nullptr;
    QList<Till::Line> m_shown;
    // The till's lines and totals now; shown at the next refresh.
    QList<Till::Line> m_till;
    Till::Totals m_totals;
    bool m_pending = false;
    // The first row the till changed since the last refresh.
    qsizetype m_changedFrom = 0;
    bool m_settled = false;
    QTimer m_refresh;
    QTimer m_thanks;
};
