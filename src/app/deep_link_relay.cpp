#include "app/deep_link_relay.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace sorvik {

namespace {

constexpr auto kScheme = "mavrelbilling";
// A reset link is a few hundred bytes; anything much longer is not ours.
constexpr qint64 kMaxMessageBytes = 4096;

bool isOurLink(const QUrl &url)
{
    return url.isValid() && url.scheme().compare(QLatin1String(kScheme), Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<QUrl> deepLinkFromArguments(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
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
    return QStringLiteral("sorvik-erp-links-%1").arg(::getuid());
#else
    return QStringLiteral("sorvik-erp-links-%1").arg(qEnvironmentVariable("USERNAME"));
#endif
}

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

void DeepLinkRelay::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() > kMaxMessageBytes) {
                socket->abort();
                Q_EMIT linkRefused();
                return;
            }
            const qsizetype end = buffer->indexOf('\n');
            if (end < 0)
                return;
            const QByteArray line = buffer->left(end);
            socket->disconnectFromServer();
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

bool DeepLinkRelay::sendLine(const QByteArray &line, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

} // namespace sorvik
