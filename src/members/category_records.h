#pragma once

#include "record_writes.h"

#include <QString>

#include <optional>

// The category rows (of every kind) as the category window reads and writes them.
namespace CategoryRecords {

struct Category
{
    bool found = false;
    qint64 parent = 0;
    QString name;
    QString remark;
};

// The category of the id; nothing when the table cannot be read.
std::optional<Category> read(qint64 id);
bool add(qint64 parent, const QString &kind, const QString &name, const QString &remark, const LogEntry &log);
bool change(qint64 id, const QString &name, const QString &remark, const LogEntry &log);
bool remove(qint64 id, const LogEntry &log);

} // namespace CategoryRecords
