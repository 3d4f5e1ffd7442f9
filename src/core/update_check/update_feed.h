#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace sorvik::update {

// The feed's path on the update site.
inline constexpr char kUpdateFeedPath[] = "/updates/windows/latest.json";
// A feed that has not fully arrived by then is given up, however the
// server sends it.
inline constexpr std::chrono::milliseconds kUpdateFeedTimeout { 15000 };
// The feed is a few lines; anything far larger is refused.
inline constexpr qint64 kUpdateFeedMaxBytes = 256 * 1024;

inline QString defaultUpdateNotes()
{
    return QStringLiteral("A new version is available with improvements and fixes.");
}

// A newer version the user may download.
struct UpdateOffer
{
    QString currentVersion;
    QString latestVersion;
    QUrl downloadUrl; // always https
    QString notes;
};

// What one answer of the feed gives: an offer, nothing, or a failure to log
// (the text never holds the update site's address).
struct FeedReading
{
    std::optional<UpdateOffer> offer;
    QString failure;
};

// Reads the feed's answer: status and body as received. Only an https
// download address is offered.
FeedReading readUpdateFeed(
    int httpStatus, const QByteArray &body, const QUrl &site, const QString &runningVersion);

struct UpdateFetchOptions
{
    QUrl site;
    QString runningVersion;
    std::chrono::milliseconds timeout = kUpdateFeedTimeout;
};

// One GET of the feed with the program's certificate checks, redirects only
// to accepted addresses and the total deadline, then
// readUpdateFeed(). Failures are logged as "Windows update check failed: "
// and give nothing; a status other than 200 gives nothing silently.
QCoro::Task<std::optional<UpdateOffer>> fetchUpdateOffer(UpdateFetchOptions options);

} // namespace sorvik::update
