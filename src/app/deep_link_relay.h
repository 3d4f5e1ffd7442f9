#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QLocalServer;

namespace sorvik {

// The first argument that is a link of the program's URL scheme
// ("mavrelbilling://..."), as the desktop passes it when such a link is opened.
std::optional<QUrl> deepLinkFromArguments(const QStringList &arguments);

// Lets a second start of the program hand its link to the instance already
// running, over a local socket that only the same user can reach.
class DeepLinkRelay : public QObject
{
    Q_OBJECT
public:
    explicit DeepLinkRelay(QString serverName, QObject *parent = nullptr);
    ~DeepLinkRelay() override;

    // The user's own socket: inside the per-user runtime folder when there is
    // one, else a name carrying the user's id.
    static QString defaultServerName();

    // Starts receiving links. False when another instance already receives
    // them (or the socket cannot be opened).
    bool listen();
    // Sends a link to the running instance; false when none answered that
    // it took it within the time.
    bool sendToRunning(const QUrl &link, int timeoutMs = 2000) const;
    // Asks the running instance to bring its window forward (an empty line);
    // false as above.
    bool askRunningToShow(int timeoutMs = 2000) const;

    QString serverName() const { return m_serverName; }

Q_SIGNALS:
    void linkReceived(const QUrl &link);
    void showRequested();
    // Something arrived that is not a link of ours (or far too long).
    void linkRefused();

private:
    void acceptConnections();
    bool sendLine(const QByteArray &line, int timeoutMs) const;

    QString m_serverName;
    QLocalServer *m_server = nullptr;
};

} // namespace sorvik
