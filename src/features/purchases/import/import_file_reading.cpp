/*
 * Reads a chosen file into memory under a byte cap, reporting failure as a message in the result,
 * and derives a MIME type from the file's extension.
 */
#include "features/purchases/import/import_file_reading.h"

#include <QFile>
#include <QFileInfo>

namespace sorvik::purchases {

ImportFileBytes readImportFile(const QString &path, qint64 maxBytes, const QString &tooLarge)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return { {}, QStringLiteral("The file cannot be read.") };
    if (info.size() > maxBytes)
        return { {}, tooLarge };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { {}, file.errorString() };
    // The size may have changed since it was checked.
    QByteArray bytes = file.read(maxBytes + 1);
    // The one extra byte requested tells a file of exactly maxBytes, which is accepted, from a
    // longer one.
    if (bytes.size() > maxBytes)
        return { {}, tooLarge };
    return { bytes, QString() };
}

QString aiMimeTypeOf(const QString &path)
{
    const QString extension = path.section(QLatin1Char('.'), -1).toLower();
    if (extension == QLatin1String("pdf"))
        return QStringLiteral("application/pdf");
    if (extension == QLatin1String("png"))
        return QStringLiteral("image/png");
    // Covers jpg and jpeg, and also every other ending.
    return QStringLiteral("image/jpeg");
}

} // namespace sorvik::purchases
