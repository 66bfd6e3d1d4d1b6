#pragma once

#include "record_writes.h"

#include <QList>
#include <QString>

#include <optional>

// The employees' function permissions, one row a function of a window group.
namespace PermissionRecords {

struct Granted
{
    QString id;
    QString name;
};

struct Function
{
    QString group;   // empty for a group itself
    QString name;
};

// The employee's permissions in the group, oldest first; nothing when they cannot be read.
std::optional<QList<Granted>> granted(const QString &employee, const QString &group);
// Grants the functions the employee has not got yet, all or none, with the log entry.
bool grant(const QString &employee, const QList<Function> &functions, const LogEntry &log);
// Withdraws the permission rows of the ids, all or none, with the log entry.
bool withdraw(const QList<qint64> &ids, const LogEntry &log);
// Withdraws every permission of the employee, with the log entry.
bool clear(const QString &employee, const LogEntry &log);

} // namespace PermissionRecords
