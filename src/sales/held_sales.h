#pragma once

#include "posting.h"
#include "till_posting.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// Sales a cashier parks to serve someone else, and recalls later at this or
// another till. A held sale posts no money and no stock: it is a header and
// its lines until one till claims it, which deletes it. Held rows are never
// changed, so a claim that deletes the header takes exactly what was listed.
namespace HeldSales {

struct HeldSale
{
    QString key;            // made by the program
    QString till;
    QString operatorId;
    QString operatorName;
    QString memberNumber;   // empty: no member
    QString memberName;
    QString memo;
    int lineCount = 0;
    Money payable;
    QDateTime time;
    QList<Till::Line> lines;   // filled by claim(), not by list()
};

// The sale as it stands at the till: its member, memo, operator and lines.
HeldSale fromDocument(const Till::Document &document);

// Writes the header, the lines and the operation log in one posting;
// committed with the new key.
PostingOutcome hold(const QSqlDatabase &db, const HeldSale &sale);

// Every held sale, newest first, without lines; nothing when the read failed.
std::optional<QList<HeldSale>> list(const QSqlDatabase &db);

struct Claim
{
    PostingOutcome outcome;
    HeldSale sale;   // the listed header with its lines, when committed
};

// Takes a listed sale off the list with its lines. Another till that claimed
// or removed it first leaves nothing to delete: the posting rolls back and
// "该挂单已被其他收银台取出" is shown (outcome stopped).
Claim claim(const QSqlDatabase &db, const HeldSale &listed);

// Deletes a listed sale and its lines, logged; stopped as claim() when gone.
PostingOutcome remove(const QSqlDatabase &db, const HeldSale &listed);

} // namespace HeldSales
