#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace sorvik::backend::auth_crypto {

// Argon2id work factors. Accounts use the interactive level; tests may lower
// it to the minimum so that they stay quick (the algorithm stays the same).
struct PasswordHashCost
{
    unsigned long long opsLimit;
    std::size_t memLimit;

    static PasswordHashCost interactive();
    static PasswordHashCost minimum();
};

// Initialises libsodium once per process; safe to call from any thread.
void ensureSodium();

// The encoded Argon2id string (algorithm, parameters, salt and hash).
// Throws BackendError when the machine cannot spare the memory.
QByteArray hashPassword(const QString &password, PasswordHashCost cost);
bool verifyPassword(const QByteArray &encodedHash, const QString &password);
bool needsRehash(const QByteArray &encodedHash, PasswordHashCost cost);

// A random token of `bytes` bytes as URL-safe base64 without padding.
QString randomToken(int bytes = 32);

// What the database keeps of a token: its unkeyed BLAKE2b digest in hex.
// The tokens are random and long, so a fast hash is enough.
QString tokenDigest(const QString &token);
// The SHA-256 digest in hex, which a PostgreSQL server computes itself: the
// shared server finds the session of the token a connection names by it.
QString serverTokenDigest(const QString &token);

} // namespace sorvik::backend::auth_crypto
