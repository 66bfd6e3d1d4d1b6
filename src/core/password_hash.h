#pragma once

#include <QString>

// Passwords of employees and members are stored as argon2id hashes and
// checked in C++; the password itself is never stored or compared in SQL.
namespace PasswordHash {

// An argon2id hash in the standard encoded form ("$argon2id$v=19$m=...").
// Empty when hashing failed (out of memory).
QString hash(const QString &password);
// True when the password matches the stored hash. An empty or malformed
// stored value never matches.
bool verify(const QString &storedHash, const QString &password);

} // namespace PasswordHash
