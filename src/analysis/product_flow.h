#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The operator's snapshot of how much of every product went out or came in
// over a date range, in the shared scratch table, written in one posting.
namespace ProductFlow {

enum class Direction { Out, In };
enum class Collection { Collected, NoProducts, Failed };

// The statistics row types a direction counts: out are sales (and "出库",
// should a document write it), in are stock-ins; returns count in neither.
QStringList documentTypes(Direction direction);

// In one transaction: the operator's previous rows go, one row per product
// comes in (its total over start..end, both "yyyy-MM-dd", 0 without rows),
// the log entry is written. A failure keeps the previous snapshot.
Collection collect(const QSqlDatabase &db, const QString &operatorId, Direction direction, const QString &start,
                   const QString &end);

} // namespace ProductFlow
