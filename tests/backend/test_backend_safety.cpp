// Guards of both backends: writes that must carry a filter and text that must
// be valid; and of the embedded one: owner-only files, and database files
// that are not used when they cannot be trusted.
#include "backend_fixture.h"

#include "backend/embedded/database_check.h"
#include "backend/embedded/embedded_storage.h"
#include "backend/embedded/sqlite_database.h"
#include "backend/embedded/write_rules.h"
#include "backend/schema.h"
#include "backend/stored_text.h"

#include <QCborMap>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonValue>
#include <QtEndian>
#include <QtTest>

#include <future>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace sorvik::backend;
using sorvik::test::BackendFixture;
using sorvik::test::outcomeOf;

namespace {

// Gives only the nine permission bits, as 0700 or 0644. It uses lstat, so a symbolic link is
// measured itself and not what it points at. A path that cannot be examined gives -1, which equals
// no mode a caller asks for, so a missing file fails a comparison and does not slip through.
int modeOf(const QString &path)
{
    // The word struct is needed because the function of the same name hides the type.
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 0777);
}

// The SHA-256 of a whole file, taken before and after a step to show that not a byte changed. What
// cannot be opened as a file, such as a folder or a missing path, gives an empty digest, and two
// empty digests compare equal. A caller that may meet those needs a second check, as the
// comparison of folder listings in the test of unusable databases.
QByteArray digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Takes the names from the registry built of the given steps, so a table added to the schema joins
// the tests that loop over them without being listed here.
QStringList tableNames(const QList<SchemaStep> &steps)
{
    return sorvik::backend::embedded::SchemaRegistry(steps).tableNames();
}

// Every file and folder under `root` whose mode lets anyone but the owner in.
QStringList looseEntries(const QString &root)
{
    QStringList loose;
    // The iterator below yields what is inside the folder but not the folder itself, so the root
    // is checked on its own.
    if (modeOf(root) != 0700)
        loose << root;
    // Hidden entries are asked for as well: without that flag a loose file whose name starts with
    // a dot would go unreported.
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The match is exact, not an upper bound: a file at 0644 is reported, and so is one at
        // 0400. Folders need the execute bit to be entered, hence 0700 for them against 0600 for
        // files.
        const int wanted = QFileInfo(path).isDir() ? 0700 : 0600;
        // The mode is printed in base 8, so a failed comparison shows "(644)" and not its decimal
        // 420.
        if (modeOf(path) != wanted)
            loose << QStringLiteral("%1 (%2)").arg(path).arg(modeOf(path), 0, 8);
    }
    return loose;
}

} // namespace

