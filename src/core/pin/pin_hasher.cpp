/*
 * Turns a PIN into a salted PBKDF2 text and checks an entered PIN against a stored one. The
 * algorithm name, iteration count and salt travel inside the stored text, so verifyPin() can
 * repeat the derivation hashPin() made even after the default count changes. Both need libsodium
 * initialised first, since it supplies the random salt and the constant-time comparison.
 */
#include "core/pin/pin_hasher.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QStringList>

#include <sodium.h>

#include <stdexcept>

namespace sorvik::pin {

namespace {

constexpr auto kAlgorithm = "pbkdf2_sha256";
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// A stored value names its own iteration count; refuse absurd ones so that a
// damaged row cannot stall the sign-in screen.
constexpr int kMaxIterations = 5000000;

void ensureSodium()
{
    // sodium_init() is safe to call repeatedly and from any thread.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

QByteArray derive(const QString &pin, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, pin.toUtf8(), salt, iterations, kHashBytes);
}

// Two empty arrays count as different, so an empty PIN matches nothing.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // Lengths are not secret; the contents are compared in constant time.
    if (a.size() != b.size() || a.isEmpty())
        return false;
    return sodium_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

} // namespace

QString hashPin(const QString &pin)
{
    return hashPin(pin, kPinHashIterations);
}

QString hashPin(const QString &pin, int iterations)
{
    ensureSodium();
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    randombytes_buf(salt.data(), static_cast<size_t>(salt.size()));
    const QByteArray hash = derive(pin, salt, iterations);
    // The base64 alphabet has no "$", so verifyPin() can split the text at it and get exactly four
    // parts.
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kAlgorithm))
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool isLegacyPin(const QString &stored)
{
    return stored.size() == 4;
}

PinCheck verifyPin(const QString &pin, const QString &stored)
{
    ensureSodium();
    if (stored.isEmpty())
        return {};
    // This comes before the split because a four-character value would fail the format check below
    // and be refused.
    if (isLegacyPin(stored)) {
        const bool matches = sameBytes(pin.toUtf8(), stored.toUtf8());
        // A rehash is asked for only after a match, when the entered PIN is known to be the stored
        // one.
        return { matches, matches };
    }

    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String(kAlgorithm))
        return {};
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return {};
    // Without the abort option Qt skips invalid characters, and a damaged salt or hash would
    // decode to other bytes instead of being refused.
    const auto salt
        = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto expected
        = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // derive() gives kHashBytes bytes, so a hash of another length could not match; it is refused
    // before the slow derivation runs.
    if (!salt || !expected || salt.decoded.isEmpty() || expected.decoded.size() != kHashBytes)
        return {};
    return { sameBytes(derive(pin, salt.decoded, iterations), expected.decoded), false };
}

} // namespace sorvik::pin
