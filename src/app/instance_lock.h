#pragma once

#include <QLockFile>
#include <QString>

namespace sorvik {

// One running program per data folder: two would each rewrite the same
// preferences and sessions. The lock is a file in the data folder; one left
// by a run that crashed (its process is gone) is taken over.
class InstanceLock
{
public:
    explicit InstanceLock(const QString &dataDir);

    // True when this process holds the folder now (also when it already did).
    bool tryAcquire();
    bool isHeld() const { return m_lock.isLocked(); }

    static QString lockFilePath(const QString &dataDir);

private:
    QLockFile m_lock;
};

// The local socket name through which a second start on `dataDir` reaches
// the instance running there.
QString instanceServerName(const QString &dataDir);

} // namespace sorvik