// Each test opens its own backend or files in a temporary folder, so none depends on another
// having run. Tests that look at files, SQLite connections or the file check skip themselves when
// the suite runs against the server; the others run on both backends and hold them to the same
// codes and messages. The helpers that damage a database stand at the end.
class TestBackendSafety : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filesAreOwnerOnlyAfterAFirstStart()
    {
        if (sorvik::test::onServer())
            QSKIP("a check of the embedded backend's own files");
        QTemporaryDir parent;
        // The data folder is one level below the temporary one and does not exist yet.
        // QTemporaryDir makes its own folder owner-only, so using that directly would hide a
        // backend that creates its folder too open.
        const QString dataDir = QDir(parent.path()).filePath("data");
        {
            // Under umask 022 a plainly created file gets 0644 and a folder 0755, so the modes
            // found below can only come from the backend's own care. The umask belongs to the
            // whole process, so the old one is put back for the tests that follow.
            const mode_t old = ::umask(022);
            auto backend = std::make_shared<embedded::EmbeddedBackend>(dataDir);
            auto &storage = backend->embeddedStorage();
            QVERIFY(!sorvik::test::failureOf(
                storage.upload("logos", "company-1/logo.png", "png", "image/png", false)));
            // A write so that the WAL and shared-memory files exist.
            QVERIFY(!outcomeOf(backend->from("parties").select("id").execute()).error);
            ::umask(old);
            // Looked at while the backend is still open: SQLite normally removes the log and the
            // shared-memory file when the last connection closes, and their modes could then no
            // longer be checked.
            QVERIFY(QFileInfo::exists(QDir(dataDir).filePath("sorvik.db-wal")));
            QCOMPARE(looseEntries(dataDir), QStringList());
        }
    }

    void aStartTightensWhatAnOlderRunLeftOpen()
    {
        if (sorvik::test::onServer())
            QSKIP("a check of the embedded backend's own files");
        QTemporaryDir dir;
        {
            // Opened and closed at once, only to leave a real database behind. The modes are
            // loosened after it has closed, so the second start is the one that has to tighten
            // them.
            embedded::EmbeddedBackend first(dir.path());
        }
        QDir(dir.path()).mkpath("storage/logos");
        QFile stray(QDir(dir.path()).filePath("storage/logos/old.png"));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.close();
        // The modes are set with chmod and not left to the umask, so the starting point is the
        // same on every machine: 0644 for files here, 0755 for folders below.
        for (const QString &name : { QString("sorvik.db"), QString("storage/logos/old.png") })
            QVERIFY(::chmod(QFile::encodeName(QDir(dir.path()).filePath(name)).constData(), 0644) == 0);
        for (const QString &name : { QString(), QString("storage"), QString("storage/logos") })
            QVERIFY(::chmod(QFile::encodeName(QDir(dir.path()).filePath(name)).constData(), 0755) == 0);

        // Something of the user's own in a folder they chose is not ours to change.
        const QString notes = QDir(dir.path()).filePath("notes.sh");
        QFile other(notes);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        QVERIFY(::chmod(QFile::encodeName(notes).constData(), 0755) == 0);

        embedded::EmbeddedBackend second(dir.path());
        QVERIFY(!outcomeOf(second.from("parties").select("id").execute()).error);
        // The file the backend does not know keeps its mode, even though it lies in the same
        // folder as the database that was tightened.
        QCOMPARE(modeOf(notes), 0755);
        // It has to go before the sweep, since looseEntries wants 0600 of every file and would
        // report this one at 0755.
        QVERIFY(QFile::remove(notes));
        QCOMPARE(looseEntries(dir.path()), QStringList());
    }

    void unfilteredUpdatesAndDeletesAreRefusedOnEveryTable()
    {
        BackendFixture f;
        // Replaces the backend the fixture came with by one on the program's whole schema, in a
        // folder of its own, so the loop covers the real tables.
        f.backend = sorvik::test::openTestBackend(f.dir.filePath("with-program-schema"), schemaSteps());
        const QStringList tables = tableNames(schemaSteps());
        // Keeps the loop from passing on nothing: with an empty list of tables no assertion below
        // would run.
        QVERIFY(tables.size() > 10);
        for (const QString &table : tables) {
            // The missing filter is what must be refused, before it matters whether the table
            // holds rows: the tables here are empty, and an update that ran would quietly change
            // nothing and give no failure.
            const BackendError update = f.failure(f.backend->from(table).update(Record { { "id", "x" } }));
            QCOMPARE(update.code(), QString("21000"));
            QCOMPARE(update.message(), QString("UPDATE requires a WHERE clause"));
            const BackendError remove = f.failure(f.backend->from(table).remove());
            QCOMPARE(remove.code(), QString("21000"));
            QCOMPARE(remove.message(), QString("DELETE requires a WHERE clause"));
        }
    }

    void unfilteredWritesLeaveTheRowsAlone()
    {
        BackendFixture f;
        f.backend = sorvik::test::openTestBackend(f.dir.filePath("with-program-schema"), schemaSteps());
        for (int i = 0; i < 3; ++i)
            f.insert("companies", Record { { "company_name", QString("C%1").arg(i) }, { "user_id", "u1" } });
        f.failure(f.backend->from("companies").update(Record { { "company_name", "Same" } }));
        // Asking for the removed rows back is not a filter: the statement still names every row
        // and is refused like the plain one.
        f.failure(f.backend->from("companies").remove().select());
        const Records rows
            = f.rows(f.backend->from("companies").select("company_name").order("company_name"));
        // Had the update gone through, the first name would be "Same"; had the delete, there would
        // be no rows. C0 to C2 sort in the order they were made, so the first one is known.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.first().value("company_name").toString(), QString("C0"));
        // A filtered write still works.
        QCOMPARE(f.rows(f.backend->from("companies").remove().eq("user_id", "u1").select("id")).size(), 3);
    }

    void loneSurrogatesAreRefusedNotReplaced_data()
    {
        // A high surrogate (D800 to DBFF) is valid only when a low one (DC00 to DFFF) follows it
        // at once. The rows cover a high one alone, a low one between plain letters, and both in
        // the wrong order, which makes two lone halves and not a pair.
        QTest::addColumn<QString>("text");
        QTest::newRow("lone high") << QString(QChar(0xD800));
        QTest::newRow("lone low inside text") << (QString("Shop ") + QChar(0xDC00) + QString(" one"));
        QTest::newRow("pair reversed") << (QString(QChar(0xDC00)) + QChar(0xD800));
    }

    void loneSurrogatesAreRefusedNotReplaced()
    {
        // Such text has no UTF-8 form, and a conversion that replaces the bad half would store or
        // look up something else than was sent. So each way a text can enter a statement is tried
        // in turn: insert, filter, nested filter, update, upsert and a JSON value. All must give
        // 22P05.
        QFETCH(QString, text);
        BackendFixture f;
        f.backend = sorvik::test::openTestBackend(f.dir.filePath("with-program-schema"), schemaSteps());
        const BackendError insert = f.failure(
            f.backend->from("companies").insert(Record { { "company_name", text }, { "user_id", "u1" } }));
        QCOMPARE(insert.code(), QString("22P05"));
        QVERIFY(insert.message().contains("company_name"));
        const BackendError filter = f.failure(f.backend->from("companies").select().eq("company_name", text));
        QCOMPARE(filter.code(), QString("22P05"));
        // Inside the filters of the rows a filter names their ids of, too.
        Query named = f.backend->from("companies");
        // This query is never run by itself; it only serves as the inner part of the next one, so
        // the bad text is reached only if the check goes into nested queries.
        named.eq("company_name", text);
        const BackendError through
            = f.failure(f.backend->from("parties").select("id").inIdsOf("company_id", named));
        QCOMPARE(through.code(), QString("22P05"));
        // The refused insert left nothing behind. This is read before the first valid company is
        // made below, so the expected count is zero.
        QCOMPARE(f.rows(f.backend->from("companies").select("id")).size(), 0);

        // Rows written other ways, and a text within a JSON value.
        const QString company
            = f.insert("companies", Record { { "company_name", "Shop" }, { "user_id", "u1" } });
        const BackendError update = f.failure(
            f.backend->from("companies").update(Record { { "company_name", text } }).eq("id", company));
        QCOMPARE(update.code(), QString("22P05"));
        // The id is that of the stored company, so an upsert let through would overwrite its name.
        // The check that it is still "Shop" covers this write and the update before it.
        const BackendError upsert = f.failure(
            f.backend->from("companies")
                .upsert(Record { { "id", company }, { "company_name", text }, { "user_id", "u1" } }));
        QCOMPARE(upsert.code(), QString("22P05"));
        const BackendError inJson = f.failure(f.backend->from("company_users")
                                                  .insert(Record { { "company_id", company },
                                                      { "permissions", QJsonObject { { "note", text } } } }));
        QCOMPARE(inJson.code(), QString("22P05"));
        // For a text inside JSON the message names the column that holds the value, as a plain
        // text's does.
        QVERIFY(inJson.message().contains("permissions"));
        QCOMPARE(f.one(f.backend->from("companies").select("company_name")).value("company_name").toString(),
            QStringLiteral("Shop"));
        QCOMPARE(f.rows(f.backend->from("company_users").select("id")).size(), 0);
        // Clears the table so that the emoji company is the only row, which the single-row read at
        // the end relies on.
        QCOMPARE(f.rows(f.backend->from("companies").remove().eq("id", company).select("id")).size(), 1);

        // A valid pair (an emoji) is stored as sent.
        const QString emoji = QString::fromUtf8("Shop \xF0\x9F\x98\x80");
        // The four bytes are U+1F600, in a QString the pair D83D DE00. Both halves lie in the
        // surrogate range, so a check that refused every surrogate, and not just unpaired ones,
        // would fail here.
        f.insert("companies", Record { { "company_name", emoji }, { "user_id", "u1" } });
        QCOMPARE(f.one(f.backend->from("companies").select("company_name")).value("company_name").toString(),
            emoji);
    }

    void unusableDatabasesAreReportedAndLeftUntouched_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty file") << "empty"
                                    << "the file is empty";
        QTest::newRow("garbled header") << "header"
                                        << "not a database";
        QTest::newRow("garbled page") << "page"
                                      << "";
        QTest::newRow("truncated") << "truncated"
                                   << "";
        QTest::newRow("folder in its place") << "folder"
                                             << "something other than a database file";
    }

    void unusableDatabasesAreReportedAndLeftUntouched()
    {
        if (sorvik::test::onServer())
            QSKIP("a check of the embedded backend's own files");
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("sorvik.db");
        makeDamagedDatabase(dir.path(), damage);
        // For the folder case this is empty both times, as a folder cannot be read as a file; the
        // listing taken next is what shows the folder still in its place.
        const QByteArray before = digestOf(path);
        const QStringList filesBefore = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        // Held outside the try block, so that a constructor that opens the file without complaint
        // leaves it unset and fails the first check after it.
        std::optional<BackendError> failure;
        try {
            embedded::EmbeddedBackend backend(dir.path());
        } catch (const BackendError &e) {
            failure = e;
        }
        QVERIFY(failure);
        QCOMPARE(failure->code(), QString("database_unusable"));
        // The message must carry the full path, so whoever reads it knows which file is meant; the
        // kind of damage goes in the details.
        QVERIFY2(failure->message().contains(path), qPrintable(failure->message()));
        QVERIFY2(failure->details().contains(reason), qPrintable(failure->details()));
        QCOMPARE(digestOf(path), before);
        // SQLite takes a file of zero bytes for a new database and would fill it on the first
        // write. The size shows that this did not happen.
        if (damage == "empty")
            QCOMPARE(QFileInfo(path).size(), 0);
        // No fresh database beside it, nothing renamed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);
    }

    // A connection refused after SQLite opened the file (its first read
    // finds no database) is closed: nothing of it stays in memory.
    void aConnectionRefusedOnItsFirstReadKeepsNothingOpen()
    {
        if (sorvik::test::onServer())
            QSKIP("a check of the embedded backend's own connections");
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("garbage.db");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One page's worth of bytes without SQLite's header. Opening such a file succeeds, because
        // SQLite reads it only when the first statement needs it; the refusal therefore comes when
        // a connection already exists and has to be closed.
        file.write(QByteArray(4096, 'x'));
        file.close();
        // SQLite keeps some memory of its own after a first connection.
        {
            // The block closes this connection before the measure is taken, so only what SQLite
            // keeps for the whole process is counted in it.
            embedded::SqliteDatabase warmUp(QDir(dir.path()).filePath("sound.db"));
        }
        const sqlite3_int64 before = sqlite3_memory_used();
        QVERIFY_THROWS_EXCEPTION(embedded::SqliteFailure, embedded::SqliteDatabase { path });
        // SQLite counts its memory for the process and not for a connection, so a connection left
        // open after the throw shows as a higher figure. The comparison holds only while nothing
        // else in the process uses SQLite.
        QCOMPARE(sqlite3_memory_used(), before);
    }

    void aHealthyDatabasePassesItsCheck()
    {
        if (sorvik::test::onServer())
            QSKIP("a check of the embedded backend's own files");
        QTemporaryDir dir;
        {
            embedded::EmbeddedBackend first(dir.path());
        }
        const QString path = QDir(dir.path()).filePath("sorvik.db");
        // There is nothing to compare: the check speaks by throwing, and an exception here fails
        // the test. A missing file, tried next, must pass too, as that is what a first start
        // finds.
        embedded::checkExistingDatabase(path);
        embedded::checkExistingDatabase(QDir(dir.path()).filePath("missing.db"));
        embedded::EmbeddedBackend again(dir.path());
    }

    // A kill during the checkpoint after a commit leaves the file shorter
    // than its first page says, with the missing pages in the log beside it:
    // SQLite reads it whole, so it opens with every row. Without the log the
    // same file is refused.
    void aCheckpointCutShortOpensWithEveryRow_data()
    {
        QTest::addColumn<bool>("logKept");
        QTest::newRow("log beside it") << true;
        QTest::newRow("log lost") << false;
    }
    void aCheckpointCutShortOpensWithEveryRow()
    {
        if (sorvik::test::onServer())
            QSKIP("a check of the embedded backend's own files");
        QFETCH(bool, logKept);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("sorvik.db");
        {
            embedded::EmbeddedBackend first(dir.path());
        }
        const qint64 sizeBefore = QFileInfo(path).size();
        // The rows are written through SQLite itself and not the backend, because the test needs
        // control over when the log is copied into the file.
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        // Normally the last connection to close copies the log into the file and deletes it. With
        // this set, and automatic checkpoints off in the script below, all 300 rows stay in the
        // log, as after a kill.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        QCOMPARE(
            sqlite3_exec(db,
                "PRAGMA wal_autocheckpoint = 0; BEGIN;"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
                " INSERT INTO companies (id, user_id, company_name, description)"
                " SELECT lower(hex(randomblob(16))), 'u1', 'Company ' || i, printf('%.500c', 'x') FROM n;"
                "COMMIT;",
                nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
        // The checkpoint got as far as the first page, which now counts the
        // pages only the log holds.
        QFile wal(path + "-wal");
        QVERIFY(wal.open(QIODevice::ReadOnly));
        const QByteArray log = wal.readAll();
        constexpr qsizetype kPage = 4096;
        QByteArray firstPage;
        // The log starts with a header of 32 bytes, then come frames of 24 bytes plus one page, so
        // they begin at 32, 4152, 8272 and so on. The loop stops before a frame that is not there
        // in full.
        for (qsizetype at = 32; at + 24 + kPage <= log.size(); at += 24 + kPage) {
            // A frame starts with its page number, big-endian. A page can be in the log more than
            // once, so the search goes on to the end and the last copy, the newest, is kept.
            if (qFromBigEndian<quint32>(log.constData() + at) == 1)
                firstPage = log.mid(at + 24, kPage);
        }
        // Fails if the log holds no copy of page one, since the bytes would then be empty and the
        // write below would change nothing.
        QCOMPARE(firstPage.size(), kPage);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // ReadWrite does not cut the file, and writing starts at its beginning, so exactly the
        // first 4096 bytes are replaced and the length stays as it was.
        file.write(firstPage);
        file.close();
        // Bytes 28 to 31 of the first page hold the size of the database in pages. That count
        // times 4096 must exceed the real length, or the file would not be the cut one the test is
        // about.
        QVERIFY(qint64(qFromBigEndian<quint32>(firstPage.constData() + 28)) * kPage > sizeBefore);
        QCOMPARE(QFileInfo(path).size(), sizeBefore);
        if (!logKept) {
            wal.close();
            QVERIFY(QFile::remove(path + "-wal"));
            // The shared-memory file is an index into the log and means nothing without it. It may
            // not be there, so the result is not checked.
            QFile::remove(path + "-shm");
            try {
                embedded::EmbeddedBackend refused(dir.path());
                QFAIL("a file cut short without its log opened");
            } catch (const BackendError &e) {
                QVERIFY2(e.details().contains("shorter than its header"), qPrintable(e.details()));
            }
            return;
        }
        embedded::EmbeddedBackend again(dir.path());
        const auto rows = outcomeOf(again.from("companies").select("company_name").execute());
        QVERIFY(!rows.error);
        // The rows are in no page of the main file, so the full count proves that the log was read
        // and not thrown away.
        QCOMPARE(rows.value->size(), 300);
    }

    // A closing program stops the whole-file check: a stopped check is
    // neither a pass nor damage, and a damaged file whose check was stopped
    // is not passed either.
    void aStoppedWholeFileCheckNeitherPassesNorReportsDamage()
    {
        if (sorvik::test::onServer())
            QSKIP("a check of the embedded backend's own files");
        QTemporaryDir sound;
        makeDamagedDatabase(sound.path(), "none");
        const QString path = QDir(sound.path()).filePath("sorvik.db");
        const std::atomic_bool running { false };
        const std::atomic_bool stopped { true };
        // The flag is there but not set, so the check runs to its end; no problems gives an empty
        // text.
        QCOMPARE(embedded::wholeDatabaseProblems(path, &running), QString());
        QCOMPARE(embedded::wholeDatabaseProblems(path, &stopped), embedded::wholeCheckStopped());

        QTemporaryDir damaged;
        makeDamagedDatabase(damaged.path(), "page");
        const QString damagedPath = QDir(damaged.path()).filePath("sorvik.db");
        QVERIFY(!embedded::wholeDatabaseProblems(damagedPath, &running).isEmpty());
        // The answer for a stopped check is a text as well, so not being empty is no proof of
        // damage found; it must also differ from that answer.
        QVERIFY(embedded::wholeDatabaseProblems(damagedPath, &running) != embedded::wholeCheckStopped());
        QCOMPARE(embedded::wholeDatabaseProblems(damagedPath, &stopped), embedded::wholeCheckStopped());
    }

    // The check steps aside while the program's own reads and writes are in
    // flight: held by them it still ends when the program closes, and once
    // they are done it goes on to the same findings as a check alone.
    void theWholeFileCheckStepsAsideForTheProgramsWork()
    {
        if (sorvik::test::onServer())
            QSKIP("a check of the embedded backend's own files");
        QTemporaryDir sound;
        makeDamagedDatabase(sound.path(), "none");
        const QString path = QDir(sound.path()).filePath("sorvik.db");
        QTemporaryDir damaged;
        makeDamagedDatabase(damaged.path(), "page");
        const QString damagedPath = QDir(damaged.path()).filePath("sorvik.db");

        std::atomic_bool stop { false };
        // Plays the part of one read or write of the program that has not ended. The flags are
        // declared before the futures: a future from std::async waits for its thread when
        // destroyed, so the thread never outlives what it reads.
        std::atomic<int> work { 1 };
        auto held = std::async(
            std::launch::async, [&] { return embedded::fullDatabaseProblems(path, &stop, &work); });
        // The work count is still 1, so only the stop can let this check end. A check that looked
        // at the count alone while waiting would hang in get().
        stop = true;
        QCOMPARE(held.get(), embedded::wholeCheckStopped());

        // Reset only after the first check has returned, so that one cannot miss its stop.
        stop = false;
        auto released = std::async(
            std::launch::async, [&] { return embedded::fullDatabaseProblems(path, &stop, &work); });
        // Lets the second check go on. Whether it had begun to wait by then does not matter: the
        // finding must be the same either way.
        work = 0;
        QCOMPARE(released.get(), QString());
        // With no work in flight, the flags must make no difference to what is found in a damaged
        // file.
        QCOMPARE(embedded::fullDatabaseProblems(damagedPath, &stop, &work),
            embedded::fullDatabaseProblems(damagedPath));
        QVERIFY(!embedded::fullDatabaseProblems(damagedPath).isEmpty());
    }

    // Saves go on while the check waits for them, holding its snapshot: once
    // the log has grown by its bound the check lets go, so the writer's
    // checkpoints start the log again and it stays small, and once the saves
    // pause the check runs again to the same finding as a check alone.
    void theWholeFileCheckLetsTheLogStartAgain()
    {
        if (sorvik::test::onServer())
            QSKIP("a check of the embedded backend's own files");
        QTemporaryDir sound;
        makeDamagedDatabase(sound.path(), "none");
        const QString path = QDir(sound.path()).filePath("sorvik.db");
        constexpr qint64 kGrowth = 256 * 1024;
        constexpr int kCheckpointPages = 50;
        std::atomic_bool stop { false };
        std::atomic<int> work { 1 };
        // Started while the work count is 1, which stays so through all the saves; the check can
        // finish only after it drops to 0 below.
        auto check = std::async(
            std::launch::async, [&] { return embedded::fullDatabaseProblems(path, &stop, &work, kGrowth); });
        qint64 largest = 0;
        {
            embedded::SqliteDatabase writer(path);
            // SQLite then tries a checkpoint at a commit once the log holds 50 pages. It can start
            // the log again from its beginning only when no reader still needs it, so a snapshot
            // held by the check would let the log grow with every save.
            writer.exec(QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(kCheckpointPages));
            writer.exec(QStringLiteral("CREATE TABLE saves (payload TEXT)"));
            const QString payload(3000, QLatin1Char('x'));
            for (int save = 0; save < 1200; ++save) {
                // Each insert is a transaction of its own, so each adds frames to the log and
                // gives the writer a chance at a checkpoint. A payload of some 3000 characters
                // leaves no room for a second row in a page of 4096 bytes.
                writer.run(QStringLiteral("INSERT INTO saves (payload) VALUES (?)"),
                    { payload + QString::number(save) });
                // Measured after each save and kept as a maximum, because the log file may be
                // smaller again by the end.
                largest = std::max(largest, QFileInfo(path + "-wal").size());
            }
        }
        work = 0;
        QCOMPARE(check.get(), QString());
        // Without letting go, 1,200 saves of a page or two each would have
        // grown the log past 4.8 MB. The watcher looks every 20 ms, and on a
        // busy machine the writer runs on for a while between its looks:
        // the bound allows for three times the growth in that time.
        QVERIFY2(largest < 4 * kGrowth + (kCheckpointPages + 16) * (4096 + 24),
            qPrintable(QString::number(largest)));
    }

    // Bytes flipped inside a page of invoice lines leave every page well
    // formed, so only the full check sees the rows disagree with their
    // indexes. The background check names the table, refuses writes from
    // then on, and leaves the file as it was.
    void aDamagedLinePageIsFoundInTheBackgroundAndNamed()
    {
        if (sorvik::test::onServer())
            QSKIP("a check of the embedded backend's own files");
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("sorvik.db");
        QString billId;
        {
            embedded::EmbeddedBackend backend(dir.path());
            const Record company { { "company_name", "Shop" }, { "user_id", "u1" } };
            const auto shop = outcomeOf(backend.from("companies").insert(company).select("id").single());
            QVERIFY(!shop.error);
            const Record bill { { "company_id", shop.value->value("id") }, { "bill_number", "INV-1" },
                { "total_amount", 10.0 } };
            const auto made = outcomeOf(backend.from("sale_bills").insert(bill).select("id").single());
            QVERIFY2(!made.error, qPrintable(made.error ? made.error->toString() : QString()));
            billId = made.value->value("id").toString();
            // Every line carries the same bill id, so whichever leaf page of the table is picked
            // later holds that text to change.
            for (int i = 0; i < 300; ++i) {
                const Record line { { "sale_bill_id", billId }, { "quantity", i + 1 }, { "sale_price", 12.5 },
                    { "total_price", 12.5 } };
                QVERIFY(!outcomeOf(backend.from("sale_bill_items").insert(line).execute()).error);
            }
        }
        // Asked only after the block above has closed the backend, so the pages are in the main
        // file and the edit below meets no newer copy in a log.
        const qint64 page = firstLeafPageOf(path, "sale_bill_items");
        QVERIFY(page > 0);
        {
            // One character of a line's bill id changed, its length kept:
            // the page stays well formed and the row no longer matches the
            // index by bill.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // SQLite counts pages from 1, so page 5 starts at byte 16384.
            const qint64 start = (page - 1) * 4096;
            file.seek(start);
            const QByteArray content = file.read(4096);
            const qsizetype at = content.lastIndexOf(billId.toLatin1());
            QVERIFY(at >= 0);
            file.seek(start + at + 1);
            const char byte = content.at(at + 1);
            // Flipping the lowest bit turns '4' into '5' or 'a' into a backquote: still one ASCII
            // byte, so the row's length and the page's layout hold and only the value differs from
            // the index. The second character of the id is changed, at the offset it was read
            // from.
            file.write(QByteArray(1, char(byte ^ 0x01)));
        }
        // Taken after the edit: the damaged file is the state that has to survive the check and
        // the refused write.
        const QByteArray before = digestOf(path);

        {
            // Opening must succeed here, unlike in the tests of unusable files: this damage shows
            // only when rows are compared with their indexes.
            embedded::EmbeddedBackend backend(dir.path());
            QFuture<QString> check = backend.wholeFileCheck();
            // Waits for the background check to end. The insert below must come after it, since
            // writes are refused only from the finding on.
            const QString problems = check.result();
            QVERIFY2(problems.startsWith("damaged tables: sale_bill_items"), qPrintable(problems));
            QVERIFY2(problems.contains("index"), qPrintable(problems));

            const Record line { { "quantity", 1 } };
            const auto refused = outcomeOf(backend.from("sale_bill_items").insert(line).execute());
            QVERIFY(refused.error);
            QCOMPARE(refused.error->code(), QString("database_unusable"));
            QVERIFY(refused.error->details().contains("sale_bill_items"));
            // Reading goes on after the finding, so the shop can still get at its data; only
            // writes are refused.
            QVERIFY(!outcomeOf(backend.from("companies").select("id").execute()).error);
        }
        // Read once the backend has closed it: only SQLite opens the file
        // while it is open.
        QCOMPARE(digestOf(path), before);
    }

    // Texts are measured where the row keeps them: the count is QString's,
    // and only plain ASCII passes as valid without a copy.
    void storedTextsAreMeasuredAsQStringCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("surelyValid");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("ascii") << QStringLiteral("Tea 500 g") << true;
        // Three bytes each in UTF-8 but one unit in a QString, so the length must be 40 and not
        // 120. The emoji row tests the other way: two units each plus " ok" makes 7.
        QTest::newRow("rupee signs") << QString(40, QChar(0x20B9)) << false;
        QTest::newRow("emoji, two units each") << QStringLiteral("\U0001F600\U0001F600 ok") << false;
        QTest::newRow("lone high surrogate")
            << (QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("cd")) << false;
        // A question mark is plain ASCII and yet does not count as surely valid, so an all-ASCII
        // text can still need the slower look.
        QTest::newRow("a question mark") << QStringLiteral("why?") << false;
    }
    void storedTextsAreMeasuredAsQStringCounts()
    {
        QFETCH(QString, text);
        QFETCH(bool, surelyValid);
        const Record row { { "name", text } };
        const sorvik::backend::StoredText measured
            = sorvik::backend::measureStoredText(QCborMap::fromJsonObject(row).constBegin().value());
        QCOMPARE(measured.length, text.size());
        QCOMPARE(measured.surelyValid, surelyValid);
        // The text in place is compared only for those measured as surely valid; for the others
        // the length is all this test asks for.
        if (surelyValid)
            QCOMPARE(measured.start(), text);
    }

    // A value beyond its column is refused on insert and on update with a
    // short message that shows it cut, and nothing is stored.
    void valuesBeyondTheirColumnAreRefused_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("code");
        // The codes are the standard SQL ones: 22001 for a text too long for its column, 22003 for
        // a number out of range.
        QTest::newRow("a 3 MB name") << "party_name" << QJsonValue(QString(3 * 1024 * 1024, QLatin1Char('n')))
                                     << "22001";
        QTest::newRow("one character too many")
            << "party_type" << QJsonValue(QString(embedded::kTextMaxLength + 1, QLatin1Char('n'))) << "22001";
        QTest::newRow("1e308") << "balance" << QJsonValue(1e308) << "22003";
        QTest::newRow("-1e308") << "balance" << QJsonValue(-1e308) << "22003";
        QTest::newRow("near 9.22e16") << "balance" << QJsonValue(9.22e16) << "22003";
        // A number sent as text must not get round the range: it is refused with the number's
        // code, not the text's.
        QTest::newRow("1e308 as text") << "balance" << QJsonValue(QStringLiteral("1e308")) << "22003";
        // A ten-millionth above the limit; the limit itself is stored, as the next test but one
        // shows.
        QTest::newRow("just beyond the range")
            << "balance" << QJsonValue(embedded::kNumberMaxMagnitude * 1.0000001) << "22003";
    }
    void valuesBeyondTheirColumnAreRefused()
    {
        QFETCH(QString, column);
        QFETCH(QJsonValue, value);
        QFETCH(QString, code);
        BackendFixture f;
        const QString company = f.insert("companies", Record { { "name", "Shop" } });
        Record row { { "company_id", company }, { "party_name", "Asha" }, { "balance", 10.0 } };
        // Replaces the good value where the row already has the column, as with party_name and
        // balance, and adds it otherwise, as with party_type. Only this one value can then be the
        // reason for the refusal.
        row.insert(column, value);
        const BackendError inserted = f.failure(f.backend->from("parties").insert(row));
        QCOMPARE(inserted.code(), code);
        // With the name of 3 MB this shows that the value was cut before it went into the message.
        // The text printed on failure is cut too, or the test's own output would carry megabytes.
        QVERIFY2(inserted.toString().size() < 200, qPrintable(inserted.toString().left(300)));
        QVERIFY(inserted.message().contains(column));
        QCOMPARE(f.rows(f.backend->from("parties").select("id")).size(), 0);

        const QString id = f.insert(
            "parties", Record { { "company_id", company }, { "party_name", "Asha" }, { "balance", 10.0 } });
        // The same value against a stored row, since an update is a separate way in and must check
        // the column as well.
        const BackendError updated
            = f.failure(f.backend->from("parties").update(Record { { column, value } }).eq("id", id));
        QCOMPARE(updated.code(), code);
        QVERIFY(updated.toString().size() < 200);
        const Record stored = f.one(f.backend->from("parties").select("party_name, balance").eq("id", id));
        QCOMPARE(stored.value("party_name").toString(), QString("Asha"));
        QCOMPARE(stored.value("balance").toDouble(), 10.0);
    }

    void valuesAtTheirLimitAreStored()
    {
        BackendFixture f;
        const QString company = f.insert("companies", Record { { "name", "Shop" } });
        const QString text(embedded::kTextMaxLength, QLatin1Char('n'));
        // The limit belongs to the range, on both sides of zero. Each turn also stores a text of
        // exactly the longest length, so both limits are met in one row.
        for (const double balance :
            { embedded::kNumberMaxMagnitude, -embedded::kNumberMaxMagnitude, 9.22e14 }) {
            const QString id = f.insert("parties",
                Record { { "company_id", company }, { "party_name", "Asha" }, { "party_type", text },
                    { "balance", balance } });
            const Record stored
                = f.one(f.backend->from("parties").select("party_type, balance").eq("id", id));
            QCOMPARE(stored.value("party_type").toString(), text);
            QCOMPARE(stored.value("balance").toDouble(), balance);
        }
    }

    // Names, numbers, notes and addresses have their own lengths: a value at
    // the length is stored, one character more is refused on insert and on
    // update, and nothing changes.
    void typedTextsHaveTheirLengths_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("length");
        QTest::newRow("item name") << "items"
                                   << "name" << 150;
        QTest::newRow("item category") << "items"
                                       << "category" << 150;
        QTest::newRow("party name") << "parties"
                                    << "party_name" << 150;
        QTest::newRow("party address") << "parties"
                                       << "address" << 1000;
        QTest::newRow("company name") << "companies"
                                      << "name" << 150;
        QTest::newRow("bill number") << "sale_bills"
                                     << "bill_number" << 50;
        QTest::newRow("bill notes") << "sale_bills"
                                    << "notes" << 1000;
        QTest::newRow("purchase bill number") << "purchase_bills"
                                              << "bill_number" << 50;
        QTest::newRow("debit note number") << "purchase_returns"
                                           << "return_number" << 50;
        QTest::newRow("batch number") << "batches"
                                      << "batch_no" << 50;
        QTest::newRow("receipt number") << "party_payments"
                                        << "receipt_number" << 50;
        QTest::newRow("expense note") << "expenses"
                                      << "note" << 1000;
    }
    void typedTextsHaveTheirLengths()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, length);
        // The program's own schema, on the backend under test.
        BackendFixture f;
        // A folder apart from the one the fixture's first backend uses, so the two schemas never
        // meet in one database.
        const QString realDir = QDir(f.dir.path()).filePath("real");
        QVERIFY(QDir().mkpath(realDir));
        f.backend = sorvik::test::openTestBackend(realDir, sorvik::backend::schemaSteps());
        const QString company = f.insert("companies", Record { { "name", "Shop" } });
        const QString item = f.insert("items", Record { { "company_id", company }, { "name", "Tea" } });
        const QString party
            = f.insert("parties", Record { { "company_id", company }, { "party_name", "Asha" } });
        Record base { { "company_id", company } };
        // The base row holds just what the table needs to accept an insert. A company belongs to
        // no other company, so its row is replaced; a batch also needs its item and a payment its
        // party.
        if (table == "companies")
            base = Record { { "name", "Other" } };
        if (table == "batches")
            base.insert("item_id", item);
        if (table == "party_payments")
            base.insert("party_id", party);
        // Items and parties already have a row from the setup above, which is used again; for the
        // other tables one is made from the base row.
        const QString id = table == "items" ? item : table == "parties" ? party : f.insert(table, base);

        // The rupee sign takes three bytes in UTF-8, so 150 of them are 450 bytes. Being stored
        // shows that the length counts characters and not bytes.
        const QString atLength(length, QChar(0x20B9));
        // The ids of the changed rows are asked back: an update that matched nothing would also
        // give no error, and the empty answer would fail here.
        QVERIFY(
            !f.rows(f.backend->from(table).update(Record { { column, atLength } }).eq("id", id).select("id"))
                 .isEmpty());
        const QString tooLong = atLength + QLatin1Char('x');
        const BackendError updated
            = f.failure(f.backend->from(table).update(Record { { column, tooLong } }).eq("id", id));
        QCOMPARE(updated.code(), QString("22001"));
        QVERIFY2(updated.message().contains(QStringLiteral("at most %1").arg(length)),
            qPrintable(updated.message()));
        // Built from the base row and without the id, so this is a new row and the refusal cannot
        // come from a clash with the stored one.
        Record row = base;
        row.insert(column, tooLong);
        QCOMPARE(f.failure(f.backend->from(table).insert(row)).code(), QString("22001"));
        // The value at the limit is still there in full: the longer one was neither stored nor cut
        // to fit.
        const Record stored = f.one(f.backend->from(table).select(column).eq("id", id));
        QCOMPARE(stored.value(column).toString(), atLength);
    }

