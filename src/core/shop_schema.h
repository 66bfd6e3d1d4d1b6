#pragma once

#include <QSqlDatabase>
#include <QString>

// The tables of the shop database, created by the program itself.
namespace ShopSchema {

// True when the shop database already holds the program's tables.
bool isPresent(const QSqlDatabase &db);
// Creates every table and index in one transaction and seeds the company
// row "GS001" with zero balances.
bool create(const QSqlDatabase &db, QString *error = nullptr);
// Creates the tables when there are none: at once for the embedded
// database, after a Yes/No question for a server. False when the tables are
// still missing afterwards.
bool ensure(const QSqlDatabase &db);

} // namespace ShopSchema
