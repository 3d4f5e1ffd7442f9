// Storage of the embedded backend: files under <data>/storage/<bucket>/.
#include "backend_fixture.h"

#include "backend/embedded/embedded_storage.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace sorvik::backend;
using sorvik::test::BackendFixture;
using sorvik::test::failureOf;
using sorvik::test::outcomeOf;

// Exercises the embedded backend's file storage end to end: bytes and content type go in through
// upload and are read back through download, contentType and the file behind publicUrl. A new
// fixture is built for each test run, including each data row, so no stored object carries over
// from one run to the next. One test follows a single object through create, refused overwrite and
// allowed overwrite; the other feeds a table of bad bucket and path pairs to upload and publicUrl.
class TestEmbeddedStorage : public QObject
{
    Q_OBJECT

    std::unique_ptr<BackendFixture> f;

private Q_SLOTS:
    void init() { f = std::make_unique<BackendFixture>(); }
    void cleanup() { f.reset(); }

    void uploadAndOverwrite()
    {
        auto &storage = f->embedded().embeddedStorage();
        QVERIFY(!failureOf(storage.upload("logos", "company-1/logo.png", "first", "image/png", false)));
        QCOMPARE(*outcomeOf(storage.download("logos", "company-1/logo.png")).value, QByteArray("first"));
        QCOMPARE(*outcomeOf(storage.contentType("logos", "company-1/logo.png")).value, QString("image/png"));

        // With the last argument false, an existing object gives a 409 and its stored bytes must
        // survive, which the download after it checks.
        const auto refused
            = failureOf(storage.upload("logos", "company-1/logo.png", "second", "image/png", false));
        QVERIFY(refused);
        QCOMPARE(refused->code(), QString("409"));
        QCOMPARE(*outcomeOf(storage.download("logos", "company-1/logo.png")).value, QByteArray("first"));

        // The overwrite uses a different content type on purpose, so a stale "image/png" left
        // beside the new bytes would fail the test.
        QVERIFY(!failureOf(storage.upload("logos", "company-1/logo.png", "second", "image/jpeg", true)));
        QCOMPARE(*outcomeOf(storage.download("logos", "company-1/logo.png")).value, QByteArray("second"));
        QCOMPARE(*outcomeOf(storage.contentType("logos", "company-1/logo.png")).value, QString("image/jpeg"));

        const QUrl url = storage.publicUrl("logos", "company-1/logo.png");
        QCOMPARE(url.scheme(), QString("file"));
        QFile file(url.toLocalFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("second"));
        QVERIFY(url.toLocalFile().startsWith(QDir(f->dir.path()).filePath("storage/logos/")));

        QCOMPARE(outcomeOf(storage.download("logos", "missing.png")).error->code(), QString("404"));
    }

    void pathsThatLeaveTheBucketAreRefused_data()
    {
        // Qt Test calls this data function before init(), so the fixture may be null here; hence
        // the fallback to the temp directory in the "absolute" row.
        QTest::addColumn<QString>("bucket");
        QTest::addColumn<QString>("path");
        QTest::newRow("parent") << "logos"
                                << "../escape.txt";
        // Climbs out only once resolved: "a/.." returns to the bucket, and the second ".." reaches
        // storage/, giving storage/escape.txt.
        QTest::newRow("parent inside") << "logos"
                                       << "a/../../escape.txt";
        QTest::newRow("absolute") << "logos"
                                  << QDir(f ? f->dir.path() : QDir::tempPath()).filePath("abs.txt");
        QTest::newRow("backslash") << "logos"
                                   << "a\\..\\..\\escape.txt";
        QTest::newRow("empty") << "logos"
                               << "";
        // This row and "dot part" would resolve to a file inside the bucket, yet they must be
        // refused too.
        QTest::newRow("empty part") << "logos"
                                    << "a//b.txt";
        QTest::newRow("dot part") << "logos"
                                  << "./b.txt";
        QTest::newRow("drive") << "logos"
                               << "C:escape.txt";
        QTest::newRow("bucket parent") << ".."
                                       << "escape.txt";
        QTest::newRow("bucket with slash") << "logos/.."
                                           << "escape.txt";
        QTest::newRow("bucket of sidecars") << ".types"
                                            << "escape.txt";
    }

    void pathsThatLeaveTheBucketAreRefused()
    {
        QFETCH(QString, bucket);
        QFETCH(QString, path);
        auto &storage = f->embedded().embeddedStorage();
        // Overwrite is true, so an existing object cannot be the cause of the refusal.
        const auto refused = failureOf(storage.upload(bucket, path, "x", "text/plain", true));
        QVERIFY(refused);
        QCOMPARE(refused->code(), QString("400"));
        QVERIFY(storage.publicUrl(bucket, path).isEmpty());
        // Bucket ".." would land here, while "../escape.txt" in "logos" would land one level
        // lower, in storage/.
        QVERIFY(!QFile::exists(QDir(f->dir.path()).filePath("escape.txt")));
        QVERIFY(!QFile::exists(QDir(f->dir.path()).filePath("storage/escape.txt")));
    }
};

QTEST_GUILESS_MAIN(TestEmbeddedStorage)
#include "test_embedded_storage.moc"