private:
    // The lowest-numbered leaf page of a table, or 0 when there is none or it cannot be found out.
    // It reads SQLite's dbstat table, which a library built without it lacks; the prepare then
    // fails, the statement stays null, the step gives no row and the page stays 0. Callers must
    // check for that before computing an offset.
    static qint64 firstLeafPageOf(const QString &path, const char *table)
    {
        sqlite3 *db = nullptr;
        qint64 page = 0;
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *statement = nullptr;
            sqlite3_prepare_v2(db, "SELECT min(pageno) FROM dbstat WHERE name = ? AND pagetype = 'leaf'", -1,
                &statement, nullptr);
            sqlite3_bind_text(statement, 1, table, -1, SQLITE_STATIC);
            // An aggregate gives a row even when nothing matched; its NULL reads as 0, which is no
            // valid page number.
            if (sqlite3_step(statement) == SQLITE_ROW)
                page = sqlite3_column_int64(statement, 0);
            sqlite3_finalize(statement);
        }
        // Called after a failed open as well, since SQLite usually hands out a connection even
        // then and it has to be released.
        sqlite3_close_v2(db);
        return page;
    }

    // A real database with some rows, closed, then damaged as named.
    static void makeDamagedDatabase(const QString &dir, const QString &damage)
    {
        const QString path = QDir(dir).filePath("sorvik.db");
        // Nothing to damage in this case: a folder takes the name of the file and no database is
        // made.
        if (damage == "folder") {
            QVERIFY(QDir(dir).mkdir("sorvik.db"));
            return;
        }
        {
            // The block closes the backend before the file is touched, so the rows are in the main
            // file. The descriptions of 180 characters and more make 200 rows fill well over the
            // eight pages asked for below.
            embedded::EmbeddedBackend backend(dir);
            for (int i = 0; i < 200; ++i) {
                const Record row { { "company_name", QString("Company %1").arg(i) },
                    { "description", QString("Company %1 ").arg(i).repeated(20) }, { "user_id", "u1" } };
                QVERIFY(!outcomeOf(backend.from("companies").insert(row).execute()).error);
            }
        }
        // A log with pages in it would be read in place of the damaged ones and could hide the
        // damage.
        QVERIFY(!QFileInfo::exists(path + "-wal") || QFileInfo(path + "-wal").size() == 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 size = file.size();
        QVERIFY(size > 8 * 4096);
        if (damage == "empty") {
            QVERIFY(file.resize(0));
        } else if (damage == "header") {
            // SQLite's header is the first 100 bytes and begins with the text it knows its files
            // by, so the file is no longer taken for a database.
            file.write(QByteArray(100, 'x'));
        } else if (damage == "page") {
            // Every page past the schema pages: b-tree pages turned to noise.
            for (qint64 offset = 4 * 4096; offset < size; offset += 4096) {
                // The first four pages stay whole, so the header is still right. Each later page
                // loses its first 64 bytes, where a b-tree page keeps its type and the count of
                // its cells.
                file.seek(offset);
                file.write(QByteArray(64, char(0x5A)));
            }
        } else if (damage == "truncated") {
            // About half the file plus 100 bytes, so the end falls inside a page: a file of 409600
            // bytes is cut to 204900, which is 50 pages and a bit.
            QVERIFY(file.resize(size / 2 / 4096 * 4096 + 100));
        } // "none" leaves it sound
    }
};

// Runs without a window system, as nothing here draws; the application object is still there for
// the backends' futures.
QTEST_GUILESS_MAIN(TestBackendSafety)
#include "test_backend_safety.moc"
