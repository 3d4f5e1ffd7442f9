#pragma once

#include <QByteArray>
#include <QString>

// Files chosen for an import come from outside: each is read whole only
// when it is a regular file within its size cap.
namespace sorvik::purchases {

struct ImportFileBytes
{
    QByteArray bytes;
    QString error; // empty when read

    bool ok() const { return error.isEmpty(); }
};

// `tooLarge` is the message for a file beyond `maxBytes`.
ImportFileBytes readImportFile(const QString &path, qint64 maxBytes, const QString &tooLarge);

// The MIME type the AI service is told: by the text after the last ".".
QString aiMimeTypeOf(const QString &path);

} // namespace sorvik::purchases
