#pragma once

#include "posting_dialog.h"

class QLabel;
class QPlainTextEdit;
class QRadioButton;

// "收支管理": books sundry cash income or expense of the operator's till,
// any number of them while it stays open.
class THShouZhiGuanLi : public PostingDialog
{
    Q_OBJECT

public:
    explicit THShouZhiGuanLi(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void book();
    void reset();
    void showNumber();

    QLabel *m_number = nullptr;
    QLabel *m_time = nullptr;
    QLineEdit *m_name = nullptr;
    QRadioButton *m_income = nullptr;
    QRadioButton *m_expense = nullptr;
    QPlainTextEdit *m_summary = nullptr;
    QLineEdit *m_amount = nullptr;
};
