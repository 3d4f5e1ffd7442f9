#include "core/network_guard.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace sorvik {

void requireCheckedRedirects(QNetworkRequest &request)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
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
            reply->abort();
        });
    return outcome;
}

} // namespace sorvik
