#pragma once

#include <QString>

// Passwords of employees and members are stored as argon2id hashes and
// checked in C++; the password itself is never stored or compared in SQL.
//
// An import gives a member the name as initial password. The name is stored in
// clear beside it, so a hash of it would hide nothing and cost a tenth of a
// second per row: the row holds the initial-password marker instead, and the
// first successful check (or any change) replaces it by a real hash.
namespace PasswordHash {

// An argon2id hash in the standard encoded form ("$argon2id$v=19$m=...").
// Empty when hashing failed (out of memory).
QString hash(const QString &password);
// True when the password matches the stored hash. An empty or malformed
// stored value, and the initial-password marker, never match.
bool verify(const QString &storedHash, const QString &password);
// As above, and a stored initial-password marker matches the holder's name,
// compared in constant time.
bool verify(const QString &stored, const QString &password, const QString &name);

// The stored value meaning "initial password: the name". It never begins with
// "$", as every argon2id string does.
QString initialMarker();
bool isInitial(const QString &stored);

} // namespace PasswordHash
