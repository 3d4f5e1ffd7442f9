#pragma once

#include <QCborMap>
#include <QString>

namespace sorvik::backend {

// A text value of a row measured where the row keeps it. Turning a JSON
// string into a QString copies it whole (two bytes a character, and slowly),
// which for a text of hundreds of megabytes costs more than the row itself;
// a text the row keeps as plain ASCII is measured without any copy, others
// through one UTF-8 copy.
struct StoredText
{
    qsizetype length = 0; // in UTF-16 units, as QString::size() counts
    // ASCII alone and no "?" (the UTF-8 copy writes a lone surrogate as "?"):
    // valid UTF-16 whatever its length.
    bool surelyValid = true;
    QString start; // the first characters, for messages
};

// `stored` is the row as QCborMap::fromJsonObject gives it (sharing the
// row's storage); `key` names a string value of it.
StoredText measureStoredText(const QCborMap &stored, const QString &key);

} // namespace sorvik::backend
