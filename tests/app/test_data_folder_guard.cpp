// The data folder at start-up: one program per folder, and a database that
// cannot be trusted shown in a window and left as it was.
#include "app/app_paths.h"
#include "app/data_folder_opening.h"
#include "app/entry_options.h"
#include "app/instance_lock.h"
#include "app/splash_view.h"
#include "backend/embedded/embedded_backend.h"
#include "backend/owner_only_files.h"
#include "core/preferences.h"
#include "support/await.h"
#include "support/deadlines.h"
#include "support/program_asleep.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QMessageBox>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace sorvik;

namespace {

// Gives an empty array when the path cannot be opened as a file, for instance when a folder stands
// there. Two such results compare equal, so a test with a folder needs further evidence that
// nothing changed.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QString preferencesText(const QString &dataDir)
{
    QFile file(QDir(dataDir).filePath("preferences.json"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Looks at the entry itself: lstat() does not follow a link. The mask keeps the permission bits
// and drops the file type, and -1 means there is no such entry.
int modeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// A tiny tmpfs of our own, to fill up or make read-only. Needs the right to
// mount; tests that use it skip without.
struct TinyDisk
{
    QTemporaryDir where;
    // Stays false where the process may not mount; each user checks it before relying on the disk.
    bool mounted = false;

    TinyDisk()
    {
        // At 256 KiB the disk holds at most 64 blocks of 4096 bytes, so filling it takes no time.
        mounted
            = ::mount("tmpfs", QFile::encodeName(where.path()).constData(), "tmpfs", 0, "size=256k,mode=0755")
            == 0;
    }
    // Runs before the member `where` is destroyed, so QTemporaryDir finds an ordinary folder to
    // remove. MNT_DETACH takes the mount out of the tree even while something on it is still open.
    ~TinyDisk()
    {
        if (mounted)
            ::umount2(QFile::encodeName(where.path()).constData(), MNT_DETACH);
    }
    QString path(const QString &name) const { return QDir(where.path()).filePath(name); }
    void fill() const
    {
        QFile filler(path("filler"));
        // Unbuffered, so each write goes to the disk and its result tells whether the block
        // fitted.
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'x');
        // Ends at the first write that is cut short or fails. The file is left in place, since it
        // is what keeps the disk full.
        while (filler.write(block) == block.size()) { }
    }
    // Changes the flags of the existing mount and keeps its content, so a folder or lock made
    // earlier is still there to be found.
    bool makeReadOnly() const
    {
        return ::mount("tmpfs", QFile::encodeName(where.path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                   "size=256k")
            == 0;
    }
};

// Starts the real program on `dataDir` and waits until it runs there: its
// database exists and it took the folder.
void startProgram(QProcess &program, const QStringList &arguments, const QString &dataDir)
{
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(SORVIK_APP_PATH), arguments);
    QVERIFY(program.waitForStarted(test::kWorkDeadlineMs));
    // Both files serve as the sign of a running program, so a folder that already holds them would
    // pass before the program has done anything.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(dataDir).filePath("sorvik.db"))
            && QFile::exists(InstanceLock::lockFilePath(dataDir)),
        test::kWorkDeadlineMs);
}

// A lock file as Qt writes it, naming process `pid` running `program` on
// this machine in `boot`.
void writeLockNaming(const QString &dataDir, qint64 pid, const QString &program = QStringLiteral("sorvik"),
    const QByteArray &boot = QSysInfo::bootUniqueId())
{
    QFile lockFile(InstanceLock::lockFilePath(dataDir));
    QVERIFY(lockFile.open(QIODevice::WriteOnly));
    // Five lines: process id, program name, host name, machine id and boot id. The host and
    // machine are this one's, so callers vary only the process, the program and the boot to make a
    // lock look live or stale.
    lockFile.write(QByteArray::number(pid) + "\n" + program.toUtf8() + "\n"
        + QSysInfo::machineHostName().toUtf8() + "\n" + QSysInfo::machineUniqueId() + "\n" + boot + "\n");
}

} // namespace

// Some tests use InstanceLock and openDataFolder() directly in this process; others start the real
// program as a child and judge it by its exit code and the files it leaves. Each works in
// temporary folders of its own, so no lock or database is shared between them.
class TestDataFolderGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::requireIsolatedHome(); }

    void oneHolderPerFolder()
    {
        QTemporaryDir dir;
        InstanceLock first(dir.path());
        QVERIFY(first.tryAcquire());
        QVERIFY(first.tryAcquire()); // holding it already
        struct stat info
        {
        };
        QCOMPARE(::stat(QFile::encodeName(InstanceLock::lockFilePath(dir.path())).constData(), &info), 0);
        // Only the owner may read or write the lock file.
        QCOMPARE(int(info.st_mode & 0777), 0600);
        {
            // Refused although it is the same process: the folder belongs to the lock object that
            // took it, not to the process as a whole.
            InstanceLock second(dir.path());
            QVERIFY(!second.tryAcquire());
        }
        QTemporaryDir other;
        InstanceLock elsewhere(other.path());
        QVERIFY(elsewhere.tryAcquire());
        QVERIFY(instanceServerName(dir.path()) != instanceServerName(other.path()));
        // A slash at the end must not change the name, or two starts on the same folder would
        // listen and call under different names.
        QCOMPARE(instanceServerName(dir.path()), instanceServerName(dir.path() + "/"));
    }

    void aLockLeftByACrashIsTakenOver()
    {
        QTemporaryDir dir;
        // What a killed run leaves: its process id, which no process has now.
        QFile stale(InstanceLock::lockFilePath(dir.path()));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // Linux process ids stay far below this number, so no process can have it. Only the first
        // three lines are written, without machine and boot ids, and the lock must still be
        // recognised as stale.
        stale.write(QByteArray::number(2147483000) + "\n" + QCoreApplication::applicationName().toUtf8()
            + "\n" + QHostInfo::localHostName().toUtf8() + "\n");
        // Closing writes the buffered text out; until then the lock would find an empty file.
        stale.close();
        InstanceLock lock(dir.path());
        QVERIFY(lock.tryAcquire());
    }

    void aLockLeftHalfWrittenIsTakenOver_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        // The digits may be the beginning of a longer number, so they must not be taken for
        // process 12 even if one is running.
        QTest::newRow("cut in its first line") << QByteArray("12");
    }
    void aLockLeftHalfWrittenIsTakenOver()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QFile stale(InstanceLock::lockFilePath(dir.path()));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write(content);
        stale.close();
        InstanceLock lock(dir.path());
        // take() tells the reason for its result, where tryAcquire() only says yes or no.
        QCOMPARE(lock.take(), InstanceLock::Outcome::Taken);
    }

    void aSecondProgramOnTheFolderEndsAndLeavesTheFirstAlone()
    {
        QTemporaryDir dir;
        QFile preferences(QDir(dir.path()).filePath("preferences.json"));
        QVERIFY(preferences.open(QIODevice::WriteOnly));
        // Written before the first start, so the text serves as a marker: it has to survive the
        // first program's start as well as the second's.
        preferences.write(R"({"sorvik.first_run_key": "kept"})");
        preferences.close();

        QProcess first;
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        first.start(QStringLiteral(SORVIK_APP_PATH), { "--data-dir", dir.path() });
        QVERIFY(first.waitForStarted(test::kWorkDeadlineMs));
        // Running once its database exists, it took the folder and its start
        // is over.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(dir.path()).filePath("sorvik.db"))
                && QFile::exists(InstanceLock::lockFilePath(dir.path())),
            test::kWorkDeadlineMs);
        // The files appear before the program has settled. Waiting until it sleeps keeps the
        // snapshot below from being taken in the middle of its own writing.
        QVERIFY(test::waitUntilAsleep(first.processId(), 500));
        const QString before = preferencesText(dir.path());

        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(QStringLiteral(SORVIK_APP_PATH), { "--data-dir", dir.path() });
        QVERIFY(second.waitForFinished(test::kWorkDeadlineMs));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        // Finding the folder in use is an ordinary end for the second program, not an error.
        QCOMPARE(second.exitCode(), 0);

        QCOMPARE(first.state(), QProcess::Running);
        // The second program must have left the preferences alone, not even saving them again in
        // another form.
        QCOMPARE(preferencesText(dir.path()), before);
        QVERIFY(before.contains("kept"));
        first.terminate();
        QVERIFY(first.waitForFinished(test::kWorkDeadlineMs));
    }

    // A full disk or a read-only folder is not another program: the lock says
    // why it failed, in the system's words.
    void aLockThatCannotBeWrittenSaysWhy_data()
    {
        // The expected texts are the system's own messages for a full disk and a read-only file
        // system.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full disk") << "full"
                                   << "No space left on device";
        QTest::newRow("read-only folder") << "read-only"
                                          << "Read-only file system";
    }
    void aLockThatCannotBeWrittenSaysWhy()
    {
        QFETCH(QString, damage);
        QFETCH(QString, expected);
        TinyDisk disk;
        if (!disk.mounted)
            QSKIP("no right to mount a tmpfs here");
        const QString folder = disk.path("data");
        // Made while the disk can still be written; after the damage this would fail and the lock
        // would never be tried.
        QVERIFY(QDir().mkdir(folder));
        if (damage == "full")
            disk.fill();
        else
            QVERIFY(disk.makeReadOnly());

        InstanceLock lock(folder);
        // Unusable is kept apart from the outcomes that blame another holder, since the user has
        // to be told something different.
        QCOMPARE(lock.take(), InstanceLock::Outcome::Unusable);
        QVERIFY2(lock.problem().contains(expected, Qt::CaseInsensitive), qPrintable(lock.problem()));
        QVERIFY(!lock.isHeld());

        // The lock's text is handed on to the window, and the checks below make sure that the
        // folder and the system's words both reach the user.
        const auto window = dataFolderErrorWindow(folder, lock.problem());
        QCOMPARE(window->icon(), QMessageBox::Critical);
        QCOMPARE(window->text(), QStringLiteral("Sorvik ERP cannot use its data folder."));
        QVERIFY(window->informativeText().contains(QDir::toNativeSeparators(folder)));
        QVERIFY(window->informativeText().contains(expected, Qt::CaseInsensitive));
    }

    // After a crash the dead holder's lock cannot be replaced on a full or
    // read-only disk: that is the disk's fault, said at once.
    void aStaleLockOnADiskThatCannotBeWrittenSaysWhy_data() { aLockThatCannotBeWrittenSaysWhy_data(); }
    void aStaleLockOnADiskThatCannotBeWrittenSaysWhy()
    {
        QFETCH(QString, damage);
        QFETCH(QString, expected);
        TinyDisk disk;
        if (!disk.mounted)
            QSKIP("no right to mount a tmpfs here");
        const QString folder = disk.path("data");
        QVERIFY(QDir().mkdir(folder));
        // The dead holder's lock shares its space with a second name, so
        // removing it frees nothing on the full disk.
        writeLockNaming(folder, 2147483000);
        QCOMPARE(::link(QFile::encodeName(InstanceLock::lockFilePath(folder)).constData(),
                     QFile::encodeName(disk.path("kept")).constData()),
            0);
        // The damage comes last, as the stale lock and its second name can only be written while
        // the disk still takes them.
        if (damage == "full")
            disk.fill();
        else
            QVERIFY(disk.makeReadOnly());

        QElapsedTimer clock;
        clock.start();
        InstanceLock lock(folder);
        QCOMPARE(lock.take(), InstanceLock::Outcome::Unusable);
        // There is no live holder to wait for, so the answer has to come without any long waiting
        // or retrying.
        QVERIFY(clock.elapsed() < 3000);
        QVERIFY2(lock.problem().contains(expected, Qt::CaseInsensitive), qPrintable(lock.problem()));
        QVERIFY(!lock.isHeld());
    }

    // A process number is the holder's or another's: the lock names the
    // program and the boot it was written in.
    void aLiveHolderIsToldFromAReusedNumber_data()
    {
        using Outcome = InstanceLock::Outcome;
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("boot");
        QTest::addColumn<bool>("listening"); // the holder's socket takes calls
        QTest::addColumn<Outcome>("outcome");
        // The first two rows differ only in the socket. Process, program and boot all match, so
        // the lock is respected either way, and the socket decides between HeldByAnother and
        // NotAnswering.
        QTest::newRow("the live holder, answering")
            << "sleep" << QSysInfo::bootUniqueId() << true << Outcome::HeldByAnother;
        QTest::newRow("the live holder, silent")
            << "sleep" << QSysInfo::bootUniqueId() << false << Outcome::NotAnswering;
        // The process with this number is a sleep, not the program the lock names, so the number
        // has been given out again and the lock is stale. The listening socket does not change
        // that.
        QTest::newRow("another program under its number")
            << "sorvik" << QSysInfo::bootUniqueId() << true << Outcome::Taken;
        // Process numbers start over with each boot, so a matching number and name prove nothing
        // when the boot id differs.
        QTest::newRow("written before a restart")
            << "sleep" << QByteArray("0123-earlier-boot") << true << Outcome::Taken;
    }
    void aLiveHolderIsToldFromAReusedNumber()
    {
        QFETCH(QString, program);
        QFETCH(QByteArray, boot);
        QFETCH(bool, listening);
        QFETCH(InstanceLock::Outcome, outcome);
        QProcess other;
        // Stands in for the holder: a live process with a known name that has nothing to do with
        // the folder. It has to outlive the lock attempt below.
        other.start(QStringLiteral("sleep"), { "60" });
        QVERIFY(other.waitForStarted(test::kWorkDeadlineMs));
        QTemporaryDir dir;
        writeLockNaming(dir.path(), other.processId(), program, boot);
        // The holder's socket, as its single-instance relay listens on it.
        QLocalServer socket;
        if (listening) {
            // Removes a socket file left by a run that crashed, which would otherwise make
            // listen() fail.
            QLocalServer::removeServer(instanceServerName(dir.path()));
            QVERIFY(socket.listen(instanceServerName(dir.path())));
        }
        QElapsedTimer asked;
        asked.start();
        {
            InstanceLock lock(dir.path());
            QCOMPARE(lock.take(), outcome);
        }
        // A silent holder is not waited for as long as a handover is.
        QVERIFY(asked.elapsed() < 3000);
        other.kill();
        // Waiting also collects the dead child. Until then its number would still be in use and
        // the lock could look live.
        QVERIFY(other.waitForFinished(test::kWorkDeadlineMs));
        // Its process gone, the same lock is stale whatever the socket does.
        InstanceLock after(dir.path());
        // In the listening rows the socket is still open here, yet the lock is taken: a missing
        // process outweighs an answering socket.
        QCOMPARE(after.take(), InstanceLock::Outcome::Taken);
    }

    void aFolderThatCannotBeMadeSaysWhy()
    {
        QTemporaryDir dir;
        // An ordinary file stands where a parent folder is needed, so creating "plain/data" fails
        // with the system's "Not a directory". This half needs no right to mount and therefore
        // comes before the skip.
        QFile plain(QDir(dir.path()).filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QString problem;
        QVERIFY(!backend::makeOwnerOnlyFolder(QDir(dir.path()).filePath("plain/data"), &problem));
        QVERIFY2(problem.contains("Not a directory", Qt::CaseInsensitive), qPrintable(problem));

        TinyDisk disk;
        if (!disk.mounted)
            QSKIP("no right to mount a tmpfs here");
        QVERIFY(disk.makeReadOnly());
        // The same string is passed again, so the text checked next shows that the second failure
        // replaced the first.
        QVERIFY(!backend::makeOwnerOnlyFolder(disk.path("data"), &problem));
        QVERIFY2(problem.contains("Read-only file system", Qt::CaseInsensitive), qPrintable(problem));
    }

    // Only a regular file is made owner-only: a folder in a file's place
    // would lock its owner out, and a link leads elsewhere.
    void onlyARegularFileIsMadeOwnerOnly()
    {
        QTemporaryDir dir;
        const QString folder = QDir(dir.path()).filePath("sorvik.db");
        QVERIFY(QDir().mkdir(folder));
        // Sets the mode explicitly, since the one a new folder gets depends on the umask.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        const QString target = QDir(dir.path()).filePath("elsewhere");
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0644) == 0);
        const QString link = QDir(dir.path()).filePath("sorvik.db-wal");
        QVERIFY(QFile::link(target, link));

        QVERIFY(!backend::restrictToOwner(folder));
        // Changing the mode through a link would change the file it points to, so the target's
        // mode is checked below and not the link's.
        QVERIFY(!backend::restrictToOwner(link));
        QCOMPARE(modeOf(folder), 0755);
        QCOMPARE(modeOf(target), 0644);
        // The same file is accepted under its own name, which shows that the refusal above was
        // about the link and not about the file.
        QVERIFY(backend::restrictToOwner(target));
        QCOMPARE(modeOf(target), 0600);
    }

    void everyPathToAFolderNamesOneLockAndOneSocket()
    {
        QTemporaryDir dir;
        QTemporaryDir links;
        const QString link = QDir(links.path()).filePath("to-data");
        QVERIFY(QFile::link(dir.path(), link));
        // Both names are worked out from the folder a path leads to, not from its spelling. If the
        // server names differed, a second start could not reach the first.
        QCOMPARE(instanceServerName(link), instanceServerName(dir.path()));
        QCOMPARE(InstanceLock::lockFilePath(link), InstanceLock::lockFilePath(dir.path()));
        InstanceLock first(dir.path());
        QVERIFY(first.tryAcquire());
        // The holder listens as the program does; the call through the link reaches it.
        QLocalServer socket;
        QLocalServer::removeServer(instanceServerName(dir.path()));
        QVERIFY(socket.listen(instanceServerName(dir.path())));
        InstanceLock throughTheLink(link);
        // NotAnswering here would mean that the lock file was found but the holder was called
        // under another socket name.
        QCOMPARE(throughTheLink.take(), InstanceLock::Outcome::HeldByAnother);
    }

    void aSecondStartThroughALinkBringsTheWindowForward()
    {
        QTemporaryDir dir;
        QTemporaryDir links;
        const QString link = QDir(links.path()).filePath("to-data");
        QVERIFY(QFile::link(dir.path(), link));
        QProcess first;
        startProgram(first, { "--data-dir", dir.path() }, dir.path());

        // Answered by the first: exit 0. Unanswered, it would show an error
        // window and wait.
        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        // Passes the folder as one argument with an equals sign, where the first start uses two
        // arguments; both forms have to lead to the same folder.
        second.start(QStringLiteral(SORVIK_APP_PATH), { "--data-dir=" + link });
        // The result is kept so that a program stuck in its error window can be killed first: a
        // failing QVERIFY leaves the function at once.
        const bool ended = second.waitForFinished(test::kWorkDeadlineMs);
        if (!ended)
            second.kill();
        QVERIFY(ended);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
        first.terminate();
        QVERIFY(first.waitForFinished(test::kWorkDeadlineMs));
    }

    // A folder the user picked keeps its modes, and so does what they keep
    // in it; only the program's own files are made owner-only.
    void aChosenFolderKeepsTheUsersModes()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("storage/photos"));
        const QString photo = QDir(dir.path()).filePath("storage/photos/a.jpg");
        QFile file(photo);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(::chmod(QFile::encodeName(photo).constData(), 0644) == 0);
        // The empty name stands for the data folder itself. QTemporaryDir makes its folder for the
        // owner only, so it has to be opened to 0755 first, or a program that tightens it would go
        // unnoticed.
        for (const QString &name : { QString(), QString("storage"), QString("storage/photos") })
            QVERIFY(::chmod(QFile::encodeName(QDir(dir.path()).filePath(name)).constData(), 0755) == 0);

        QProcess program;
        // A complete start and end, so changes made while opening or closing the folder would both
        // be seen.
        startProgram(program, { "--data-dir", dir.path() }, dir.path());
        program.terminate();
        QVERIFY(program.waitForFinished(test::kWorkDeadlineMs));

        QCOMPARE(modeOf(dir.path()), 0755);
        QCOMPARE(modeOf(QDir(dir.path()).filePath("storage")), 0755);
        QCOMPARE(modeOf(QDir(dir.path()).filePath("storage/photos")), 0755);
        QCOMPARE(modeOf(photo), 0644);
        // The program's own database is still 0600, even inside a folder that others may read.
        QCOMPARE(modeOf(QDir(dir.path()).filePath("sorvik.db")), 0600);
    }

    void aFolderTheProgramMakesIsOwnerOnly()
    {
        QTemporaryDir parent;
        // Both "made" and "data" are missing, so the program has to create two levels.
        const QString made = QDir(parent.path()).filePath("made/data");
        QProcess program;
        startProgram(program, { "--data-dir", made }, made);
        program.terminate();
        QVERIFY(program.waitForFinished(test::kWorkDeadlineMs));
        QCOMPARE(modeOf(made), 0700);
        // The level in between must be 0700 too, not only the data folder itself.
        QCOMPARE(modeOf(QDir(parent.path()).filePath("made")), 0700);
    }

    // With no display at all (a platform that needs one), so a window would
    // end the program with an error instead.
    void helpAndVersionPrintAndEndWithoutADisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        // The whole output is compared, line end included, so nothing else may be printed with the
        // version.
        QTest::newRow("--version") << "--version" << QStringLiteral("Sorvik ERP " SORVIK_VERSION_FULL "\n");
        QTest::newRow("-v") << "-v" << QStringLiteral("Sorvik ERP " SORVIK_VERSION_FULL "\n");
        // The help rows name only a fragment that the text must contain, so its wording can change
        // around it.
        QTest::newRow("--help") << "--help"
                                << "--data-dir <folder>";
        QTest::newRow("-h") << "-h"
                            << "--server <address>";
        QTest::newRow("--help-all") << "--help-all"
                                    << "--data-dir <folder>";
    }

    void helpAndVersionPrintAndEndWithoutADisplay()
    {
        QFETCH(QString, option);
        QFETCH(QString, expected);
        QTemporaryDir parent;
        // Given to the program as its data folder. It must still be missing afterwards, which
        // shows that these options are handled before any folder is made.
        const QString untouched = QDir(parent.path()).filePath("never-made");
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        // This platform plugin needs an X server and ends the program when it finds none, so a
        // normal exit means that no window system was asked for.
        environment.insert("QT_QPA_PLATFORM", "xcb");
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(SORVIK_APP_PATH), { "--data-dir", untouched, option });
        QVERIFY(program.waitForFinished(test::kWorkDeadlineMs));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString printed = QString::fromUtf8(program.readAllStandardOutput());
        if (option.startsWith("-v") || option == "--version")
            QCOMPARE(printed, expected);
        else
            QVERIFY2(printed.contains(expected) && printed.contains("Usage:"), qPrintable(printed));
        QVERIFY(!QFileInfo::exists(untouched));
    }

    // The arguments go straight to the parser with no shell in between, so any expansion seen here
    // is the program's own work.
    void aTildeIsTheHomeFolder_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        const QString home = QDir::homePath();
        QTest::newRow("--data-dir=~/x") << QStringList { "--data-dir=~/x" } << home + "/x";
        QTest::newRow("--data-dir=~") << QStringList { "--data-dir=~" } << home;
        QTest::newRow("--data-dir ~/x/y") << QStringList { "--data-dir", "~/x/y" } << home + "/x/y";
        // The tilde stands for the home folder only at the beginning of the path; here it is
        // simply part of a name.
        QTest::newRow("a name that starts with ~") << QStringList { "--data-dir=/tmp/~x" } << "/tmp/~x";
    }
    void aTildeIsTheHomeFolder()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        const DataFolderChoice choice = chooseDataFolder(readEntryOptions(arguments));
        QCOMPARE(choice.path, expected);
        // Marks the folder as one given by the user, whichever way the option was spelled.
        QVERIFY(choice.chosenByUser);
    }

    void unusableDatabasesShowTheErrorWindowAndChangeNothing_data()
    {
        // The slot below chooses its steps by this text. Both link rows contain the word "link"
        // and share the part that prepares a database elsewhere.
        QTest::addColumn<QString>("damage");
        QTest::newRow("empty file") << "empty";
        QTest::newRow("garbled header") << "header";
        QTest::newRow("folder in its place") << "folder";
        QTest::newRow("link to a database elsewhere") << "link";
        QTest::newRow("link as its log") << "wal link";
    }

    void unusableDatabasesShowTheErrorWindowAndChangeNothing()
    {
        QFETCH(QString, damage);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("sorvik.db");
        QTemporaryDir elsewhere;
        const QString target = QDir(elsewhere.path()).filePath("sorvik.db");
        if (damage.contains("link")) {
            {
                // Created and destroyed at once: this leaves a complete, closed database for the
                // link to point to.
                backend::embedded::EmbeddedBackend other(elsewhere.path());
            }
            // Readable by others on purpose. If the program made its files owner-only through the
            // link, this mode would change and the comparison further down would fail.
            QVERIFY(QFile::setPermissions(
                target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        // In the rows without a link there is no such file; the value is then the same before and
        // after and the comparison means nothing.
        const QFile::Permissions targetMode = QFile::permissions(target);
        if (damage == "link") {
            QVERIFY(QFile::link(target, path));
        } else if (damage == "wal link") {
            {
                // Makes a sound database first, so the link in place of its log is the only thing
                // wrong. Creating the link needs a free name, so the closed backend must have left
                // no log there.
                backend::embedded::EmbeddedBackend earlier(dir.path());
            }
            QVERIFY(QFile::link(target, path + "-wal"));
        } else if (damage == "folder") {
            QVERIFY(QDir(dir.path()).mkdir("sorvik.db"));
        } else {
            {
                backend::embedded::EmbeddedBackend earlier(dir.path());
            }
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // One kind of damage cuts the file to nothing. The other overwrites its first 64
            // bytes, which covers the 16 byte text that SQLite files begin with, and leaves the
            // rest as it was.
            if (damage == "empty")
                QVERIFY(file.resize(0));
            else
                file.write(QByteArray(64, '#'));
        }
        // Taken after the damage: the test is about leaving the broken state alone, not about
        // repairing it. For the folder row this is empty, so the mode taken next has to serve as
        // its evidence.
        const QByteArray before = digestOf(path);
        const int modeBefore = modeOf(path);
        // Lists hidden files too, so any file added beside the link's target would show.
        const QStringList besideTarget = QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden);

        // The program's start checks the file once, on the upgrade's thread
        // behind the opening window: refused there just the same.
        {
            SplashView opening(1100);
            const OpenedDataFolder started = openDataFolder(dir.path(), showDamagedDatabase, &opening);
            QVERIFY(!started.client);
            QVERIFY(started.failure);
            QCOMPARE(digestOf(path), before);
        }

        // Opens again without an opening window. Both ways in have to refuse the database and
        // leave the file untouched, which is why the digest is compared after each.
        const OpenedDataFolder opened = openDataFolder(dir.path());
        QVERIFY(!opened.client);
        QVERIFY(opened.failure);
        QCOMPARE(digestOf(path), before);
        QCOMPARE(QFile::permissions(target), targetMode); // nothing changed through a link
        // Not even the log and shared-memory files a reading leaves.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), besideTarget);
        QCOMPARE(modeOf(path), modeBefore);
        // The refusal comes before any preferences are stored, so a folder with a broken database
        // gains no new file from the attempt.
        QVERIFY(!QFile::exists(QDir(dir.path()).filePath("preferences.json")));

        const auto window = databaseErrorWindow(opened.databasePath, *opened.failure);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), test::kWorkDeadlineMs));
        QCOMPARE(window->icon(), QMessageBox::Critical);
        QCOMPARE(window->text(), QStringLiteral("Sorvik ERP cannot open its database."));
        QVERIFY2(window->informativeText().contains(QDir::toNativeSeparators(path)),
            qPrintable(window->informativeText()));
        // The window makes this promise to the user, and the digests before and after are what
        // back it up.
        QVERIFY(window->informativeText().contains(QStringLiteral("Nothing was changed.")));
        QVERIFY(window->button(QMessageBox::Close));
        window->button(QMessageBox::Close)->click();
        QVERIFY(!window->isVisible());
        // Compared once more, as showing and closing the window must not touch the file either.
        QCOMPARE(digestOf(path), before);
    }

    // Damage deep in the history passes the fast checks at opening, so the
    // program starts; the whole-file check behind it (which no write waits
    // for) then finds it, every write from then on is refused, the
    // damaged-database window is shown, and the file stays as it was.
    void deepDamageEndsInTheErrorWindowAndChangesNothing()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("sorvik.db");
        // A handler for a damaged database that does nothing, used while the database is still
        // sound.
        const auto ignore = [](const QString &, const backend::BackendError &) {};
        {
            const OpenedDataFolder earlier = openDataFolder(dir.path(), ignore);
            QVERIFY(earlier.client);
            // The insert hands back the new row's id, which the bills below need to refer to their
            // company.
            const QString company = test::await(
                earlier.client->from("companies")
                    .insert(backend::Record { { "company_name", "Asha Traders" }, { "user_id", "u1" } })
                    .select("id")
                    .single())
                                        .value("id")
                                        .toString();
            backend::Records bills;
            // Makes the file large enough to have a part far from its beginning. The notes alone
            // are 60 times 5 characters, so 3000 bills bring at least 900,000 bytes, above the
            // 819,200 (200 pages of 4096) required below.
            for (int i = 0; i < 3000; ++i)
                bills.append({ { "company_id", company }, { "bill_number", QString("INV-%1").arg(i) },
                    { "bill_date", "2025-01-01T10:00:00.000" }, { "total_amount", 10.0 + i },
                    { "notes", QString("line ").repeated(60) } });
            test::await(earlier.client->from("sale_bills").insert(bills).execute());
            // The preferences are one instance for the whole process, so it is dropped to keep
            // this opening from carrying over into the next.
            Preferences::setInstance(nullptr);
        }
        // All data has to be in the main file by now. Pages still in the log would be read in
        // preference to the damaged one, and moving them over later would change the digest.
        QVERIFY(!QFileInfo::exists(path + "-wal") || QFileInfo(path + "-wal").size() == 0);
        {
            // A page near the end of the file, among the invoices, turned to noise.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.size() > 200 * 4096);
            // Six pages from the end is far from the header and the first pages, which an opening
            // reads. Exactly one page of 4096 bytes is overwritten, so the file keeps its size.
            QVERIFY(file.seek(file.size() - 6 * 4096));
            file.write(QByteArray(4096, char(0x5A)));
        }
        const QByteArray before = digestOf(path);

        // Declared outside the block because the handler holds a reference to it and has to be
        // able to use it for as long as the folder is open.
        QList<backend::BackendError> reported;
        {
            const OpenedDataFolder opened = openDataFolder(dir.path(),
                [&reported](const QString &, const backend::BackendError &failure) { reported << failure; });
            // The opening itself succeeds, unlike in the test above, because the damage lies where
            // the fast checks do not look.
            QVERIFY2(opened.client, qPrintable(opened.failure ? opened.failure->toString() : QString()));
            // Waits with the event loop running, so a report from the check in the background can
            // come in.
            QTRY_COMPARE_WITH_TIMEOUT(reported.size(), 1, test::kWorkDeadlineMs);
            QCOMPARE(reported.first().code(), QStringLiteral("database_unusable"));
            // The write goes to the companies, not to the damaged bills: once damage is known, the
            // database as a whole takes no more writes.
            const std::optional<backend::BackendError> refused = test::failureOf(
                opened.client->from("companies")
                    .insert(backend::Record { { "company_name", "New" }, { "user_id", "u1" } })
                    .execute());
            QVERIFY(refused);
            QCOMPARE(refused->code(), QStringLiteral("database_unusable"));
            // A transaction is refused at its beginning, not only at its first write.
            QVERIFY(test::failureOf(opened.client->begin()));

            const auto window = databaseErrorWindow(opened.databasePath, reported.first());
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get(), test::kWorkDeadlineMs));
            QCOMPARE(window->text(), QStringLiteral("Sorvik ERP cannot open its database."));
            QVERIFY(window->informativeText().contains(QStringLiteral("Nothing was changed.")));
            window->button(QMessageBox::Close)->click();
        }
        // Dropped again now that the folder is closed, so no preferences tied to the temporary
        // folder stay behind.
        Preferences::setInstance(nullptr);
        // Compared after the block has closed the database, so writing done on closing would be
        // noticed as well.
        QCOMPARE(digestOf(path), before);
    }
};

QTEST_MAIN(TestDataFolderGuard)
#include "test_data_folder_guard.moc"
