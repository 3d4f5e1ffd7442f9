#pragma once

#include <QByteArray>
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
    QUrl refusedAddress; // where the refused redirect pointed
    int redirectsFollowed = 0;
};

// Prepares a request for guardReply(): redirects wait for its check.
void requireCheckedRedirects(QNetworkRequest &request);

// Bounds one reply: aborted when `deadline` has passed since now, however
// the server trickles its bytes (a transfer timeout only measures silence),
// and each redirect followed only when `allowed` accepts its address. The
// outcome is filled in as the reply ends; read it after awaiting the reply.
std::shared_ptr<NetworkGuardOutcome> guardReply(
    QNetworkReply *reply, std::chrono::milliseconds deadline, std::function<bool(const QUrl &)> allowed);

// A reply's body read as it arrives, never more than its cap.
struct CappedBody
{
    QByteArray bytes;
    bool oversized = false; // the reply was aborted at the cap
};

// Reads `reply` on every readyRead into the returned body and aborts it on
// the first byte beyond `maxBytes` (or a stated length beyond it). Qt's own
// buffer is kept small, so neither side ever holds more than the cap, with
// or without a length, chunked or not. Call takeRest() after awaiting the
// reply for what arrived with its end.
std::shared_ptr<CappedBody> readCapped(QNetworkReply *reply, qint64 maxBytes);
void takeRest(QNetworkReply *reply, CappedBody &body, qint64 maxBytes);

} // namespace sorvik
