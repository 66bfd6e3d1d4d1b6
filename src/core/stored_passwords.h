#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

// Where a password is kept: the table, the row's key, the password and the
// holder's name (an initial password is the name).
struct PasswordColumns
{
    QString table;
    QString key;
    QString password;
    QString name;
};

// The checks of stored member and employee passwords that may write: a
// matching initial password is replaced by a real hash at once.
namespace StoredPasswords {

const PasswordColumns &members();
const PasswordColumns &employees();

// Whether the password matches that of the row with the key; nothing when
// the query failed.
std::optional<bool> check(const QSqlDatabase &db, const PasswordColumns &columns, const QString &key,
                          const QString &password);
// After a successful check of an initial password: stores the hash of the
// password typed, unless the row's password changed meanwhile. False when
// the write failed; the marker then stays and the next check tries again.
bool replaceInitial(const QSqlDatabase &db, const PasswordColumns &columns, const QString &key,
                    const QString &password);

} // namespace StoredPasswords
