#include "core/network_guard.h"

#include "core/network_read_cap.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace sorvik {

void requireCheckedRedirects(QNetworkRequest &request)
{
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
}

namespace {

// Qt's own buffer for a capped reply: it stops reading the socket when full.
constexpr qint64 kCappedReadBuffer = 64 * 1024;

} // namespace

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
                ++outcome->redirectsFollowed;
                Q_EMIT reply->redirectAllowed();
                return;
            }
            outcome->redirectRefused = true;
            outcome->refusedAddress = absolute;
            reply->abort();
        });
    return outcome;
}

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
    // A request without a body has started by now and takes the size in
    // order; the keeper tells every later start (a body, a redirect).
    reply->setReadBufferSize(kCappedReadBuffer);
    ReadCapKeeper::keep(reply);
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
