#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <memory>

namespace sorvik::test {

// An HTTP server on 127.0.0.1 whose every answer is a body of up to 1 GB,
// sent as fast as the client takes it: chunked, with its length, or with
// neither (ended by closing). Counts what it managed to send. A request for
// "/redirect" is sent on to "/" first.
class FloodServer : public QObject
{
public:
    enum class Framing { Chunked, Length, Close };

    explicit FloodServer(Framing framing, qint64 bodyBytes = qint64(1) << 30)
        : m_framing(framing)
        , m_bodyBytes(bodyBytes)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (socket->property("answered").toBool()) {
                        socket->readAll();
                        return;
                    }
                    // The whole request first, as a real service reads it
                    // before it answers, and a moment of work after it.
                    const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
                    socket->setProperty("request", request);
                    if (!wholeRequest(request))
                        return;
                    socket->setProperty("answered", true);
                    if (request.startsWith("GET /redirect ")) {
                        socket->write("HTTP/1.1 302 Found\r\nLocation: /\r\nContent-Length: 0\r\n\r\n");
                        socket->setProperty("answered", false);
                        socket->setProperty("request", QByteArray());
                        return;
                    }
                    QTimer::singleShot(100, socket, [this, socket] { answer(socket); });
                });
                // Only as fast as the client reads: the kernel's buffers fill, then this waits.
                connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { feed(socket); });
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    QUrl address() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }
    // Readable from any thread.
    qint64 sent() const { return m_sent; }

private:
    // Headers ended, and as many body bytes as their Content-Length says.
    static bool wholeRequest(const QByteArray &request)
    {
        const qsizetype headEnd = request.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        qint64 length = 0;
        for (const QByteArray &line : request.left(headEnd).split('\n')) {
            if (line.trimmed().toLower().startsWith("content-length:"))
                length = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        return request.size() - (headEnd + 4) >= length;
    }

    void answer(QTcpSocket *socket)
    {
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
        if (m_framing == Framing::Chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else if (m_framing == Framing::Length)
            head += "Content-Length: " + QByteArray::number(m_bodyBytes) + "\r\n";
        else
            head += "Connection: close\r\n";
        socket->write(head + "\r\n");
        socket->setProperty("flooding", true);
        feed(socket);
    }

    void feed(QTcpSocket *socket)
    {
        static const QByteArray block(64 * 1024, 'x');
        if (!socket->property("flooding").toBool())
            return; // what was written is a redirect
        qint64 &left = m_left[socket];
        if (!socket->property("started").toBool()) {
            socket->setProperty("started", true);
            left = m_bodyBytes;
        }
        while (left > 0 && socket->bytesToWrite() < 256 * 1024) {
            const QByteArray part = block.left(int(std::min<qint64>(left, block.size())));
            if (m_framing == Framing::Chunked)
                socket->write(QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n");
            else
                socket->write(part);
            left -= part.size();
            m_sent += part.size();
        }
        if (left == 0 && !socket->property("ended").toBool()) {
            socket->setProperty("ended", true);
            if (m_framing == Framing::Chunked)
                socket->write("0\r\n\r\n");
            if (m_framing == Framing::Close)
                socket->disconnectFromHost();
        }
    }

    Framing m_framing;
    qint64 m_bodyBytes;
    std::atomic<qint64> m_sent = 0;
    QHash<QTcpSocket *, qint64> m_left;
    QTcpServer m_server;
};

// A FloodServer on a thread of its own: it keeps sending while the test's
// thread is held busy.
class FloodServerThread
{
public:
    explicit FloodServerThread(FloodServer::Framing framing, qint64 bodyBytes = qint64(1) << 30)
    {
        m_thread.start();
        m_home.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_home,
            [this, framing, bodyBytes] { m_server = std::make_unique<FloodServer>(framing, bodyBytes); },
            Qt::BlockingQueuedConnection);
        m_address = m_server->address();
    }
    ~FloodServerThread()
    {
        QMetaObject::invokeMethod(
            &m_home, [this] { m_server.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait(QDeadlineTimer(QDeadlineTimer::Forever)); // the server it holds is gone
    }
    FloodServerThread(const FloodServerThread &) = delete;
    FloodServerThread &operator=(const FloodServerThread &) = delete;

    QUrl address() const { return m_address; }
    qint64 sent() const { return m_server->sent(); }

private:
    QThread m_thread;
    QObject m_home;
    std::unique_ptr<FloodServer> m_server;
    QUrl m_address;
};

} // namespace sorvik::test
