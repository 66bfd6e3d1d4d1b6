#pragma once

#include <QSqlDatabase>

// A shop database as the first release left it: that release's schema
// (tests/core/fixtures/first-release.<engine>.sql, without a version table)
// and the rows its postings wrote on a day of sales: a member with a top-up,
// a cashier, a product sold, journals and log entries.
namespace FirstRelease {

// Into an empty database; fails the test process when it cannot.
void create(const QSqlDatabase &db);

} // namespace FirstRelease
