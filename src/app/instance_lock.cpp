#include "app/instance_lock.h"

#include "app/deep_link_relay.h"
#include "backend/owner_only_files.h"

#include <QCryptographicHash>
#include <QDir>

namespace sorvik {

InstanceLock::InstanceLock(const QString &dataDir)
    : m_lock(lockFilePath(dataDir))
{
    // The lock lives as long as the program: only a dead owner makes it stale,
    // never its age.
    m_lock.setStaleLockTime(0);
}

QString InstanceLock::lockFilePath(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("sorvik.lock"));
}

bool InstanceLock::tryAcquire()
{
    if (m_lock.isLocked())
        return true;
    if (!m_lock.tryLock(0))
        return false;
    backend::restrictToOwner(m_lock.fileName());
    return true;
}

QString instanceServerName(const QString &dataDir)
{
    const QByteArray folder = QDir::cleanPath(QDir(dataDir).absolutePath()).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16);
    return DeepLinkRelay::defaultServerName() + QLatin1Char('-') + QString::fromLatin1(digest);
}

} // namespace sorvik
