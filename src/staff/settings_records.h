#pragma once

#include "record_writes.h"

#include <QSqlRecord>

#include <optional>

// The one-row settings tables: the company's details on the shop database,
// the program's options on the local one.
namespace SettingsRecords {

// The company row; an empty record when there is none, nothing when the
// table cannot be read.
std::optional<QSqlRecord> company();
// Writes the company's columns into its row, or adds the row, with the log entry.
bool writeCompany(const RecordValues &values, const LogEntry &log);
// Caption, colouring and rows per page as stored; an empty record when
// nothing is, nothing when the table cannot be read.
std::optional<QSqlRecord> options();
bool writeOptions(const RecordValues &values);

} // namespace SettingsRecords
