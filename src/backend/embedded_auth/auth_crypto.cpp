/*
 * Wraps libsodium and Qt hashing for the sign-in code: passwords become salted Argon2id strings,
 * tokens are random bytes in base64, and digests let a token be looked up without keeping it. The
 * functions that call libsodium run ensureSodium first, so callers need no set-up order. An
 * encoded password hash carries its own parameters, which is why verifyPassword takes no cost and
 * needsRehash can compare an old hash with the cost wanted now.
 */
#include "backend/embedded_auth/auth_crypto.h"

#include "backend/backend_error.h"

#include <QCryptographicHash>

#include <sodium.h>

#include <mutex>

namespace sorvik::backend::auth_crypto {

PasswordHashCost PasswordHashCost::interactive()
{
    return { crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE };
}

PasswordHashCost PasswordHashCost::minimum()
{
    return { crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN };
}

void ensureSodium()
{
    static std::once_flag once;
    // If the lambda throws, the flag stays unset and the next caller tries again.
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw BackendError(
                QStringLiteral("libsodium could not be initialised"), QStringLiteral("crypto_unavailable"));
    });
}

namespace {

// Wipes the UTF-8 copy of a password when it goes out of scope.
struct WipedUtf8
{
    explicit WipedUtf8(const QString &text)
        : bytes(text.toUtf8())
    {
    }
    // Runs as well when hashPassword throws, since the copy is a local there.
    ~WipedUtf8() { sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size())); }
    QByteArray bytes;
};

} // namespace

QByteArray hashPassword(const QString &password, PasswordHashCost cost)
{
    ensureSodium();
    WipedUtf8 utf8(password);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, utf8.bytes.constData(), static_cast<unsigned long long>(utf8.bytes.size()),
            cost.opsLimit, cost.memLimit, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw BackendError(QStringLiteral("Could not hash the password: out of memory"),
            QStringLiteral("unexpected_failure"));
    // The text ends in a NUL, so this constructor stops at its real end and drops the rest of the
    // fixed buffer.
    return QByteArray(out);
}

bool verifyPassword(const QByteArray &encodedHash, const QString &password)
{
    ensureSodium();
    WipedUtf8 utf8(password);
    const QByteArray hash = encodedHash; // needs a NUL-terminated copy
    return crypto_pwhash_str_verify(
               hash.constData(), utf8.bytes.constData(), static_cast<unsigned long long>(utf8.bytes.size()))
        == 0;
}

bool needsRehash(const QByteArray &encodedHash, PasswordHashCost cost)
{
    ensureSodium();
    // A string libsodium cannot parse gives -1, which counts as needing a rehash too.
    return crypto_pwhash_str_needs_rehash(encodedHash.constData(), cost.opsLimit, cost.memLimit) != 0;
}

QString randomToken(int bytes)
{
    ensureSodium();
    QByteArray raw(bytes, Qt::Uninitialized);
    randombytes_buf(raw.data(), static_cast<size_t>(raw.size()));
    // The default 32 bytes give 43 characters: 44 in base64, less one padding sign.
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString tokenDigest(const QString &token)
{
    ensureSodium();
    const QByteArray in = token.toUtf8();
    unsigned char out[crypto_generichash_BYTES];
    // No key and no salt: equal tokens give equal digests, so a digest can serve as a lookup key.
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char *>(in.constData()),
        static_cast<unsigned long long>(in.size()), nullptr, 0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(out), sizeof out).toHex());
}

QString serverTokenDigest(const QString &token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace sorvik::backend::auth_crypto
