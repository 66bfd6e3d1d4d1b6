#pragma once

#include <QSqlDatabase>
#include <QStringList>

// What the database's own catalog says of the shop schema: one line per
// column (table, name, type, not null, default) and per index (table, name,
// unique, columns), sorted. Two databases with equal lines have one schema.
namespace SchemaCatalog {

QStringList describe(const QSqlDatabase &db);

} // namespace SchemaCatalog
