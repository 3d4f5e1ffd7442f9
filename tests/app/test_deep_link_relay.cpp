/*
 * Tests how a link given to a second start of the program reaches the one already running, over a
 * local socket whose name is a path. The socket tests each use a temporary directory of their own,
 * so no listener or leftover file carries over between them. The receiving relay has to listen
 * before a link is sent, and it needs its thread's event loop to turn before it can take the link
 * and answer. The sender blocks until an answer or its time limit, so the successful handover puts
 * it on a second thread.
 */
#include "app/deep_link_relay.h"
#include "support/deadlines.h"
#include "support/test_support.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using namespace sorvik;

class TestDeepLinkRelay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::requireIsolatedHome(); }

    void linkFromArguments_data()
    {
        // An empty expected string stands for "no link found", since the test body turns a missing
        // result into QString().
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        const QString link = QStringLiteral("mavrelbilling://reset-password?token=abc&email=a%40b.example");
        QTest::newRow("none") << QStringList { QStringLiteral("sorvik-erp") } << QString();
        QTest::newRow("after options") << QStringList { QStringLiteral("sorvik-erp"),
            QStringLiteral("--data-dir"), QStringLiteral("/tmp/x"), link }
                                       << link;
        // QUrl lower-cases the scheme as it parses, so the expected text differs from the
        // argument.
        QTest::newRow("scheme in capitals")
            << QStringList { QStringLiteral("MAVRELBILLING://reset-password?token=abc") }
            << QStringLiteral("mavrelbilling://reset-password?token=abc");
        QTest::newRow("other scheme")
            << QStringList { QStringLiteral("https://example.com/reset-password") } << QString();
    }
    void linkFromArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        const auto link = deepLinkFromArguments(arguments);
        QCOMPARE(link ? link->toString() : QString(), expected);
    }

    void secondStartHandsItsLinkOver()
    {
        QTemporaryDir dir;
        const QString name = QDir(dir.path()).filePath(QStringLiteral("links"));
        DeepLinkRelay running(name);
        QVERIFY(running.listen());
        QSignalSpy received(&running, &DeepLinkRelay::linkReceived);

        DeepLinkRelay second(name);
        QVERIFY(!second.listen()); // someone already receives links
        // The address holds an encoded plus (%2B). The comparison at the end is of whole URLs, so
        // a plus decoded on the way would fail it.
        const QUrl link(
            QStringLiteral("mavrelbilling://reset-password?token=t0k3n&email=owner%2Bshop%40mail.example"));
        // The second start is a process of its own: it waits for the
        // running one's answer while that one's event loop turns.
        std::atomic_bool answered = false;
        // Set after the answer is stored, whether the send succeeded or not, so the wait below
        // ends in both cases.
        std::atomic_bool done = false;
        std::thread start([&] {
            answered = second.sendToRunning(link, test::kWorkDeadlineMs);
            done = true;
        });
        // Waiting this way turns the event loop that the running relay needs. Joining the thread
        // straight away would block that loop, and the sender would get no answer.
        QTRY_VERIFY_WITH_TIMEOUT(done, test::kWorkDeadlineMs);
        start.join();
        QVERIFY(answered);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toUrl(), link);
    }

    // A program stopped (or hung) in the middle still has its socket, and
    // the system takes the connection and the line for it: only an answer
    // counts, and none comes.
    void aListenerThatNeverAnswersHasNotTakenTheCall()
    {
        QTemporaryDir dir;
        const QString name = QDir(dir.path()).filePath(QStringLiteral("links"));
        QLocalServer frozen;
        QVERIFY(frozen.listen(name)); // never turns an event loop while called
        DeepLinkRelay second(name);
        QVERIFY(!second.askRunningToShow(1500));
        QVERIFY(!second.sendToRunning(QUrl(QStringLiteral("mavrelbilling://reset-password?token=x")), 1500));
        QVERIFY(frozen.waitForNewConnection(60000)); // the calls did reach it
    }

    void foreignMessagesAreIgnored()
    {
        QTemporaryDir dir;
        const QString name = QDir(dir.path()).filePath(QStringLiteral("links"));
        DeepLinkRelay running(name);
        QVERIFY(running.listen());
        QSignalSpy received(&running, &DeepLinkRelay::linkReceived);

        // One message is a complete line with a foreign scheme, the other 10000 bytes with no line
        // end.
        for (const QByteArray &message : { QByteArray("file:///etc/passwd\n"), QByteArray(10000, 'm') }) {
            QLocalSocket socket;
            socket.connectToServer(name);
            QVERIFY(socket.waitForConnected(test::kWorkDeadlineMs));
            socket.write(message);
            QVERIFY(socket.waitForBytesWritten(test::kWorkDeadlineMs));
            test::stayQuietFor(50);
        }
        QVERIFY(!received.wait(200));
    }

    // Nobody listens in the fresh directory, so the send has to report failure.
    void noRunningInstance()
    {
        QTemporaryDir dir;
        DeepLinkRelay alone(QDir(dir.path()).filePath(QStringLiteral("links")));
        QVERIFY(!alone.sendToRunning(QUrl(QStringLiteral("mavrelbilling://reset-password?token=x")), 200));
    }

    void staleSocketFileIsReplaced()
    {
        QTemporaryDir dir;
        const QString name = QDir(dir.path()).filePath(QStringLiteral("links"));
        {
            // An ordinary file takes the place of a socket left behind. On Unix a socket can't be
            // bound to a path that exists, so listening works only once the file is out of the
            // way.
            QFile stale(name);
            QVERIFY(stale.open(QIODevice::WriteOnly));
        }
        DeepLinkRelay relay(name);
        QVERIFY(relay.listen());
    }
};

// Local sockets and queued signals need an event loop but no windows, so the test runs without a
// display.
QTEST_GUILESS_MAIN(TestDeepLinkRelay)
#include "test_deep_link_relay.moc"
