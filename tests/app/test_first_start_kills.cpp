// The first start killed at each write it makes to the data folder: every
// folder it leaves opens on the next start.
#include "app/data_folder_opening.h"
#include "app/instance_lock.h"
#include "support/deadlines.h"
#include "support/program_asleep.h"
#include "support/test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

using namespace sorvik;

namespace {

// The files a first start writes, under every name they pass through.
QStringList programFiles(const QString &dataDir)
{
    QStringList paths;
    for (const QString &db : { QStringLiteral("sorvik.db"), QStringLiteral("sorvik.db.new") }) {
        for (const QString &suffix :
            { QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal") })
            paths << QDir(dataDir).filePath(db + suffix);
    }
    paths << QDir(dataDir).filePath(QStringLiteral("preferences.json"))
          << InstanceLock::lockFilePath(dataDir);
    return paths;
}

enum class Run { Killed, Finished };

// How often the start is looked at while it runs.
constexpr int kLookMs = 100;

// One first start under strace, killed at the `nth` call of `call` that
// touches the program's files. Finished when the start got through without
// that call: its database and lock in place, and the program asleep for two
// seconds (a program still at work, or waiting for a processor, is not).
Run firstStartKilledAt(const QString &dataDir, const QString &call, int nth)
{
    QStringList arguments { QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
        QStringLiteral("/dev/null") };
    for (const QString &path : programFiles(dataDir))
        arguments << QStringLiteral("-P") << path;
    arguments << QStringLiteral("-e") << QStringLiteral("trace=") + call << QStringLiteral("-e")
              << QStringLiteral("inject=%1:signal=KILL:when=%2").arg(call).arg(nth)
              << QStringLiteral(SORVIK_APP_PATH) << QStringLiteral("--data-dir") << dataDir;
    QProcess strace;
    strace.setProcessChannelMode(QProcess::ForwardedChannels);
    strace.start(QStringLiteral(SORVIK_STRACE_PATH), arguments);
    if (!strace.waitForStarted(test::kWorkDeadlineMs))
        return Run::Finished;
    QElapsedTimer asleepFor;
    while (strace.state() != QProcess::NotRunning) {
        strace.waitForFinished(kLookMs);
        // The program itself, found through the lock it holds.
        qint64 pid = 0;
        QString host, application;
        const bool up = QFile::exists(QDir(dataDir).filePath("sorvik.db"))
            && QLockFile(InstanceLock::lockFilePath(dataDir)).getLockInfo(&pid, &host, &application)
            && pid > 0;
        if (!up || !test::asleep(pid)) {
            asleepFor.invalidate();
            continue;
        }
        if (!asleepFor.isValid())
            asleepFor.start();
        if (asleepFor.elapsed() > 2000) {
            // strace would leave its program running: end the program itself.
            ::kill(pid_t(pid), SIGTERM);
            if (!strace.waitForFinished(test::kWorkDeadlineMs)) {
                if (pid > 0)
                    ::kill(pid_t(pid), SIGKILL);
                strace.waitForFinished(test::kWorkDeadlineMs);
            }
            return Run::Finished;
        }
    }
    // strace ends as its program did: killed by the same signal.
    return strace.exitStatus() == QProcess::CrashExit || strace.exitCode() == 128 + 9 ? Run::Killed
                                                                                      : Run::Finished;
}

} // namespace

class TestFirstStartKills : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        test::requireIsolatedHome();
        if (QStringLiteral(SORVIK_STRACE_PATH).isEmpty())
            QSKIP("strace is not installed");
    }

    void everyKillLeavesAFolderThatOpens_data()
    {
        QTest::addColumn<QString>("call");
        for (const char *call : { "openat", "write", "pwrite64", "fsync", "fdatasync", "ftruncate", "rename",
                 "renameat2", "unlink" })
            QTest::newRow(call) << QString::fromLatin1(call);
    }
    void everyKillLeavesAFolderThatOpens()
    {
        QFETCH(QString, call);
        int kills = 0;
        // Every one of the first calls, then ever wider steps: the later calls
        // of a kind repeat what the earlier ones did (more pages of the same
        // new database), and each run is a whole start of the program.
        for (int nth = 1;; nth = nth < 8 ? nth + 1 : nth * 3 / 2) {
            QTemporaryDir parent;
            const QString dataDir = QDir(parent.path()).filePath("data");
            if (firstStartKilledAt(dataDir, call, nth) == Run::Finished)
                break;
            ++kills;
            const OpenedDataFolder opened = openDataFolder(dataDir);
            QVERIFY2(opened.client,
                qPrintable(QStringLiteral("killed at %1 #%2: %3")
                               .arg(call)
                               .arg(nth)
                               .arg(opened.failure ? opened.failure->toString() : QString())));
            InstanceLock lock(dataDir);
            QVERIFY2(lock.tryAcquire(), qPrintable(QStringLiteral("lock after %1 #%2").arg(call).arg(nth)));
        }
        qInfo().noquote() << call << "killed" << kills << "times";
    }
};

QTEST_MAIN(TestFirstStartKills)
#include "test_first_start_kills.moc"
