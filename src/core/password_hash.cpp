/*
 * Hashes passwords with libsodium's argon2id in its encoded string form and checks them against
 * stored values, initialising libsodium once on first use. The three-argument verify sends a
 * stored initial-password marker to a constant-time comparison with the holder's name, and every
 * other stored value to the hash check.
 */
#include "password_hash.h"

#include <sodium.h>

namespace {

// At least OWASP's recommendation for argon2id: 19 MiB of memory, 2 passes.
constexpr unsigned long long Passes = 2;
// 19 * 1024 * 1024 = 19,922,944 bytes, passed to libsodium as the memory limit in bytes.
constexpr size_t Memory = 19u * 1024u * 1024u;

bool sodiumReady()
{
    // A function-local static, so sodium_init runs once, even with several threads. A negative
    // return makes every hash and verify fail.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Digests of equal length, so that the comparison takes as long whatever the texts.
bool sameText(const QString &a, const QString &b)
{
    const QByteArray left = a.toUtf8();
    const QByteArray right = b.toUtf8();
    unsigned char leftDigest[crypto_generichash_BYTES];
    unsigned char rightDigest[crypto_generichash_BYTES];
    // Both texts become fixed-size BLAKE2b digests, so sodium_memcmp always compares the same
    // number of bytes.
    crypto_generichash(leftDigest, sizeof leftDigest, reinterpret_cast<const unsigned char *>(left.constData()),
                       static_cast<unsigned long long>(left.size()), nullptr, 0);
    crypto_generichash(rightDigest, sizeof rightDigest, reinterpret_cast<const unsigned char *>(right.constData()),
                       static_cast<unsigned long long>(right.size()), nullptr, 0);
    return sodium_memcmp(leftDigest, rightDigest, sizeof leftDigest) == 0;
}

} // namespace

namespace PasswordHash {

QString hash(const QString &password)
{
    if (!sodiumReady())
        return {};
    const QByteArray bytes = password.toUtf8();
    char encoded[crypto_pwhash_STRBYTES];
    // The passes and memory are written into the encoded string, so verify reads them back from
    // the stored value rather than from these constants.
    if (crypto_pwhash_str_alg(encoded, bytes.constData(), static_cast<unsigned long long>(bytes.size()), Passes,
                              Memory, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QString::fromLatin1(encoded);
}

bool verify(const QString &storedHash, const QString &password)
{
    // Surrounding whitespace in the stored value is ignored.
    const QByteArray stored = storedHash.trimmed().toLatin1();
    // A value that could not fit the library's fixed-size string buffer is refused before it is
    // read.
    if (!sodiumReady() || stored.isEmpty() || stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

bool verify(const QString &stored, const QString &password, const QString &name)
{
    if (!isInitial(stored))
        return verify(stored, password);
    // Only a marker reaches the name comparison; it still needs libsodium, which supplies the
    // digest and compare.
    return sodiumReady() && sameText(password, name);
}

QString initialMarker()
{
    return QStringLiteral("initial-password:name");
}

bool isInitial(const QString &stored)
{
    return stored.trimmed() == initialMarker();
}

} // namespace PasswordHash
