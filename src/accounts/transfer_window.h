#pragma once

#include "posting_dialog.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace AccountPostings {
struct Transfer;
}

// "业务转账管理": moves money between the operator, another employee and the
// company accounts; one transfer per opening.
class THYeWuZhuanZhangGuanLi : public PostingDialog
{
    Q_OBJECT

public:
    explicit THYeWuZhuanZhangGuanLi(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void kindChosen(int index);
    void pickEmployee(const QString &caption);
    void book();
    // The question and password before a transfer; false stops it silently
    // or after its message.
    bool confirmed(const AccountPostings::Transfer &transfer);
    void printed(const AccountPostings::Transfer &transfer, const QString &number);

    QLabel *m_number = nullptr;
    QComboBox *m_kind = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_reason = nullptr;
    QLineEdit *m_amount = nullptr;
    // The employee the name box names; empty unless the picker chose one for this kind.
    QString m_employeeId;
};
