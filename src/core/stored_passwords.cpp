/*
 * Checks a typed password against member or employee rows. A PasswordColumns gives the table and
 * column names for each. When the match is against an initial password, check replaces it with a
 * fresh hash, calling replaceInitial only after finishing its own query.
 */
#include "stored_passwords.h"

#include "database.h"
#include "password_hash.h"

#include <QSqlQuery>

namespace StoredPasswords {

const PasswordColumns &members()
{
    // The static object is built once, so every caller gets the same one and may keep the
    // reference.
    static const PasswordColumns columns{QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB"), QStringLiteral("KH_BianHao"),
                                         QStringLiteral("KH_MiMa"), QStringLiteral("KH_MingCheng")};
    return columns;
}

const PasswordColumns &employees()
{
    static const PasswordColumns columns{QStringLiteral("YGZL_YuanGongJibenXinXi_SJB"),
                                         QStringLiteral("YG_YuanGongID"), QStringLiteral("YG_MiMa"),
                                         QStringLiteral("YG_XingMing")};
    return columns;
}

std::optional<bool> check(const QSqlDatabase &db, const PasswordColumns &columns, const QString &key,
                          const QString &password)
{
    QSqlQuery query(db);
    if (!Sql::exec(query, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                              .arg(columns.password, columns.name, columns.table, columns.key),
                   {key}))
        return std::nullopt;
    // Several rows may share the key; the first whose password verifies wins. The row's name goes
    // to verify for the initial-password case. No rows, or none that verify, gives false.
    while (query.next()) {
        const QString stored = query.value(0).toString();
        if (!PasswordHash::verify(stored, password, query.value(1).toString()))
            continue;
        // The read is finished before the UPDATE runs on the same connection. replaceInitial's
        // result is ignored, so the check still succeeds if the write fails.
        query.finish();
        if (PasswordHash::isInitial(stored))
            replaceInitial(db, columns, key, password);
        return true;
    }
    return false;
}

bool replaceInitial(const QSqlDatabase &db, const PasswordColumns &columns, const QString &key,
                    const QString &password)
{
    const QString hash = PasswordHash::hash(password);
    if (hash.isEmpty())
        return false;
    QSqlQuery query(db);
    // %2 appears twice. The WHERE clause also requires the initial marker, so a password changed
    // meanwhile is left untouched.
    return Sql::exec(query, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %2 = ?")
                                .arg(columns.table, columns.password, columns.key),
                     {hash, key, PasswordHash::initialMarker()});
}

} // namespace StoredPasswords
