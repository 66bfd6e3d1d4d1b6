#pragma once

#include "money.h"
#include "posting.h"
#include "scale_codes.h"
#include "stock_documents.h"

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
    // counted product) and the label's 13 digits.
    int grams = 0;
    QString label;
    // The amount a scale label fixes, or the share of a sold line's amount
    // a return takes back; otherwise quantity × price.
    std::optional<Money> fixedAmount;

    Money amount() const { return fixedAmount ? *fixedAmount : lineAmount(quantity, price); }
};

// The line a scale label makes. A price label's amount is the label's (for
// a product sold by weight, the grams that amount buys), without a member
// discount; a weight label's amount is its grams at the price per kilogram,
// less the member price's when the sale has a member.
Line scaleLine(const ProductForLine &product, const ScaleLabel &label, bool member);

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
    QString saleNumber;    // the sale a return takes back; empty: a blind return
    std::optional<Money> points;   // a return's points to take back, when not the refund's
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

// A sale as stored, with what its lines sold and have returned so far.
struct SoldLine
{
    qint64 id = 0;
    QString code;
    QString name;     // the product's as stored now; the code when it is gone
    QString size;
    QString unit;
    Quantity sold;
    Quantity returned;
    Money price;
    Money discount;
    Money amount;
    QString label;    // a scale label's 13 digits

    Quantity left() const { return sold - returned; }
    Money paid() const { return amount - discount; }
};

struct Sale
{
    QString number;
    QString date;
    Payment payment = Payment::Cash;
    QString memberNumber;
    QString memberName;
    bool memberFound = false;   // a member sale whose member is still there
    Money paid;           // BD_ShiShouJinE
    Money refunded;       // BD_YiTuiJinE
    Money points;         // BD_JiFen
    QList<SoldLine> lines;

    bool fullyReturned() const;
};

// The sale of that number; nothing when there is none (failed set when the
// read itself failed).
std::optional<Sale> readSale(const QSqlDatabase &db, const QString &number, bool *failed = nullptr);

// Which sold lines go back, and how much of each.
struct ReturnedLine
{
    qint64 lineId = 0;
    Quantity quantity;
};

struct SaleReturn
{
    QString saleNumber;
    QList<ReturnedLine> lines;
    QString shownNumber;
    QString operatorId;
    QString operatorName;
    QString memo;
};

// What a line's refund is when its returned quantity goes from before to
// after: the line's refunds add up to exactly what it paid.
Money lineRefund(const SoldLine &line, Quantity before, Quantity after);
// The refund and the points of a return as the sale reads now.
struct ReturnFigures
{
    Money refund;
    Money points;
};
ReturnFigures returnFigures(const Sale &sale, const QList<ReturnedLine> &lines);

// One posting under a TH number; every figure is read from the stored sale
// inside it. Each line's returned quantity and the sale's refunded amount
// grow through guarded statements: a return past what is left is refused
// ("退货数量超过可退数量，可能已在其他收银台退货") with nothing written. The
// refund goes back the way the sale was paid. figures receives what was posted.
PostingOutcome postReturn(const QSqlDatabase &db, const SaleReturn &saleReturn, ReturnFigures *figures = nullptr);

} // namespace Till
