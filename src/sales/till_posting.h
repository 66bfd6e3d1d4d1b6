#pragma once

#include "money.h"
#include "posting.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The till's documents without widgets: a sale or a return is a value whose
// totals come from its lines only, and one function posts it. The windows,
// their tests and the benchmarks call the same function.
namespace Till {

enum class Direction { Sale, Return };
// How a sale is paid; a return always pays cash out.
enum class Payment { Cash, WeChat, Alipay, BankCard, Account };

// The word of documents and journals ("现金", "微信", ..., "账户").
QString paymentText(Payment payment);

struct Line
{
    QString code;
    QString name;
    QString size;
    QString unit;
    Quantity quantity;
    Money price;
    Money discount;   // fixed when the line was added
    // A scale label's line: the grams weighed (0 for a price label or a
    // counted product), the label's 13 digits and the amount it fixes.
    int grams = 0;
    QString label;
    std::optional<Money> labelAmount;

    Money amount() const { return labelAmount ? *labelAmount : lineAmount(quantity, price); }
};

struct Totals
{
    Quantity quantity;
    Money amount;
    Money discount;
    Money payable;    // amount − discount
    Money points;     // the payable rounded to whole yuan
};

struct Document
{
    Direction direction = Direction::Sale;
    Payment payment = Payment::Cash;
    QString shownNumber;   // kept unless another document holds it
    QString memberNumber;  // empty: no member
    QString memberName;
    QString memo;
    Money refund;          // a return's amount paid out
    QString operatorId;
    QString operatorName;
    QList<Line> lines;

    Totals totals() const;
    bool hasMember() const { return !memberNumber.trimmed().isEmpty(); }
    // What the posting books: the payable of a sale, the refund of a return.
    Money booked() const;
};

inline const QString SalePrefix = QStringLiteral("XS");
inline const QString ReturnPrefix = QStringLiteral("TH");
QString prefix(Direction direction);

Money wholePoints(Money amount);

// Why an account sale cannot be paid from the member's row as stored now:
// no member, gone, expired, or (withBalance) a balance below the payable;
// nothing for other documents.
std::optional<QString> accountRefusal(const QSqlDatabase &db, const Document &document, bool withBalance);

// One posting under the shown number, or the next free one when another
// document holds it. Refused before any statement: a line or a payable below
// zero, a return's refund below zero; an account sale without a member
// ("请选择会员") or for an expired one. The balance is checked inside the
// posting. Refusals show their message and come back stopped.
PostingOutcome post(const QSqlDatabase &db, const Document &document);

} // namespace Till
