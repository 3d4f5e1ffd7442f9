#include "app/instance_lock.h"

#include "app/deep_link_relay.h"
#include "backend/owner_only_files.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace sorvik {

namespace {

// QLockFile says only that writing failed; a file written the same way says
// why ("No space left on device", "Read-only file system").
QString whyFolderCannotBeWritten(const QString &folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".sorvik-write-check-XXXXXX")));
    if (!probe.open())
        return probe.errorString();
    const QByteArray bytes(4096, '\n');
    if (probe.write(bytes) != bytes.size() || !probe.flush())
        return probe.errorString();
    return QStringLiteral("the lock file cannot be written");
}

// How long a lock file may lack its owner's details while its writer is
// still at it.
constexpr unsigned long kHalfWrittenLockWaitMs = 300;
// How long a live holder's socket may take to answer, and the pause
// between calls: a holder that has just taken the lock listens a moment
// later.
constexpr int kHolderAnswerWaitMs = 1000;
constexpr unsigned long kHolderCallPauseMs = 50;

QString canonicalFolder(const QString &dataDir)
{
    const QString canonical = QFileInfo(dataDir).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(dataDir).absolutePath()) : canonical;
}

// The file name of the program process `pid` runs, as Qt names a lock's
// holder; empty when the system does not say.
QString programOfProcess(qint64 pid)
{
    QString program = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName();
    program.remove(QStringLiteral(" (deleted)"));
    return program;
}

// The boot a lock was written in (Qt's fifth line), empty in older locks.
QByteArray bootOfLock(const QString &lockFile)
{
    QFile file(lockFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.read(4096).split('\n');
    return lines.size() > 4 ? lines.at(4).trimmed() : QByteArray();
}

} // namespace

InstanceLock::InstanceLock(const QString &dataDir)
    : m_lock(lockFilePath(dataDir))
    , m_folder(canonicalFolder(dataDir))
{
    // The lock lives as long as the program: only a dead owner makes it stale,
    // never its age.
    m_lock.setStaleLockTime(0);
}

QString InstanceLock::lockFilePath(const QString &dataDir)
{
    return QDir(canonicalFolder(dataDir)).filePath(QStringLiteral("sorvik.lock"));
}

InstanceLock::Outcome InstanceLock::take()
{
    if (m_lock.isLocked())
        return Outcome::Taken;
    if (!m_lock.tryLock(0) && m_lock.error() == QLockFile::LockFailedError && !ownerIsNamed()) {
        // A lock file without its owner's details is one a start killed
        // halfway left behind (or one being written this instant): never
        // stale by age, so it would keep the folder shut for good.
        QThread::msleep(kHalfWrittenLockWaitMs);
        if (!ownerIsNamed() && m_lock.removeStaleLockFile())
            m_lock.tryLock(0);
    }
    if (!m_lock.isLocked() && m_lock.error() == QLockFile::LockFailedError && holderIsGone()) {
        // Qt takes over a stale lock only where it can write a lock of its
        // own first; after a crash on a full or read-only disk that fails and
        // the dead holder would pass for a live one.
        QFile stale(m_lock.fileName());
        if (!stale.remove()) {
            m_problem = stale.errorString();
            return Outcome::Unusable;
        }
        m_lock.tryLock(0);
    }
    if (m_lock.isLocked()) {
        m_problem.clear();
        backend::restrictToOwner(m_lock.fileName());
        return Outcome::Taken;
    }
    // Only a lock that is there and held counts as another program: a full
    // disk or a read-only folder must not pass for one.
    if (m_lock.error() == QLockFile::LockFailedError)
        return holderAnswers() ? Outcome::HeldByAnother : Outcome::NotAnswering;
    m_problem = whyFolderCannotBeWritten(m_folder);
    return Outcome::Unusable;
}

bool InstanceLock::ownerIsNamed() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    return m_lock.getLockInfo(&pid, &host, &application) && pid > 0;
}

bool InstanceLock::holderIsGone() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!m_lock.getLockInfo(&pid, &host, &application) || pid <= 0)
        return false;
    // A holder on another machine (a shared folder) cannot be asked.
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return false;
    if (pid == QCoreApplication::applicationPid())
        return false;
    // After a power cut the holder's number may belong to another process.
    const QByteArray boot = bootOfLock(m_lock.fileName());
    if (!boot.isEmpty() && boot != QSysInfo::bootUniqueId())
        return true;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return true;
    const QString program = programOfProcess(pid);
    return !program.isEmpty() && !application.isEmpty() && program != application;
}

bool InstanceLock::holderAnswers() const
{
    const QString server = instanceServerName(m_folder);
    const QDeadlineTimer deadline(kHolderAnswerWaitMs);
    while (true) {
        QLocalSocket call;
        call.connectToServer(server);
        if (call.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime())))) {
            call.disconnectFromServer();
            return true;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kHolderCallPauseMs);
    }
}

QString instanceServerName(const QString &dataDir)
{
    const QByteArray folder = canonicalFolder(dataDir).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16);
    return DeepLinkRelay::defaultServerName() + QLatin1Char('-') + QString::fromLatin1(digest);
}

} // namespace sorvik
