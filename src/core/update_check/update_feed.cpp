/*
 * Fetches a small JSON feed from the update site and turns it into an offer, or into nothing. The
 * fetch coroutine handles the network side: it builds the address, waits for the capped and
 * guarded reply, and logs each way that can fail. It then hands status and body to the reader,
 * which does no input or output and returns an offer, a failure text, or neither when there is
 * simply nothing newer. Callers of the fetch get an empty result for both of the last two; only
 * the log tells them apart.
 */
#include "core/update_check/update_feed.h"

#include "core/debug_log.h"
#include "core/later_deleter.h"
#include "core/network_guard.h"
#include "core/update_check/update_site_setting.h"
#include "core/update_check/update_version.h"

#include <QCoro/QCoroNetworkReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace sorvik::update {

namespace {

const QString kFailure = QStringLiteral("Windows update check failed: ");

// A feed value as text; numbers and other values become their text.
std::optional<QString> valueText(const QJsonValue &value)
{
    // Null and missing both count as absent, so the caller's fallback applies; an empty string is
    // a value and doesn't trigger it.
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    if (value.isString())
        return value.toString();
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    // A JSON number has no trailing zeros to keep: 2.5 gives "2.5", but 1.10 gives "1.1".
    return value.toVariant().toString();
}

bool isHttpsAddress(const QUrl &url)
{
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0
        && !url.host().isEmpty();
}

// The reply's error by name, without the address that errorString() carries.
QString errorName(QNetworkReply::NetworkError error)
{
    // The key is null for a code the enum doesn't name, hence the number instead.
    const char *key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return key ? QString::fromLatin1(key) : QStringLiteral("network error %1").arg(int(error));
}

} // namespace

FeedReading readUpdateFeed(
    int httpStatus, const QByteArray &body, const QUrl &site, const QString &runningVersion)
{
    FeedReading reading;
    // Another status, such as 404, or a blank body means no offer and no failure, so nothing is
    // logged.
    if (httpStatus != 200 || body.trimmed().isEmpty())
        return reading;

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        reading.failure = QStringLiteral("the answer is not JSON (%1)").arg(parseError.errorString());
        return reading;
    }
    if (!document.isObject()) {
        reading.failure = QStringLiteral("the answer is not a JSON object");
        return reading;
    }
    const QJsonObject feed = document.object();
    const QString latest
        = valueText(feed.value(QLatin1String("latest_version"))).value_or(QString()).trimmed();
    // A missing or null address falls back to the site itself, while "" stays empty and is refused
    // below if the version is newer.
    const QString download
        = valueText(feed.value(QLatin1String("download_url"))).value_or(site.toString()).trimmed();
    const QString notes = valueText(feed.value(QLatin1String("notes"))).value_or(defaultUpdateNotes());

    // Tested before the address, so a bad address in a feed with nothing newer is not reported.
    if (latest.isEmpty() || !isNewerVersionThan(latest, runningVersion))
        return reading;

    const QUrl downloadUrl(download, QUrl::StrictMode);
    if (!isHttpsAddress(downloadUrl)) {
        reading.failure = QStringLiteral("the download address is not an https address");
        return reading;
    }
    reading.offer = UpdateOffer { runningVersion, latest, downloadUrl, notes };
    return reading;
}

// The options are taken by value because they are used again after the wait, when a caller's
// temporary could be gone.
QCoro::Task<std::optional<UpdateOffer>> fetchUpdateOffer(UpdateFetchOptions options)
{
    if (options.runningVersion.trimmed().isEmpty()) {
        logError(kFailure, QStringLiteral("the running version is unknown"));
        co_return std::nullopt;
    }

    QUrl feedUrl = options.site;
    feedUrl.setPath(feedUrl.path() + QLatin1String(kUpdateFeedPath));
    QNetworkRequest request(feedUrl);
    requireCheckedRedirects(request);

    // Declared before the reply, so it is released after it.
    LaterPtr<QNetworkAccessManager> manager(new QNetworkAccessManager);
    LaterPtr<QNetworkReply> reply(manager->get(request));
    QNetworkReply *raw = reply.get();
    const auto guard = guardReply(raw, options.timeout, isAcceptedUpdateAddress);
    const auto body = readCapped(raw, kUpdateFeedMaxBytes);
    co_await raw;
    takeRest(raw, *body, kUpdateFeedMaxBytes);

    // These stops come before the status, since a reply cut short may already carry 200 with only
    // part of its body.
    if (body->oversized) {
        logError(kFailure, QStringLiteral("the answer is too large"));
        co_return std::nullopt;
    }
    if (guard->redirectRefused) {
        logError(kFailure, QStringLiteral("the site redirected to an address that is not accepted"));
        co_return std::nullopt;
    }
    if (guard->deadlinePassed) {
        logError(kFailure, QStringLiteral("no answer in time"));
        co_return std::nullopt;
    }

    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status no HTTP answer arrived; a cancelled request is logged as a timeout.
    if (!status.isValid()) {
        const QString reason = raw->error() == QNetworkReply::OperationCanceledError
            ? QStringLiteral("no answer in time")
            : errorName(raw->error());
        logError(kFailure, reason);
        co_return std::nullopt;
    }
    const FeedReading reading
        = readUpdateFeed(status.toInt(), body->bytes, options.site, options.runningVersion);
    if (!reading.failure.isEmpty())
        logError(kFailure, reading.failure);
    co_return reading.offer;
}

} // namespace sorvik::update
