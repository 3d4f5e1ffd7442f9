#pragma once

#include <QLockFile>
#include <QString>

namespace sorvik {

// One running program per data folder: two would each rewrite the same
// preferences and sessions. The lock is a file in the data folder; one left
// by a run that crashed (its process is gone) is taken over, and a live
// holder is asked on its socket (instanceServerName) before it counts as
// one to hand over to.
class InstanceLock
{
public:
    enum class Outcome {
        Taken,
        HeldByAnother, // a live process holds it and takes calls on its socket
        NotAnswering, // a live process holds it but its socket takes no call
        Unusable, // the lock file cannot be written: see problem()
    };

    explicit InstanceLock(const QString &dataDir);

    Outcome take();
    // True when this process holds the folder now (also when it already did).
    bool tryAcquire() { return take() == Outcome::Taken; }
    bool isHeld() const { return m_lock.isLocked(); }
    // Why the lock could not be written, in the system's words where it has them.
    QString problem() const { return m_problem; }

    static QString lockFilePath(const QString &dataDir);

private:
    bool ownerIsNamed() const;
    // The lock names a process on this machine that is no longer there.
    bool holderIsGone() const;
    // The holder's single-instance socket takes a call within a short wait
    // (it listens right after it takes the lock).
    bool holderAnswers() const;

    QLockFile m_lock;
    QString m_folder;
    QString m_problem;
};

// The local socket name through which a second start on `dataDir` reaches
// the instance running there. The same for every path to one folder.
QString instanceServerName(const QString &dataDir);

} // namespace sorvik
