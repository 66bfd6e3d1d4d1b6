#pragma once

#include "record_writes.h"

#include <QVariantList>

// The messaging records' writes: one statement and its log entry in one
// transaction; false when nothing was stored.
namespace LoggedWrite {

bool run(const QString &statement, const QVariantList &values, const LogEntry &log);

} // namespace LoggedWrite
