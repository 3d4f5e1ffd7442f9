#include "core/network_read_cap.h"

#include <QMetaObject>
#include <QNetworkReply>

namespace sorvik {

namespace {

// Qt's HTTP reply announces each request it hands to its network thread
// with this signal of its own.
constexpr char kStartAnnounced[] = "startHttpRequest()";

} // namespace

ReadCapKeeper::ReadCapKeeper(QNetworkReply *reply)
    : QObject(reply)
    , m_reply(reply)
{
}

void ReadCapKeeper::keep(QNetworkReply *reply)
{
    if (reply->metaObject()->indexOfSignal(kStartAnnounced) < 0)
        return;
    auto *keeper = new ReadCapKeeper(reply);
    QObject::connect(reply, SIGNAL(startHttpRequest()), keeper, SLOT(tellAgain()), Qt::QueuedConnection);
}

void ReadCapKeeper::tellAgain()
{
    if (m_reply->readBufferSize() > 0)
        m_reply->setReadBufferSize(m_reply->readBufferSize());
}

} // namespace sorvik
