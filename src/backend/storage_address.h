#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace sorvik::backend {

// Storage that lives in the shop's database has no file or web address of
// its own: its objects are named "sorvik-object:<bucket>/<path>" and read
// back through StorageClient::download().
inline const QString kStoredObjectScheme = QStringLiteral("sorvik-object");

struct StoredObject
{
    QString bucket;
    QString path;
};

inline QUrl storedObjectAddress(const QString &bucket, const QString &path)
{
    QUrl url;
    url.setScheme(kStoredObjectScheme);
    url.setPath(bucket + QLatin1Char('/') + path);
    return url;
}

// The bucket and path such an address names (any query, such as the "?t="
// that makes each upload's address new, is ignored).
inline std::optional<StoredObject> storedObjectOf(const QUrl &url)
{
    if (url.scheme() != kStoredObjectScheme)
        return std::nullopt;
    const QString whole = url.path();
    const qsizetype slash = whole.indexOf(QLatin1Char('/'));
    if (slash <= 0 || slash == whole.size() - 1)
        return std::nullopt;
    return StoredObject { whole.left(slash), whole.mid(slash + 1) };
}

} // namespace sorvik::backend
