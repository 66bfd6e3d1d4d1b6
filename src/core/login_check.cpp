/*
 * Checks one login attempt against the shop database on a connection opened just for it. The
 * schema must be present and at least one employee must exist. The name and password must then
 * match a stored hash, and only after that is the schema version compared with the program's. A
 * matching initial password is replaced through StoredPasswords, and the company's details are
 * read into the same LoginOutcome that every step fills. Any failing step returns the outcome as
 * it stands, whose kind starts as ConnectionFailed.
 */
#include "login_check.h"

#include "password_hash.h"
#include "shop_schema.h"
#include "stored_passwords.h"

#include <QSqlQuery>

#include <atomic>
#include <optional>

namespace {

using Kind = LoginOutcome::Kind;

// Fills the employee's id and permissions when one of that name has the
// password; *initialPassword tells whether it was still the initial one.
bool checkPassword(const QSqlDatabase &db, const QString &userName, const QString &password, LoginOutcome &outcome,
                   bool *initialPassword)
{
    QSqlQuery query(db);
    if (!Sql::exec(query,
                   QStringLiteral("SELECT YG_QuanXian,YG_YuanGongID,YG_MiMa FROM YGZL_YuanGongJibenXinXi_SJB "
                                  "WHERE YG_XingMing=? ORDER BY YG_ID"),
                   {userName}))
        return false;
    // Set before the loop so that a name with no rows, or rows whose hashes all fail, ends as
    // WrongPassword; a failed query has already returned false with the kind untouched.
    outcome.kind = Kind::WrongPassword;
    // Several employees may share a name: rows are tried in YG_ID order and the first whose hash
    // verifies wins.
    while (query.next()) {
        const QString stored = query.value(2).toString();
        if (PasswordHash::verify(stored, password, userName)) {
            outcome.kind = Kind::LoggedIn;
            outcome.permissions = query.value(0).toString();
            outcome.employeeId = query.value(1).toString().trimmed();
            *initialPassword = PasswordHash::isInitial(stored);
            return true;
        }
    }
    return true;
}

// Logged in on this program's schema only.
Kind schemaKind(const QSqlDatabase &db, LoginOutcome &outcome)
{
    const ShopSchema::State schema = ShopSchema::state(db);
    outcome.schemaVersion = schema.version;
    switch (schema.kind) {
    case ShopSchema::State::Kind::Current:
        return Kind::LoggedIn;
    case ShopSchema::State::Kind::Older:
        return Kind::SchemaOlder;
    case ShopSchema::State::Kind::Newer:
        return Kind::SchemaNewer;
    // Any schema state other than Current, Older or Newer is reported as ConnectionFailed.
    default:
        return Kind::ConnectionFailed;
    }
}

// Whether any employee exists; nothing when the table cannot be read.
std::optional<bool> anyEmployee(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!Sql::exec(query, QStringLiteral("SELECT YG_ID FROM YGZL_YuanGongJibenXinXi_SJB") + SqlDialect::of(db).limit(1)))
        return std::nullopt;
    // With the limit of one row, next() is true exactly when the table holds at least one
    // employee.
    return query.next();
}

bool readCompany(const QSqlDatabase &db, LoginOutcome &outcome)
{
    QSqlQuery query(db);
    if (!Sql::exec(query, QStringLiteral("SELECT GS_MingCheng,GS_DianHua,GS_DiZhi FROM XTWH_GongSiJiBenXinXi_SJB")
                              + SqlDialect::of(db).limit(1)))
        return false;
    // An empty company table is not an error: hasCompany stays false and the three strings stay
    // empty.
    if (query.next()) {
        outcome.hasCompany = true;
        outcome.companyName = query.value(0).toString();
        outcome.companyTelephone = query.value(1).toString();
        outcome.companyAddress = query.value(2).toString();
    }
    return true;
}

LoginOutcome check(const QSqlDatabase &db, const QString &userName, const QString &password)
{
    LoginOutcome outcome;
    if (!ShopSchema::isPresent(db)) {
        outcome.kind = Kind::SchemaMissing;
        return outcome;
    }
    const std::optional<bool> employees = anyEmployee(db);
    // An unreadable employee table leaves the kind at its default, ConnectionFailed.
    if (!employees)
        return outcome;
    if (!*employees) {
        outcome.kind = Kind::NoEmployees;
        return outcome;
    }
    bool initialPassword = false;
    // Returns on a failed query (kind still ConnectionFailed) and on no match (WrongPassword)
    // alike.
    if (!checkPassword(db, userName, password, outcome, &initialPassword) || outcome.kind != Kind::LoggedIn)
        return outcome;
    // Nothing is written before the schema is known to be this program's.
    outcome.kind = schemaKind(db, outcome);
    if (outcome.kind != Kind::LoggedIn)
        return outcome;
    // The result of the replacement is not checked, so a failed write does not stop the login.
    if (initialPassword)
        StoredPasswords::replaceInitial(db, StoredPasswords::employees(), outcome.employeeId, password);
    // A failed company read turns the whole outcome into ConnectionFailed, although the employee
    // fields are already filled.
    if (!readCompany(db, outcome))
        outcome.kind = Kind::ConnectionFailed;
    return outcome;
}

} // namespace

namespace LoginCheck {

LoginOutcome attempt(const ShopSettings &settings, const QString &userName, const QString &password)
{
    // Atomic, so attempts on different threads get distinct names such as login-1 and login-2 and
    // never share or close each other's connection.
    static std::atomic<int> counter{0};
    const QString connection = QStringLiteral("login-%1").arg(++counter);
    LoginOutcome outcome;
    // When opening fails, the default outcome (ConnectionFailed) is returned; closeConnection runs
    // in both cases.
    if (openShopConnection(connection, settings))
        outcome = check(QSqlDatabase::database(connection, false), userName, password);
    closeConnection(connection);
    return outcome;
}

} // namespace LoginCheck
