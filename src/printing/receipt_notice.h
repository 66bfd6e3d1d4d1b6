#pragma once

#include "receipt_printer.h"

#include <QFrame>
#include <QList>
#include <QStringList>

class QLabel;
class QPushButton;

// What the receipt printer and the drawer could not do, at the bottom right
// of the screen. It never takes the focus, so a scan arriving meanwhile
// reaches the till; a receipt that did not print beeps. "重新打印" sends the
// receipts that did not print again, in their order, as they were made;
// "关闭" lets them go (the documents are saved whatever the printer did).
class ReceiptNotice : public QFrame
{
    Q_OBJECT

public:
    static ReceiptNotice &instance();

    void addFailure(const ReceiptPrinter::Outcome &outcome);
    void addNotice(const QString &text);
    QStringList lines() const;
    int failedCount() const { return int(m_failed.size()); }
    // BChongDa: the failed receipts go to the queue again; the notice closes.
    void printAgain();

private:
    ReceiptNotice();
    void refresh();
    void dismiss();

    QLabel *m_text = nullptr;
    QPushButton *m_again = nullptr;
    QList<ReceiptPrinter::Outcome> m_failed;
    QStringList m_notices;
};
