#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// "密码验证": re-checks a member's or an employee's password before a
// sensitive operation. The result is the session field YanZheng: "1" after a
// successful check, empty otherwise.
class THMiMaYanZheng : public QDialog
{
    Q_OBJECT

public:
    explicit THMiMaYanZheng(QWidget *parent = nullptr);

    // Shows the window modally; true when the password was confirmed.
    static bool confirm(const QString &GongNeng, const QString &BianHao, const QString &BiaoTi,
                        QWidget *parent = nullptr);

    QString BianHao;    // member number or employee ID
    QString GongNeng;   // "客户" (member) or "操作员" (employee)
    QString BiaoTi;     // the prompt

protected:
    void showEvent(QShowEvent *event) override;

private:
    void check();

    QLabel *m_prompt = nullptr;
    QLineEdit *m_password = nullptr;
};
