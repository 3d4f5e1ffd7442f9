/*
 * Checks a chosen logo file, uploads it and returns the address to save in the profile.
 * storeCompanyLogo takes the extension from the file name, and readLogoFile must accept the file
 * before storage is touched, so a refused file leaves the stored logo as it was. The extension
 * then also decides the object's path and its content type.
 */
#include "features/settings/logo_upload.h"

#include "backend/backend_client.h"
#include "core/settings/settings_failure.h"
#include "shared/pdf/logo_fetcher.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUrl>

namespace sorvik::settings {

namespace {

const QString kLogoBucket = QStringLiteral("company-logos");

// Expects the extension in lower case, because the list is compared by exact case. The checks go
// from cheap to costly: name, size on disk, bytes read, and last a full decode.
QByteArray readLogoFile(const QString &filePath, const QString &extension)
{
    if (!logoExtensions().contains(extension))
        throw SettingsFailure(QStringLiteral("Only %1 images can be used as a logo")
                                  .arg(logoExtensions().join(QStringLiteral(", ")).toUpper()));
    const QFileInfo info(filePath);
    if (!info.isFile())
        throw SettingsFailure(QStringLiteral("The chosen file cannot be read"));
    if (info.size() > maxLogoBytes())
        throw SettingsFailure(
            QStringLiteral("The logo must be smaller than %1 MB").arg(maxLogoBytes() / (1024 * 1024)));
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw SettingsFailure(QStringLiteral("The chosen file cannot be read"));
    // Read one byte past the cap: the file may have grown since it was checked.
    const QByteArray bytes = file.read(maxLogoBytes() + 1);
    // A file of exactly the cap passes; the one extra byte read above is what reveals a larger
    // one.
    if (bytes.size() > maxLogoBytes())
        throw SettingsFailure(
            QStringLiteral("The logo must be smaller than %1 MB").arg(maxLogoBytes() / (1024 * 1024)));
    // Looks at the content, not the name, so a renamed text file is refused. An empty file or a
    // failed read gives no image either and ends here.
    if (QImage::fromData(bytes).isNull())
        throw SettingsFailure(QStringLiteral("The chosen file is not an image"));
    return bytes;
}

} // namespace

const QStringList &logoExtensions()
{
    static const QStringList extensions { QStringLiteral("bmp"), QStringLiteral("gif"),
        QStringLiteral("jpeg"), QStringLiteral("jpg"), QStringLiteral("png") };
    return extensions;
}

qint64 maxLogoBytes()
{
    return pdf::kMaxLogoBytes;
}

QString logoObjectPath(const QString &companyId, const QString &extension)
{
    // Each extension has its own object: "c1/logo.png" and "c1/logo.jpg" can exist side by side.
    return companyId + QStringLiteral("/logo.") + extension;
}

// The arguments are taken by value because the coroutine still uses its own copies after it has
// been suspended.
QCoro::Task<QString> storeCompanyLogo(QString companyId, QString filePath, QDateTime now)
{
    const QString fileName = QFileInfo(filePath).fileName();
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // "shop.final.PNG" gives "png". A name without a dot gives an empty extension, which
    // readLogoFile refuses.
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
    const QByteArray bytes = readLogoFile(filePath, extension);

    backend::StorageClient &storage = backend::backend().storage();
    const QString objectPath = logoObjectPath(companyId, extension);
    const QString contentType = QStringLiteral("image/") + extension;
    QCoro::Task<void> uploading = storage.upload(kLogoBucket, objectPath, bytes, contentType, true);
    co_await uploading;

    // The time makes each upload's address new, so nothing shows a cached copy.
    QUrl address = storage.publicUrl(kLogoBucket, objectPath);
    address.setQuery(QStringLiteral("t=") + QString::number(now.toMSecsSinceEpoch()));
    co_return address.toString(QUrl::FullyEncoded);
}

} // namespace sorvik::settings
