#pragma once

#include "database.h"

#include <QString>

// What the worker part of one login attempt found out.
struct LoginOutcome
{
    enum class Kind { ConnectionFailed, SchemaMissing, NoEmployees, WrongPassword, SchemaOlder, SchemaNewer, LoggedIn };
    Kind kind = Kind::ConnectionFailed;
    int schemaVersion = 0;   // the database's, when older or newer than the program's
    QString employeeId;
    QString permissions;
    bool hasCompany = false;
    QString companyName;
    QString companyTelephone;
    QString companyAddress;
};

namespace LoginCheck {

// Checks the name and password against the employees, then the schema, and
// reads the company. Runs on a connection of its own, so a worker thread may
// call it: Qt connections belong to the thread that opened them. An initial
// password that matched is stored hashed once the schema is this program's.
LoginOutcome attempt(const ShopSettings &settings, const QString &userName, const QString &password);

} // namespace LoginCheck
