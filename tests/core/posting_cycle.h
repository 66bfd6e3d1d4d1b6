#pragma once

#include "ledger_snapshot.h"
#include "posting.h"

#include <QMap>
#include <QSqlDatabase>
#include <QString>

#include <optional>

class ShopFixture;

// Every kind of posting the engine offers, one after another in a fixed
// order, each with small fixed amounts so that what it does to the books is
// known exactly. The crash tests run the cycle in a process they kill, then
// compare the books with the postings that committed.
namespace PostingCycle {

enum class Kind { Sale, Return, TopUp, Withdrawal, Cash, Transfer, Handover, StockIn, Stocktake };

// The session's operator while the cycle posts.
inline const QString Operator = QStringLiteral("YG002");
inline const QString OperatorName = QStringLiteral("李收银");

// The operator and a colleague with cash, a member with a balance and two
// products in stock: enough that no posting of the cycle is ever refused.
void stockShop(const ShopFixture &fixture);

// A place in the cycle gives the kind and the document number: the kind's
// prefix and the place, 14 digits wide like a stamp. A test thus knows the
// number of the posting in flight when the process died.
Kind kindAt(qint64 place);
QString kindName(Kind kind);
QString numberAt(qint64 place);
// The place a number of the cycle stands for; nothing for any other number.
std::optional<qint64> placeOf(const QString &number);

// Posts the posting of a place under its number. Anything but a commit under
// that number comes back failed.
PostingOutcome post(const QSqlDatabase &db, qint64 place);

// What the posting of a place does to the books.
void apply(LedgerSnapshot &books, qint64 place);

// The rows a posting writes under its document number, by table.
using RowCounts = QMap<QString, qint64>;
RowCounts rowsUnderNumber(Kind kind);
// The rows under every document number the tables hold; nothing when a read failed.
std::optional<QMap<QString, RowCounts>> rowsByNumber(const QSqlDatabase &db);

} // namespace PostingCycle
