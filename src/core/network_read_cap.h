#pragma once

#include <QObject>

class QNetworkReply;

namespace sorvik {

// Keeps a reply's read buffer size (QNetworkReply::setReadBufferSize) in
// force in Qt's network thread for every request the reply starts there.
// Qt gives each request (the first, and each redirect followed) a reader of
// its own in that thread, which takes the size only once it exists and drops
// it before; a request with a body, and every redirect, starts from the
// event loop. The reply announces each start on the window's thread; told
// in a queued call right behind that announcement (the two wait in the
// window thread's queue in order), the size follows the start into the
// network thread with nothing between them, and ahead of the body (which
// the window's thread hands over later): however long the window's thread
// is busy afterwards, that reader holds at most the buffer and waits.
// `requestSent` comes too late for it: that is queued behind whatever keeps
// the window's thread busy, while the answer pours in.
class ReadCapKeeper : public QObject
{
    Q_OBJECT
public:
    // Attaches a keeper to `reply`, which owns it. A reply with no network
    // thread (a local file) needs none.
    static void keep(QNetworkReply *reply);

private Q_SLOTS:
    void tellAgain();

private:
    explicit ReadCapKeeper(QNetworkReply *reply);

    QNetworkReply *m_reply;
};

} // namespace sorvik
