/*
 * Passes a link, or a request to show the window, from one start of the program to another over a
 * local socket. Each connection carries one message: a line ended by a newline, where an empty
 * line means "show yourself". The receiver answers as soon as it has the line and then emits a
 * signal saying what came. The sender works with blocking waits under one deadline and reports
 * success only for that exact answer, so it needs no event loop of its own.
 */
#include "app/deep_link_relay.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace sorvik {

namespace {

constexpr auto kScheme = "mavrelbilling";
// A reset link is a few hundred bytes; anything much longer is not ours.
constexpr qint64 kMaxMessageBytes = 4096;
// The running program's answer once it has taken a message. A stopped or
// hung program still takes the connection and the line (the system queues
// both for it), so only this answer shows that it is there.
constexpr char kTaken[] = "taken\n";

// The time left for the next wait, at least 1 ms: an expired deadline has 0 left and gives 1.
int msLeft(const QDeadlineTimer &deadline)
{
    return int(std::max<qint64>(1, deadline.remainingTime()));
}

bool isOurLink(const QUrl &url)
{
    return url.isValid() && url.scheme().compare(QLatin1String(kScheme), Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<QUrl> deepLinkFromArguments(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        // The colon is part of the test, so an argument that merely begins with the scheme's
        // letters is passed over. One that has the colon but fails strict parsing is skipped too,
        // and the search goes on.
        if (!argument.startsWith(QLatin1String(kScheme) + QLatin1Char(':'), Qt::CaseInsensitive))
            continue;
        const QUrl url(argument, QUrl::StrictMode);
        if (isOurLink(url))
            return url;
    }
    return std::nullopt;
}

DeepLinkRelay::DeepLinkRelay(QString serverName, QObject *parent)
    : QObject(parent)
    , m_serverName(std::move(serverName))
{
}

DeepLinkRelay::~DeepLinkRelay() = default;

QString DeepLinkRelay::defaultServerName()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(QStringLiteral("sorvik-erp-links"));
#ifdef Q_OS_UNIX
    // The user id keeps two users of one machine from meeting on the same socket name.
    return QStringLiteral("sorvik-erp-links-%1").arg(::getuid());
#else
    return QStringLiteral("sorvik-erp-links-%1").arg(qEnvironmentVariable("USERNAME"));
#endif
}

// Probes before it cleans up, because removeServer() would also take away the socket of an
// instance that is still running. The probe sends no bytes, so the instance it reaches emits no
// signal for it.
bool DeepLinkRelay::listen()
{
    {
        QLocalSocket probe;
        probe.connectToServer(m_serverName);
        if (probe.waitForConnected(300)) {
            probe.disconnectFromServer();
            return false;
        }
    }
    // Nobody answers: a socket file left by a crashed run may still be there.
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    // Has to be set before listen(), which creates the socket with these access rights.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        qWarning().noquote() << QStringLiteral("Deep links from other starts are not received: ")
                + m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &DeepLinkRelay::acceptConnections);
    return true;
}

// Takes all waiting connections and gives each its own buffer and answered flag. The slots share
// these through shared_ptr, so they last as long as the socket's connections.
void DeepLinkRelay::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        // Called before a signal is emitted, so the sender is not kept waiting by whatever the
        // receivers do. disconnectFromServer() lets the pending answer go out before it closes.
        const auto answer = [socket, answered] {
            *answered = true;
            socket->write(kTaken);
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer, answered, answer] {
            // Anything after the first message is read and dropped, so one connection cannot
            // trigger two signals.
            if (*answered) {
                socket->readAll();
                return;
            }
            buffer->append(socket->readAll());
            // The newline counts towards the limit: 4096 bytes in all still pass, 4097 are
            // refused. The sender is answered even so, as the program did respond.
            if (buffer->size() > kMaxMessageBytes) {
                answer();
                Q_EMIT linkRefused();
                return;
            }
            const qsizetype end = buffer->indexOf('\n');
            // A message may arrive in pieces; wait for the rest until its newline is there.
            if (end < 0)
                return;
            const QByteArray line = buffer->left(end);
            answer();
            if (line.isEmpty()) {
                Q_EMIT showRequested();
                return;
            }
            const QUrl url(QString::fromUtf8(line), QUrl::StrictMode);
            if (isOurLink(url))
                Q_EMIT linkReceived(url);
            else
                Q_EMIT linkRefused();
        });
    }
}

bool DeepLinkRelay::sendToRunning(const QUrl &link, int timeoutMs) const
{
    return sendLine(link.toString(QUrl::FullyEncoded).toUtf8(), timeoutMs);
}

bool DeepLinkRelay::askRunningToShow(int timeoutMs) const
{
    return sendLine(QByteArray(), timeoutMs);
}

// One deadline covers connecting, writing and the answer: with 2000 ms given and 500 spent
// connecting, 1500 remain for the rest.
bool DeepLinkRelay::sendLine(const QByteArray &line, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(msLeft(deadline)))
        return false;
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(msLeft(deadline)))
        return false;
    QByteArray answer;
    // Stops at a newline or once more than 7 bytes have come (the 6 of the answer plus its closing
    // zero), so a peer that sends no newline cannot keep the loop reading.
    while (!answer.contains('\n') && answer.size() <= qsizetype(sizeof(kTaken))) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(msLeft(deadline)))
            return false;
        answer += socket.readAll();
    }
    return answer == kTaken;
}

} // namespace sorvik
