#pragma once

#include "member_money.h"
#include "member_money_window.h"

class QLineEdit;

// "会员提现管理": pays stored value back out of a member's account in cash,
// after the member's password.
class THHuiYuanTiXianGuanLi : public MemberMoneyWindow
{
    Q_OBJECT

public:
    explicit THHuiYuanTiXianGuanLi(QWidget *parent = nullptr);

protected:
    void settle() override;
    void clearEntries() override;

private:
    // The checks before the question; false after a warning.
    bool allowed(Money amount);
    PrintSheet receipt(const MemberMoney::Withdrawal &withdrawal, const QString &number) const;

    QLineEdit *m_amount = nullptr;
};
