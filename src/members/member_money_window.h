#pragma once

#include "posting.h"
#include "print_preparation.h"

#include <QDialog>

class MemberPanel;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class EnterAsTab;

// What the top-up and withdrawal windows share: the member panel, the
// document number and time, the remark, "打印小票", the settle and close
// buttons with F1 and Esc, one settlement at a time, and what follows a
// committed posting (receipt or success message, then reset).
class MemberMoneyWindow : public QDialog
{
    Q_OBJECT

public:
    void reject() override;

protected:
    struct Texts
    {
        QString caption;        // "会员充值管理"
        QString group;          // "消费信息"
        QString numberCaption;  // "充值单号："
        QString timeCaption;    // "充值时间："
        QString prefix;         // "XJ"
        QString settle;         // "充值结算 F1"
    };

    MemberMoneyWindow(const Texts &texts, QWidget *parent);

    // Builds the layout around the window's own captioned entries (two to a
    // row, before "说明"); call once from the subclass's constructor.
    void buildLayout(const QList<QPair<QString, QWidget *>> &entries, QWidget *afterRemark = nullptr);
    EnterAsTab *enterAsTab() const { return m_enterAsTab; }

    // A box for an amount: digits and one ".", two decimals at most.
    static QLineEdit *amountBox(const QString &name);

    MemberPanel *panel() const { return m_panel; }
    QString remark() const;
    void setRemark(const QString &text);
    bool printWanted() const;

    virtual void settle() = 0;
    // The settle button, F1 and the settling Enter: one settlement at a time.
    void settleOnce();
    // The window's own entries back to their start.
    virtual void clearEntries() = 0;

    // After a commit: the drawer opens for cash (drawerReason; empty: no
    // cash moved), then the receipt through the print window, or the success
    // message; "#008" when printing fails (the posting stays booked); then
    // the window is reset.
    void finishCommitted(const QString &drawerReason, const PrintSheet &receipt, const QString &templateName,
                         const QString &prompt, const QString &success);
    // A posting that did not commit: "failed" for a failure of its own; a
    // routine that stopped it has shown its message. The contents stay.
    // A failure names the server while it is away; the shown number stays for the next try.
    void finishUncommitted(const PostingOutcome &outcome, const QString &failed);
    QString shownNumber() const;

    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void reset();
    void proposeNumber();

    Texts m_texts;
    MemberPanel *m_panel = nullptr;
    QLabel *m_number = nullptr;
    QLabel *m_time = nullptr;
    QPlainTextEdit *m_remark = nullptr;
    QCheckBox *m_print = nullptr;
    QPushButton *m_settle = nullptr;
    QPushButton *m_close = nullptr;
    EnterAsTab *m_enterAsTab = nullptr;
    bool m_settling = false;
};
