#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <chrono>

namespace sorvik::test {

// An HTTP server on 127.0.0.1 that answers every request with a 200 header
// announcing a large body, then sends that body one byte per `interval`:
// never silent long enough for a transfer timeout, never done.
class TrickleServer : public QObject
{
public:
    explicit TrickleServer(std::chrono::milliseconds interval)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this, interval] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                m_sockets.append(socket);
                connect(socket, &QTcpSocket::readyRead, socket, [socket, interval] {
                    socket->readAll();
                    if (socket->property("answered").toBool())
                        return;
                    socket->setProperty("answered", true);
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                                  "100000\r\n\r\n");
                    auto *timer = new QTimer(socket);
                    connect(timer, &QTimer::timeout, socket, [socket] { socket->write(" "); });
                    timer->start(interval);
                });
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    QUrl address() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }
    bool isListening() const { return m_server.isListening(); }
    // Connections the client has not closed yet.
    int openConnections() const
    {
        int open = 0;
        for (const QPointer<QTcpSocket> &socket : m_sockets)
            if (socket && socket->state() == QAbstractSocket::ConnectedState)
                ++open;
        return open;
    }
    int connectionsSeen() const { return int(m_sockets.size()); }

private:
    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_sockets;
};

} // namespace sorvik::test
