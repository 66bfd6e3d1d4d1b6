#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>

// Column names (constants from code) and the values to bind to them.
using RecordValues = QList<QPair<QString, QVariant>>;

// The operation log entry written with a record change.
struct LogEntry
{
    QString category;
    QString action;
    QString result;
    QString description;
};

// Record changes of the record windows and lists: each writes its rows and the
// log entry in one transaction and is rolled back whole when a step fails.
namespace RecordWrites {

bool insert(const QString &table, const RecordValues &values, const LogEntry &log);
bool update(const QString &table, const RecordValues &values, const QString &keyColumn, const QVariant &key,
            const LogEntry &log);
// Deletes the rows whose key column holds the key, table by table in order.
bool remove(const QList<QPair<QString, QString>> &tablesAndKeyColumns, const QVariant &key, const LogEntry &log);
// One above the highest identity of a table (1 when empty), the usual source
// of a new record's number; nothing when it cannot be read.
std::optional<qint64> nextIdentity(const QString &table, const QString &identityColumn);

} // namespace RecordWrites
