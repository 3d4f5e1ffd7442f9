/*
 * Checks two separate services: the share service, through a recording instance that keeps what it
 * is given, and fetchLogo, which turns a file or web address into an image. Each fetch runs to its
 * end through await, so a test reads the resulting QImage directly; a null image means no logo.
 * Expected warnings are registered just before the fetch that logs them, since Qt Test matches
 * only messages that come later. The flooding and trickling servers are local and check the limits
 * on size and time.
 */
#include "sample_png.h"

#include "shared/pdf/logo_fetcher.h"
#include "shared/platform/recording_share_service.h"
#include "support/await.h"
#include "support/flood_server.h"
#include "support/trickle_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <sys/stat.h>

using namespace sorvik;
using namespace sorvik::pdf;

// Qt Test runs the private slots in the order they are declared. A slot named with _data fills a
// table first, and the slot without that ending then runs once for each row.
class TestShareAndLogo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recordingServiceKeepsWhatItIsGiven()
    {
        auto recording = std::make_shared<platform::RecordingShareService>();
        platform::ShareService::setInstance(recording);
        platform::ShareService::instance().share("%PDF-1.4 x", "A_1.pdf");
        // Only this call passes a print callback, so the second document has to come back
        // printable and the first must not.
        platform::ShareService::instance().share("%PDF-1.4 y", "B_2.pdf", [](QPagedPaintDevice &) {});
        QCOMPARE(recording->documents().size(), 2);
        QCOMPARE(recording->documents()[0].bytes, QByteArray("%PDF-1.4 x"));
        QCOMPARE(recording->documents()[0].fileName, QStringLiteral("A_1.pdf"));
        QVERIFY(!recording->documents()[0].printable);
        QVERIFY(recording->documents()[1].printable);
        // The instance is global, so it is cleared here and later tests do not share into this
        // recording.
        platform::ShareService::setInstance(nullptr);
    }

    void logoFromLocalFileAndServer()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("logo.png");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(test::samplePngBytes());
        file.close();
        // The two trailing blanks are part of the check: an address with blanks around it still
        // has to load the 32 x 16 sample.
        QCOMPARE(sorvik::test::await(fetchLogo(QUrl::fromLocalFile(path).toString() + "  ")).size(),
            QSize(32, 16));

        QHttpServer server;
        server.route("/logo.png", [] { return QHttpServerResponse("image/png", test::samplePngBytes()); });
        server.route("/text", [] { return QHttpServerResponse("text/plain", QByteArray("not an image")); });
        const quint16 port = server.listen(QHostAddress::LocalHost);
        QVERIFY(port != 0);
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
        // The query string must neither spoil the route nor be taken for part of the file name.
        QCOMPARE(sorvik::test::await(fetchLogo(base + "/logo.png?t=1700000000000")).size(), QSize(32, 16));

        // Failures give no logo, never an error.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Error fetching logo for PDF: .*"));
        QVERIFY(sorvik::test::await(fetchLogo(base + "/missing.png")).isNull());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Error fetching logo for PDF: .*"));
        QVERIFY(sorvik::test::await(fetchLogo(base + "/text")).isNull());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Error fetching logo for PDF: .*"));
        QVERIFY(sorvik::test::await(fetchLogo("ftp://127.0.0.1/logo.png")).isNull());
        // No warning is registered for a blank address; only the null image is checked.
        QVERIFY(sorvik::test::await(fetchLogo("   ")).isNull());
    }

    void localLogoThatIsNoRegularFileIsSkipped_data()
    {
        // Each kind names what is put at logo.png. All but "large" are no regular files, and
        // "large" is a regular file that is too long.
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero";
        QTest::newRow("folder") << "folder";
        QTest::newRow("over the size cap") << "large";
    }

    void localLogoThatIsNoRegularFileIsSkipped()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath("logo.png");
        if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "zero")
            QVERIFY(QFile::link("/dev/zero", path));
        else if (kind == "folder")
            QVERIFY(QDir(dir.path()).mkdir("logo.png"));
        else {
            // One byte above the cap is the smallest size that has to be refused. Setting the
            // length by resize avoids writing the content out.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(kMaxLogoBytes + 1));
        }
        // A FIFO nobody writes to would block a plain open for ever.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Error fetching logo for PDF: .*"));
        QVERIFY(sorvik::test::await(fetchLogo(QUrl::fromLocalFile(path).toString())).isNull());
    }

    void tricklingLogoServerMeetsTheTotalDeadline()
    {
        using namespace std::chrono_literals;
        test::TrickleServer trickle(300ms);
        QElapsedTimer clock;
        clock.start();
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("Error fetching logo for PDF: the logo did not arrive in time"));
        QVERIFY(sorvik::test::await(fetchLogo(trickle.address().toString() + "/logo.png", 1200ms)).isNull());
        // The bound is loose, 20 s against a deadline of 1.2 s, so a slow machine passes while a
        // fetch that waits for the whole trickle does not.
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
    }

    // Stopped at the cap as the bytes arrive: the server cannot push much
    // more than the cap before the fetch gives up.
    void aFloodingLogoServerIsCutOffAtTheCap_data()
    {
        // The framing travels through the table as an int and is cast back to the enum in the
        // test.
        QTest::addColumn<int>("framing");
        QTest::newRow("chunked") << int(test::FloodServer::Framing::Chunked);
        QTest::newRow("with a length") << int(test::FloodServer::Framing::Length);
        QTest::newRow("without a length") << int(test::FloodServer::Framing::Close);
    }
    void aFloodingLogoServerIsCutOffAtTheCap()
    {
        using namespace std::chrono_literals;
        QFETCH(int, framing);
        test::FloodServer flood { test::FloodServer::Framing(framing) };
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("Error fetching logo for PDF: the logo is too large"));
        // The limit of 120 s leaves the size cap, not the clock, to end the fetch; the expected
        // message tells the two apart.
        QVERIFY(sorvik::test::await(fetchLogo(flood.address().toString() + "/logo.png", 120s)).isNull());
        // The 16 MiB on top of the cap allow for bytes the server has already handed to socket
        // buffers when the fetch stops reading.
        QVERIFY2(flood.sent() < kMaxLogoBytes + 16 * 1024 * 1024, qPrintable(QString::number(flood.sent())));
    }

    void safeFileNames_data()
    {
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "INVOICE__INV_12_1.pdf"
                               << "INVOICE__INV_12_1.pdf";
        QTest::newRow("folders dropped") << "../../etc/x.pdf"
                                         << "x.pdf";
        // Backslashes count as folder separators on every platform, so ..\..\x comes down to x and
        // then gets the missing .pdf ending.
        QTest::newRow("windows folders") << "..\\..\\x"
                                         << "x.pdf";
        QTest::newRow("empty") << ""
                               << "document.pdf";
    }
    void safeFileNames()
    {
        QFETCH(QString, proposed);
        QFETCH(QString, expected);
        QCOMPARE(platform::safePdfFileName(proposed), expected);
    }
};

// The class with Q_OBJECT is declared in a .cpp, so its moc output has to be included here, or the
// meta object is missing at link time.
QTEST_MAIN(TestShareAndLogo)
#include "test_share_and_logo.moc"
