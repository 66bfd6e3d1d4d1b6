#pragma once

#include "money.h"
#include "posting.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// The bookings of the company-money windows, apart from their widgets: values
// in, outcome out. Each is one posting under the number the window shows, or
// the next free one when another document holds it;
// every debit is guarded inside it, so two tills at once take no balance below
// zero. A refused debit or credit rolls back and shows its message (Stopped);
// a failed statement leaves the message to the caller (Failed).
namespace AccountPostings {

// A sundry cash income ("收入") or expense ("支出") of the operator, numbered "XJ".
struct CashEntry
{
    QString kind;
    QString operatorId;
    QString name;
    QString summary;
    Money amount;
    QString shownNumber;   // kept unless another document holds it
};
// An amount of zero or below is refused with the window's message before any statement.
PostingOutcome bookCash(const QSqlDatabase &db, const CashEntry &entry);

// The transfer kinds, in the order the window offers them.
QStringList transferKinds();
bool isEmployeeTransfer(const QString &kind);
bool isTransferOut(const QString &kind);
// The payment kind of the company account a transfer kind names ("现金" ...);
// empty for the employee kinds.
QString transferAccount(const QString &kind);

// Money between the operator, another employee and the company accounts, numbered "ZZ".
struct Transfer
{
    QString kind;
    QString operatorId;
    QString operatorName;
    QString employeeId;     // the employee kinds only
    QString reason;
    Money amount;
    QString shownNumber;
};
// The first refusal the balances read now give, in the order the window
// checks them (a read that fails gives "转账失败"); nothing when the transfer may go on.
std::optional<QString> transferRefusal(const QSqlDatabase &db, const Transfer &transfer);
// An amount of zero or below is refused with the window's message before any statement.
PostingOutcome bookTransfer(const QSqlDatabase &db, const Transfer &transfer);

// The operator's cash handed to the employee taking over, numbered "JB".
struct Handover
{
    QString operatorId;
    QString operatorName;
    QString receiverId;
    QString receiverName;
    QString remark;
    Money amount;        // zero hands over the shift without cash
    QString shownNumber;
    // The cash the giver counted; nothing when none was typed.
    std::optional<Money> counted;
};
std::optional<QString> handoverRefusal(const QSqlDatabase &db, const Handover &handover);
// An amount below zero is refused with the window's message before any statement.
// The count is recorded beside the giver's cash as the books held it in the
// posting; a difference is never booked.
PostingOutcome bookHandover(const QSqlDatabase &db, const Handover &handover);

// An employee's cash balance: nothing when the read failed, an empty inner
// value when the employee does not exist.
std::optional<std::optional<Money>> employeeCash(const QSqlDatabase &db, const QString &employeeId);

} // namespace AccountPostings
