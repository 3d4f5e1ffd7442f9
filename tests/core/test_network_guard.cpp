// The capped reader while the window's thread is held busy: the answer keeps
// coming, and what the program holds of it must stay near the cap.
#include "core/network_guard.h"
#include "support/flood_server.h"

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <chrono>
#include <functional>

using namespace sorvik;
using namespace std::chrono_literals;

namespace {

constexpr qint64 kCap = 256 * 1024;
// What the kernel's socket buffers and the server's own write buffer hold
// besides what the client read.
constexpr qint64 kInFlight = 16 * 1024 * 1024;

// Holds the calling thread (the window's) until the server has sent far
// more than the cap allows, or has sent nothing more for two seconds: the
// client stopped taking.
void holdBusyWhileItSends(const test::FloodServerThread &flood)
{
    const QDeadlineTimer giveUp(120s);
    qint64 seen = -1;
    QDeadlineTimer quiet(2s);
    while (!giveUp.hasExpired() && !quiet.hasExpired() && flood.sent() < kCap + 4 * kInFlight) {
        QThread::msleep(20);
        if (flood.sent() != seen) {
            seen = flood.sent();
            quiet.setRemainingTime(2s);
        }
    }
}

// The slot a queued call runs the busy hold from.
class BusyHold : public QObject
{
    Q_OBJECT
public:
    explicit BusyHold(std::function<void()> hold)
        : m_hold(std::move(hold))
    {
    }
public Q_SLOTS:
    void run() { m_hold(); }

private:
    std::function<void()> m_hold;
};

} // namespace

class TestNetworkGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aBusyWindowThreadKeepsTheCap_data()
    {
        using Framing = test::FloodServer::Framing;
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("framing");
        for (const auto &[name, framing] :
            { std::pair { "chunked", Framing::Chunked }, std::pair { "with a length", Framing::Length },
                std::pair { "without a length", Framing::Close } }) {
            QTest::addRow("a request with a body, %s", name) << QByteArray("POST") << "/" << int(framing);
            QTest::addRow("a request without one, %s", name) << QByteArray("GET") << "/" << int(framing);
            QTest::addRow("a redirect followed, %s", name)
                << QByteArray("GET") << "/redirect" << int(framing);
        }
    }

    // The window's thread is held from the moment the request is out (or
    // the redirect is followed) until the server stops sending: the
    // answer's 1 GB meanwhile goes nowhere but Qt's network thread.
    void aBusyWindowThreadKeepsTheCap()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, framing);
        test::FloodServerThread flood(test::FloodServer::Framing { framing });
        QUrl address = flood.address();
        address.setPath(path);
        QNetworkRequest request(address);
        requireCheckedRedirects(request);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));

        QNetworkAccessManager manager;
        QNetworkReply *reply = method == "POST" ? manager.post(request, QByteArray(R"({"ask": "bill"})"))
                                                : manager.get(request);
        const auto guard = guardReply(reply, 120s, [](const QUrl &) { return true; });
        const auto body = readCapped(reply, kCap);
        const auto busy = [&flood] { holdBusyWhileItSends(flood); };
        BusyHold hold(busy);
        if (method == "POST") {
            // Right after the window's thread handed the body over, before
            // Qt tells it the request went out.
            connect(reply, &QNetworkReply::uploadProgress, reply, [busy](qint64 sent, qint64 total) {
                if (total > 0 && sent == total)
                    busy();
            });
        } else if (path == "/redirect") {
            // Queued as Qt hands the redirected request to its network
            // thread (its own announcement), before that thread has sent it.
            QVERIFY(connect(reply, SIGNAL(startHttpRequest()), &hold, SLOT(run()), Qt::QueuedConnection));
        } else {
            QMetaObject::invokeMethod(QCoreApplication::instance(), busy, Qt::QueuedConnection);
        }

        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(120000));
        takeRest(reply, *body, kCap);
        QVERIFY2(flood.sent() < kCap + kInFlight, qPrintable(QString::number(flood.sent())));
        QVERIFY2(body->oversized, qPrintable(reply->errorString()));
        QVERIFY(!guard->deadlinePassed);
        QVERIFY(!guard->redirectRefused);
        reply->deleteLater();
    }
};

QTEST_GUILESS_MAIN(TestNetworkGuard)
#include "test_network_guard.moc"
