#pragma once

#include "record_writes.h"

#include <QList>
#include <QString>

#include <optional>

// The custom names the product forms offer as field titles.
namespace CustomNameRecords {

struct Name
{
    QString id;
    QString name;
};

// Every custom name, oldest first; nothing when they cannot be read.
std::optional<QList<Name>> all();
// Whether a custom name is the name, compared trimmed as names are stored.
std::optional<bool> nameTaken(const QString &name);
std::optional<bool> exists(qint64 id);
bool add(const QString &name, const LogEntry &log);
bool rename(qint64 id, const QString &name, const LogEntry &log);
bool remove(qint64 id, const LogEntry &log);

} // namespace CustomNameRecords
