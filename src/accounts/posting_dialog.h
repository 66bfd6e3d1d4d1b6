#pragma once

#include "money.h"

#include <QDialog>

#include <optional>

class EnterAsTab;
class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
struct PrintSheet;

// What the company-money windows share: F1 books, Esc asks before closing,
// Enter moves on like Tab, amount boxes that take only amounts, and the
// receipt printed after the commit.
class PostingDialog : public QDialog
{
    Q_OBJECT

public:
    void reject() override;

protected:
    // closeQuestion is followed by the caption when closing is asked.
    PostingDialog(const QString &caption, const QString &closeQuestion, QWidget *parent);

    // Digits with at most one "." and two decimals, typed or pasted; initially "0".
    static QLineEdit *amountBox(const QString &objectName);
    // The amount in the box; nothing when it holds no number ("", ".").
    static std::optional<Money> typedAmount(const QLineEdit *box);
    // A refusal is a warning; the failure text of the window is shown without
    // an icon, naming the server while it is away.
    static void refuse(const QString &text, const QString &failure);
    // Fills the print tables and shows the print window; "#008" when either fails.
    static void printReceipt(const PrintSheet &sheet, const QString &templateName, const QString &prompt);

    // The bottom row: "打印小票" (ticked), the booking button and "关闭  Esc".
    QHBoxLayout *buttonRow(const QString &bookCaption, const QString &bookName);
    QPushButton *bookButton() const { return m_bookButton; }
    bool receiptWanted() const;
    // Call once the controls exist: Enter as Tab, F1 and Enter in the amount book.
    void finishControls(QLineEdit *amount);
    // Closes without asking, after a booking.
    void closeAfterBooking() { QDialog::accept(); }

    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_closeQuestion;
    QPushButton *m_bookButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QCheckBox *m_print = nullptr;
    EnterAsTab *m_enterAsTab = nullptr;
};
