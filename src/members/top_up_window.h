/*
 * Declares the top-up window. MemberMoneyWindow drives it through settle and clearEntries, while
 * the private builders run once from the constructor, and the widget pointers they fill stay null
 * until then.
 */
#pragma once

#include "member_money.h"
#include "member_money_window.h"

class QButtonGroup;
class QLabel;
class QLineEdit;

// "会员充值管理": puts money on a member's stored-value account.
class THHuiYuanChongZhiGuanLi : public MemberMoneyWindow
{
    Q_OBJECT

public:
    explicit THHuiYuanChongZhiGuanLi(QWidget *parent = nullptr);

protected:
    void settle() override;
    void clearEntries() override;

private:
    QList<QPair<QString, QWidget *>> buildEntries();
    QWidget *buildPayments();
    void showTotal();
    MemberMoney::Payment payment() const;
    PrintSheet receipt(const MemberMoney::TopUp &topUp, const QString &number) const;

    QLineEdit *m_amount = nullptr;
    QLineEdit *m_bonus = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_points = nullptr;
    QButtonGroup *m_payments = nullptr;
};
