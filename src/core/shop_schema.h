#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

// The tables of the shop database, created by the program itself, and the
// numbered steps that bring an older shop database to the program's schema.
namespace ShopSchema {

// The version of the schema this program writes: the highest upgrade step.
int programVersion();
// What PostgreSQL lists as this program's connections: "qhclient/<version>".
QString applicationName();

// Another connection of this program to the PostgreSQL database: its
// application name and the address it connects from ("local" for a socket).
struct ConnectedTill
{
    QString programName;
    QString address;
};
// Every other connection of this program (any version) to the database.
std::optional<QList<ConnectedTill>> connectedTills(const QSqlDatabase &db);

// True when the shop database already holds the program's tables.
bool isPresent(const QSqlDatabase &db);
// Creates every table and index in one transaction, records the program's
// version and seeds the company row "GS001" with zero balances.
bool create(const QSqlDatabase &db, QString *error = nullptr);
// Creates the tables when there are none: at once for the embedded
// database, after a Yes/No question for a server. False when the tables are
// still missing afterwards.
bool ensure(const QSqlDatabase &db);

struct State
{
    enum class Kind { Missing, Current, Older, Newer, Unreadable };
    Kind kind = Kind::Unreadable;
    int version = 0;   // the database's; program tables without a version table are version 1
};
// Read-only: nothing is written.
State state(const QSqlDatabase &db);

// One upgrade step as shipped: sql/upgrades/NNN-name.<engine>.sql.
struct Step
{
    int version = 0;
    QString name;
    QString script;
};

struct UpgradeEvent
{
    enum class Kind { Waiting, StepStarted, StepDone };
    Kind kind = Kind::StepStarted;
    int step = 0;    // the step's version
    int index = 0;   // 1-based among the steps this run
    int count = 0;
};
using Observer = std::function<void(const UpgradeEvent &)>;

struct UpgradeResult
{
    bool ok = false;
    int failedStep = 0;   // 0: refused before any step (older tills connected, version unreadable)
    QString statement;
    QString error;
    int version = 0;      // the database's version afterwards
};

// Runs each missing step in a transaction of its own: the version is read
// again inside it (another till may have run the step meanwhile), then the
// script, the step's version row and the operation log entry. A failure
// rolls the step back and keeps the last completed version. On PostgreSQL
// the steps wait for another till's upgrade, and are refused while a till
// of an older program is connected. No widgets: the login runs it on its worker.
UpgradeResult upgrade(const QSqlDatabase &db, const QString &operatorId, const Observer &observer = {});
// As upgrade(), with other steps than the shipped ones (tests of failing steps).
UpgradeResult upgradeWith(const QSqlDatabase &db, const QString &operatorId, const QList<Step> &steps,
                          const Observer &observer = {});

} // namespace ShopSchema
