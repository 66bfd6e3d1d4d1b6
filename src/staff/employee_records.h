#pragma once

#include "record_writes.h"

#include <QString>

#include <optional>

// The employee table as the employee record window writes it.
namespace EmployeeRecords {

inline const QString Table = QStringLiteral("YGZL_YuanGongJibenXinXi_SJB");
inline const QString IdColumn = QStringLiteral("YG_YuanGongID");
inline const QString WindowName = QStringLiteral("公司员工管理");
inline const QString Administrator = QStringLiteral("YG001");

// "YG" and the number, padded with zeros to at least three digits.
QString idFor(qint64 number);
// The ID after the newest row, moved on past IDs typed by hand that already
// hold it; nothing when the table cannot be read.
std::optional<QString> nextId();
// Adds an employee without an operation log entry: the first administrator
// is created before anyone is logged in.
bool insertUnlogged(const RecordValues &values);

} // namespace EmployeeRecords
