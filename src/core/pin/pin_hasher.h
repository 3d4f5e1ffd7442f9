#pragma once

#include <QString>

namespace sorvik::pin {

// Stored staff PINs look like "pbkdf2_sha256$<iterations>$<salt>$<hash>"
// (salt and hash in base64). Such a text is never four characters long, so a
// stored value of exactly four characters is a PIN kept from before hashing.
inline constexpr int kPinHashIterations = 200000;

// A new stored form of the PIN, with a fresh random 16-byte salt. Slow on
// purpose (a few hundred milliseconds).
QString hashPin(const QString &pin);
QString hashPin(const QString &pin, int iterations);

struct PinCheck
{
    bool matches = false;
    // The stored value held the digits themselves: write hashPin() after a match.
    bool needsRehash = false;
};

// Compares in constant time. An empty, malformed or unknown stored value
// never matches.
PinCheck verifyPin(const QString &pin, const QString &stored);

// True when `stored` holds plain digits rather than a hash.
bool isLegacyPin(const QString &stored);

} // namespace sorvik::pin
