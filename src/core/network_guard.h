#pragma once

#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkReply;
class QNetworkRequest;

namespace sorvik {

// What stopped a guarded reply early, if anything.
struct NetworkGuardOutcome
{
    bool deadlinePassed = false;
    bool redirectRefused = false;
};

// Prepares a request for guardReply(): redirects wait for its check.
void requireCheckedRedirects(QNetworkRequest &request);

// Bounds one reply: aborted when `deadline` has passed since now, however
// the server trickles its bytes (a transfer timeout only measures silence),
// and each redirect followed only when `allowed` accepts its address. The
// outcome is filled in as the reply ends; read it after awaiting the reply.
std::shared_ptr<NetworkGuardOutcome> guardReply(
    QNetworkReply *reply, std::chrono::milliseconds deadline, std::function<bool(const QUrl &)> allowed);

} // namespace sorvik
