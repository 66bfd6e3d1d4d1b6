#pragma once

#include "paging.h"
#include "record_writes.h"

#include <QSqlRecord>
#include <QString>

#include <optional>

// The employee table as the employee record window writes it.
namespace EmployeeRecords {

inline const QString Table = QStringLiteral("YGZL_YuanGongJibenXinXi_SJB");
inline const QString IdColumn = QStringLiteral("YG_YuanGongID");
inline const QString WindowName = QStringLiteral("公司员工管理");
inline const QString Administrator = QStringLiteral("YG001");

// The employees the condition (with its bound values) selects, oldest first,
// with the fields the employee list shows; every employee without a
// condition; nothing when they cannot be read.
std::optional<QList<PageRecord>> list(const QString &condition, const QVariantList &values);
// ID, name, employment and remark of every employee, or of those whose ID
// and name run together hold the text; nothing when they cannot be read.
std::optional<QList<QSqlRecord>> pickList(const QString &text = {});
// The list fields of one employee, bound to the employee ID.
QString listRowStatement();
// Deletes the employee with his journal, log and permission rows, and logs it.
bool remove(const QString &id);

// "YG" and the number, padded with zeros to at least three digits.
QString idFor(qint64 number);
// The ID after the newest row, moved on past IDs typed by hand that already
// hold it; nothing when the table cannot be read.
std::optional<QString> nextId();
// Adds an employee without an operation log entry: the first administrator
// is created before anyone is logged in.
bool insertUnlogged(const RecordValues &values);

} // namespace EmployeeRecords
