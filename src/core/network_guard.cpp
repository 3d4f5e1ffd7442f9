#include "core/network_guard.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace sorvik {

void requireCheckedRedirects(QNetworkRequest &request)
{
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
}

std::shared_ptr<NetworkGuardOutcome> guardReply(
    QNetworkReply *reply, std::chrono::milliseconds deadline, std::function<bool(const QUrl &)> allowed)
{
    auto outcome = std::make_shared<NetworkGuardOutcome>();
    // The timer belongs to the reply, so it goes with it.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, outcome] {
        if (reply->isFinished())
            return;
        outcome->deadlinePassed = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start(deadline);

    QObject::connect(reply, &QNetworkReply::redirected, reply,
        [reply, outcome, allowed = std::move(allowed)](const QUrl &target) {
            const QUrl absolute = reply->url().resolved(target);
            if (allowed && allowed(absolute)) {
                Q_EMIT reply->redirectAllowed();
                return;
            }
            outcome->redirectRefused = true;
            outcome->refusedAddress = absolute;
            reply->abort();
        });
    return outcome;
}

namespace {

// Qt's own buffer for a capped reply: it stops reading the socket when full.
constexpr qint64 kCappedReadBuffer = 64 * 1024;

} // namespace

void takeRest(QNetworkReply *reply, CappedBody &body, qint64 maxBytes)
{
    if (body.oversized || !reply->isOpen())
        return;
    const qint64 room = maxBytes - body.bytes.size();
    body.bytes += reply->read(room + 1);
    if (body.bytes.size() > maxBytes) {
        body.oversized = true;
        body.bytes.clear();
        reply->abort();
    }
}

std::shared_ptr<CappedBody> readCapped(QNetworkReply *reply, qint64 maxBytes)
{
    auto body = std::make_shared<CappedBody>();
    reply->setReadBufferSize(kCappedReadBuffer);
    // A request with a body starts on a later turn of the event loop, and Qt
    // hands the buffer size to its network thread only once the request has
    // started: told too early it is lost and the answer arrives unbounded.
    // So it is told again as soon as the request is out.
    QObject::connect(
        reply, &QNetworkReply::requestSent, reply, [reply] { reply->setReadBufferSize(kCappedReadBuffer); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, body, maxBytes] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxBytes && !body->oversized) {
            body->oversized = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, maxBytes] {
        while (!body->oversized && reply->bytesAvailable() > 0)
            takeRest(reply, *body, maxBytes);
    });
    return body;
}

} // namespace sorvik
