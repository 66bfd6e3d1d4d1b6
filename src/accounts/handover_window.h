#pragma once

#include "posting_dialog.h"

class QLabel;
class QPlainTextEdit;

// "员工交班管理": hands the operator's cash to the employee taking over the
// counter, then shows the login for that employee.
class THYuanGongJiaoBanGuinLi : public PostingDialog
{
    Q_OBJECT

public:
    explicit THYuanGongJiaoBanGuinLi(QWidget *parent = nullptr);

Q_SIGNALS:
    // The operator's row has been read (or the window is closing without it).
    void opened();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void readOperator();
    void pickReceiver();
    void handOver();
    void showDifference();
    // The giver's cash as shown; nothing before the operator's row was read.
    std::optional<Money> shownCash() const;
    // Counted minus shown; nothing when either is missing.
    std::optional<Money> difference() const;

    QLabel *m_number = nullptr;
    QLineEdit *m_operatorId = nullptr;
    QLineEdit *m_operatorName = nullptr;
    QLineEdit *m_operatorCash = nullptr;
    QLineEdit *m_receiverId = nullptr;
    QLineEdit *m_receiverName = nullptr;
    QLineEdit *m_amount = nullptr;
    QLineEdit *m_counted = nullptr;
    QLabel *m_difference = nullptr;
    QPlainTextEdit *m_remark = nullptr;
};
