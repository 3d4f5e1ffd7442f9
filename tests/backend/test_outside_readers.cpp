// Another program reading the shop's database while the program saves (a
// backup script, the sqlite3 shell, a database browser). SQLite tells other
// programs that the file's shared index is in use by a lock the program
// holds; POSIX drops every such lock of a process on a file as soon as the
// process closes any descriptor of that file. So the program never opens
// its own database files itself: the other program then never takes itself
// for the only user, never resets the shared index under the running saves,
// and the program neither dies on the index vanishing under it (SIGBUS)
// nor loses a save.
#include "backend/embedded/embedded_backend.h"
#include "support/await.h"
#include "support/deadlines.h"
#include "support/fresh_database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

using namespace sorvik;
using sorvik::test::await;

namespace {

// At least so many saves, each a commit of its own, and on until the other
// program has opened and read the file so many times while they ran (a busy
// machine slows either side).
constexpr int kSaves = 1500;
constexpr int kOutsideReads = 100;

// What SQLite's own integrity check says of the file, on a connection of
// this test's own once the program has closed it.
QString integrityOf(const QString &path)
{
    sqlite3 *db = nullptr;
    QString answer;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        sqlite3_stmt *check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK) {
            while (sqlite3_step(check) == SQLITE_ROW)
                answer += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)));
        }
        sqlite3_finalize(check);
    } else {
        answer = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_close(db);
    return answer;
}

} // namespace

class TestOutsideReaders : public QObject
{
    Q_OBJECT

private slots:
    // The program opens a database that was there before, so its whole-file
    // check runs beside the saves as at every start; another program opens
    // the file read-only, reads it and closes it every few milliseconds
    // meanwhile. Every save is answered and kept, and the file stays sound.
    void savesGoOnWhileAnotherProgramReadsTheFile()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("sorvik.db"));
        auto backend = test::openFreshEmbeddedBackend(dir.path());

        QProcess reader;
        reader.start(QStringLiteral(SORVIK_OUTSIDE_READER), { path, QStringLiteral("companies") });
        QVERIFY2(reader.waitForStarted(test::kWorkDeadlineMs), qPrintable(reader.errorString()));

        QSet<QString> saved;
        const QString description(500, QLatin1Char('x'));
        qsizetype reads = 0;
        QElapsedTimer clock;
        clock.start();
        for (int save = 0; save < kSaves || reads < kOutsideReads; ++save) {
            QVERIFY2(clock.elapsed() < test::kWorkDeadlineMs,
                qPrintable(QStringLiteral("%1 outside reads after %2 saves").arg(reads).arg(save)));
            const backend::Record company { { "company_name", QStringLiteral("Shop %1").arg(save) },
                { "user_id", "u1" }, { "description", description } };
            const backend::Record row
                = await(backend->from("companies").insert(company).select("id").single());
            saved.insert(row.value("id").toString());
            reads += reader.readAllStandardOutput().count('\n');
        }

        reader.terminate();
        QVERIFY(reader.waitForFinished(test::kWorkDeadlineMs));
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        // The other program really read the file while the saves ran.
        QVERIFY2(reads >= kOutsideReads, qPrintable(QString::number(reads)));

        QSet<QString> kept;
        for (const backend::Record &row : await(backend->from("companies").select("id").execute()))
            kept.insert(row.value("id").toString());
        QCOMPARE(kept.intersect(saved).size(), saved.size());
        backend.reset();
        QCOMPARE(integrityOf(path), QStringLiteral("ok"));
    }
};

QTEST_GUILESS_MAIN(TestOutsideReaders)
#include "test_outside_readers.moc"
