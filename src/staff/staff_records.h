#pragma once

#include "record_writes.h"

#include <QList>

#include <functional>

class QSqlQuery;

// Writes of the staff windows that touch several rows at once.
namespace StaffRecords {

// Runs the statements and the log entry in one transaction: all or none.
bool write(const std::function<bool(QSqlQuery &)> &statements, const LogEntry &log);
// Deletes the rows whose key column holds one of the keys, all or none.
bool removeEach(const QString &table, const QString &keyColumn, const QList<qint64> &keys, const LogEntry &log);

// Deletes operation log entries by their ids, all or none.
bool removeLogEntries(const QList<qint64> &ids, const LogEntry &log);

} // namespace StaffRecords
