/*
 * Keeps stored objects as plain files, with the content type of each in a second file of the same
 * name under a parallel folder. Bucket and path are first tested as text and then resolved beneath
 * the root; a refused name becomes an empty optional, which the coroutines turn into a "400"
 * error. Upload, download and contentType work out their paths and copies before giving up the
 * thread, then do the file work in one later turn of the event loop. publicUrl answers at once.
 */
#include "backend/embedded/embedded_storage.h"

#include "backend/backend_error.h"
#include "backend/embedded/event_loop_turn.h"
#include "backend/owner_only_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace sorvik::backend::embedded {

namespace {

bool isSafeBucket(const QString &bucket)
{
    // The first character must be a letter or digit, which keeps ".types" from being a bucket;
    // dots may follow singly, so "a.b" passes and "a..b" does not.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9_.-]*$"));
    return pattern.match(bucket).hasMatch() && !bucket.contains(QStringLiteral(".."));
}

bool isSafePath(const QString &path)
{
    // The colon rules out Windows drive and stream names, such as "C:x".
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\'))
        || path.contains(QChar(0)) || QDir::isAbsolutePath(path) || path.contains(QLatin1Char(':')))
        return false;
    // split keeps empty parts, so "a//b" and "a/" are refused along with "." and "..".
    const QStringList parts = path.split(QLatin1Char('/'));
    return std::none_of(parts.cbegin(), parts.cend(), [](const QString &part) {
        return part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..");
    });
}

BackendError invalidKey(const QString &bucket, const QString &path)
{
    return BackendError(QStringLiteral("Invalid key: %1/%2").arg(bucket, path), QStringLiteral("400"));
}

void writeFile(const QString &file, const QByteArray &bytes)
{
    if (!makeOwnerOnlyFolder(QFileInfo(file).absolutePath()))
        throw BackendError(
            QStringLiteral("Could not create the folder for %1").arg(file), QStringLiteral("500"));
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failure before
    // that leaves an earlier object as it was. Permissions are narrowed before the first byte is
    // written.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)
        || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || out.write(bytes) != bytes.size() || !out.commit())
        throw BackendError(
            QStringLiteral("Could not write %1: %2").arg(file, out.errorString()), QStringLiteral("500"));
}

} // namespace

// The context is borrowed, not owned: waiting calls are resumed through it, so it has to outlive
// them.
EmbeddedStorage::EmbeddedStorage(QString root, QObject *context)
    : m_root(std::move(root))
    , m_context(context)
{
}

std::optional<QString> EmbeddedStorage::objectFile(const QString &bucket, const QString &path) const
{
    if (!isSafeBucket(bucket) || !isSafePath(path))
        return std::nullopt;
    const QString bucketRoot = QDir::cleanPath(m_root + QLatin1Char('/') + bucket);
    const QString file = QDir::cleanPath(bucketRoot + QLatin1Char('/') + path);
    // The trailing slash matters: without it "/data/docs2/x" would count as lying inside
    // "/data/docs".
    if (!file.startsWith(bucketRoot + QLatin1Char('/')))
        return std::nullopt;
    return file;
}

std::optional<QString> EmbeddedStorage::typeFile(const QString &bucket, const QString &path) const
{
    // Called for its name checks alone; the sidecar path is then built from the same names.
    if (!objectFile(bucket, path))
        return std::nullopt;
    return QDir::cleanPath(m_root + QStringLiteral("/.types/") + bucket + QLatin1Char('/') + path);
}

QCoro::Task<void> EmbeddedStorage::upload(const QString &bucket, const QString &path, const QByteArray &bytes,
    const QString &contentType, bool upsert)
{
    // Copies first: the caller's references may not outlive the first turn.
    const auto file = objectFile(bucket, path);
    const auto types = typeFile(bucket, path);
    const QString bucketCopy = bucket, pathCopy = path, typeCopy = contentType;
    const QByteArray data = bytes;
    co_await NextTurn { m_context };
    if (!file || !types)
        throw invalidKey(bucketCopy, pathCopy);
    // No co_await stands between this test and the writes, so another upload on the same event
    // loop cannot slip in between.
    if (!upsert && QFileInfo::exists(*file))
        throw BackendError(QStringLiteral("The resource already exists"), QStringLiteral("409"));
    writeFile(*file, data);
    writeFile(*types, typeCopy.toUtf8());
}

QCoro::Task<QByteArray> EmbeddedStorage::download(const QString &bucket, const QString &path)
{
    const auto file = objectFile(bucket, path);
    const QString bucketCopy = bucket, pathCopy = path;
    co_await NextTurn { m_context };
    if (!file)
        throw invalidKey(bucketCopy, pathCopy);
    QFile in(*file);
    if (!in.open(QIODevice::ReadOnly))
        throw BackendError(QStringLiteral("Object not found"), QStringLiteral("404"));
    co_return in.readAll();
}

QCoro::Task<QString> EmbeddedStorage::contentType(const QString &bucket, const QString &path)
{
    const auto types = typeFile(bucket, path);
    const QString bucketCopy = bucket, pathCopy = path;
    co_await NextTurn { m_context };
    if (!types)
        throw invalidKey(bucketCopy, pathCopy);
    QFile in(*types);
    if (!in.open(QIODevice::ReadOnly))
        throw BackendError(QStringLiteral("Object not found"), QStringLiteral("404"));
    co_return QString::fromUtf8(in.readAll());
}

// Does not look whether the object exists; refused names give an empty URL.
QUrl EmbeddedStorage::publicUrl(const QString &bucket, const QString &path) const
{
    const auto file = objectFile(bucket, path);
    return file ? QUrl::fromLocalFile(*file) : QUrl();
}

} // namespace sorvik::backend::embedded
