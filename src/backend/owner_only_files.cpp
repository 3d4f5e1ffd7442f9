/*
 * Creates folders and sets modes so that data stays readable by its owner alone. Changes of mode
 * go through setModeIfNeeded(), which touches the disk only when the mode differs and logs a
 * warning when it fails. The process-wide list of the user's own folders decides how far
 * makeOwnerOnlyFolder() and tightenDataFolder() go, so leaveUsersFolderAlone() has to run before
 * them to have an effect. Links are skipped when existing files and trees are tightened, and
 * linkedDatabaseFile() reports those in the database's place.
 */
#include "backend/owner_only_files.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>

#include <filesystem>
#include <system_error>

namespace sorvik::backend {

namespace {

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner;
// The mode bits proper; permissions() adds the current user's flags too.
constexpr QFileDevice::Permissions kModeBits = kOwnerFolder | QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

bool setModeIfNeeded(const QString &path, QFileDevice::Permissions wanted)
{
    // A file at 0644 differs from 0600 and is changed. A missing path reads as no permissions, so
    // it goes on to setPermissions(), which fails, and the result is false.
    if ((QFile::permissions(path) & kModeBits) == wanted)
        return true;
    if (QFile::setPermissions(path, wanted))
        return true;
    qWarning().noquote() << QStringLiteral("Could not restrict %1 to its owner").arg(path);
    return false;
}

// Guards usersFolders, which only grows while the program runs.
QMutex usersFoldersMutex;
QStringList usersFolders; // canonical paths

QString canonicalOrClean(const QString &path)
{
    // canonicalFilePath() is empty for a path that does not exist, so such a path is compared by
    // its cleaned absolute form, with links unresolved.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

} // namespace

bool makeOwnerOnlyFolder(const QString &path, QString *problem)
{
    // Each level made here is restricted as soon as it exists; levels that
    // were already there are left as they are, apart from the folder itself.
    QStringList missing;
    // Walks up to the nearest existing level. With only /a present, /a/b/c gives the list /a/b,
    // /a/b/c: prepending puts parents first, the order in which they must be created. The root is
    // its own parent, which ends the walk there.
    for (QString level = QDir::cleanPath(QFileInfo(path).absoluteFilePath()); !QFileInfo::exists(level);) {
        missing.prepend(level);
        const QString parent = QFileInfo(level).path();
        if (parent == level)
            break;
        level = parent;
    }
    for (const QString &level : std::as_const(missing)) {
        std::error_code error;
        std::filesystem::create_directory(QFile::encodeName(level).toStdString(), error);
        // An error is let pass when a folder stands there anyway, for instance because another
        // process made it first.
        if (error && !QFileInfo(level).isDir()) {
            if (problem)
                *problem = QString::fromLocal8Bit(error.message());
            return false;
        }
        setModeIfNeeded(level, kOwnerFolder);
    }
    if (!QFileInfo(path).isDir()) {
        if (problem)
            *problem = QStringLiteral("something other than a folder is in its place");
        return false;
    }
    // Only a folder that was already there keeps its mode; one just created inside a user's folder
    // goes on to be checked for 0700.
    if (missing.isEmpty() && isInsideUsersFolder(path))
        return true;
    if (!setModeIfNeeded(path, kOwnerFolder)) {
        if (problem)
            *problem = QStringLiteral("its permissions cannot be changed");
        return false;
    }
    return true;
}

void leaveUsersFolderAlone(const QString &folder)
{
    const QMutexLocker locker(&usersFoldersMutex);
    const QString canonical = canonicalOrClean(folder);
    if (!usersFolders.contains(canonical))
        usersFolders << canonical;
}

bool isInsideUsersFolder(const QString &path)
{
    const QString canonical = canonicalOrClean(path);
    const QMutexLocker locker(&usersFoldersMutex);
    for (const QString &folder : std::as_const(usersFolders)) {
        // The added slash keeps siblings apart: /data/shop covers /data/shop/x but not
        // /data/shop2.
        if (canonical == folder || canonical.startsWith(folder + QLatin1Char('/')))
            return true;
    }
    return false;
}

bool restrictToOwner(const QString &filePath)
{
    // A folder or a link in a file's place is left as it was found: 0600
    // would lock the owner out of a folder, and a link leads elsewhere.
    const QFileInfo file(filePath);
    // isFile() follows links and is true for a link to a file, so the link needs its own test.
    if (!file.isFile() || file.isSymLink())
        return false;
    return setModeIfNeeded(filePath, kOwnerFile);
}

void tightenOwnerOnlyTree(const QString &folder)
{
    const QFileInfo root(folder);
    if (!root.isDir() || root.isSymLink())
        return;
    setModeIfNeeded(folder, kOwnerFolder);
    // Hidden brings in dot files, which the listing would otherwise pass over. Without
    // FollowSymlinks the iterator does not descend into linked folders.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        if (entry.isSymLink())
            continue;
        if (entry.isDir())
            setModeIfNeeded(entry.filePath(), kOwnerFolder);
        else if (entry.isFile())
            setModeIfNeeded(entry.filePath(), kOwnerFile);
    }
}

void tightenDataFolder(const QString &dataDir)
{
    const QFileInfo root(dataDir);
    if (!root.isDir() || root.isSymLink())
        return;
    // Decided once for both steps below: in a user's folder neither its own mode nor the storage
    // and outbox trees are touched, only the named files.
    const bool users = isInsideUsersFolder(dataDir);
    if (!users)
        setModeIfNeeded(dataDir, kOwnerFolder);
    const QDir folder(dataDir);
    for (const char *name : { "sorvik.db", "sorvik.db-wal", "sorvik.db-shm", "sorvik.db-journal",
             "preferences.json", "sorvik.lock" }) {
        const QFileInfo entry(folder.filePath(QLatin1String(name)));
        if (entry.isFile() && !entry.isSymLink())
            restrictToOwner(entry.filePath());
    }
    if (users)
        return;
    for (const char *name : { "storage", "outbox" })
        tightenOwnerOnlyTree(folder.filePath(QLatin1String(name)));
}

std::optional<QString> linkedDatabaseFile(const QString &databasePath)
{
    for (const QString &suffix :
        { QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal") }) {
        // isSymLink() looks at the link itself, so one whose target does not exist is reported
        // too.
        if (QFileInfo(databasePath + suffix).isSymLink())
            return databasePath + suffix;
    }
    return std::nullopt;
}

} // namespace sorvik::backend
