#pragma once

#include <QCborValue>
#include <QString>

#include <array>

namespace sorvik::backend {

// A text value of a row measured where the row keeps it. Turning a JSON
// string into a QString copies it whole (two bytes a character, and slowly),
// which for a text of hundreds of megabytes costs more than the row itself;
// a text the row keeps as plain ASCII is measured without any copy, others
// through one UTF-8 copy.
struct StoredText
{
    static constexpr qsizetype kKeptStartBytes = 100; // 20 characters of up to four bytes, and some over

    qsizetype length = 0; // in UTF-16 units, as QString::size() counts
    // The text's bytes alone showed it longer than the limit asked about:
    // `length` is then only a bound below the true length (each UTF-16 unit
    // takes at most three bytes), and no character was read.
    bool beyondLimit = false;
    // ASCII alone and no "?" (the UTF-8 copy writes a lone surrogate as "?"):
    // valid UTF-16 whatever its length.
    bool surelyValid = true;
    // The first bytes, kept for messages: most texts are measured and
    // pass, so they are made into a QString only when one is refused.
    std::array<char, kKeptStartBytes> startBytes {};
    qsizetype startSize = 0;

    QString start() const { return QString::fromUtf8(startBytes.data(), startSize); }
};

// `value` is a string value of the row as QCborMap::fromJsonObject gives it
// (sharing the row's storage), reached by its place in the row: a search
// by key would compare it with every key before it. With a `limit`, a text
// whose bytes number more than three times the limit is not read at all
// (beyondLimit): a plain ASCII text far beyond its column costs nothing.
StoredText measureStoredText(QCborValueConstRef value, qsizetype limit = -1);

} // namespace sorvik::backend
