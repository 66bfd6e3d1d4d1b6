#pragma once

#include "money.h"
#include "posting.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// The two postings of a member's stored value, without widgets: the windows,
// their tests and the benchmarks call the same functions. Each is one posting
// under the number the window shows, or the next free one when another
// document holds it; the outcome's number is the one booked.
namespace MemberMoney {

// How a top-up was paid: the channel word of the journals and the account
// the paid amount goes to (cash stays on the operator's own account).
enum class Payment { Cash, WeChat, Alipay, BankCard };
QString channel(Payment payment);

struct TopUp
{
    QString memberNumber;
    QString memberName;
    Money amount;     // paid
    Money bonus;      // given on top
    Payment payment = Payment::Cash;
    QString remark;
    QString operatorId;
    QString operatorName;
    QString shownNumber;   // kept unless another document holds it

    Money total() const { return amount + bonus; }
    // One point per yuan of the total, bonus included.
    Money points() const;
};

struct Withdrawal
{
    QString memberNumber;
    QString memberName;
    Money amount;
    QString remark;
    QString operatorId;
    QString operatorName;
    QString shownNumber;

    Money points() const;
};

inline const QString TopUpPrefix = QStringLiteral("XJ");
inline const QString WithdrawalPrefix = QStringLiteral("TX");

// The member's row as stored now, read when settling.
struct StoredMember
{
    Money balance;
    QDate expiry;   // invalid: the member has none and does not expire
};
// Nothing when the member is gone or the query failed.
std::optional<StoredMember> readMember(const QSqlDatabase &db, const QString &number);

// An amount of zero or below, or a bonus below zero, is refused with the
// window's message before any statement.
PostingOutcome postTopUp(const QSqlDatabase &db, const TopUp &topUp);
// The balance is checked again inside the transaction: a balance lowered
// meanwhile elsewhere stops the posting with "当前会员余额不足".
PostingOutcome postWithdrawal(const QSqlDatabase &db, const Withdrawal &withdrawal);

} // namespace MemberMoney
