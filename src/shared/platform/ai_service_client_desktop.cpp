/*
 * Sends one prompt and file to the AI service as a JSON POST and turns whatever happens into an
 * AiContentReply. generateContent() checks the settings, size and stop token before posting, then
 * awaits the reply under a deadline, a redirect guard and a size cap. Once the reply ends, its
 * outcomes are tested from the most specific cause to the most general, and only then does
 * readAiServiceAnswer() interpret the status and body. Failures come back as messages in the
 * reply.
 */
#include "shared/platform/ai_service_client_desktop.h"

#include "core/later_deleter.h"
#include "core/network_guard.h"

#include <QCoro/QCoroNetworkReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace sorvik::platform {

namespace {

QString aiNetworkErrorName(QNetworkReply::NetworkError error)
{
    // valueToKey returns null for a value outside the enum, hence the numeric fallback.
    const char *key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return key ? QString::fromLatin1(key) : QStringLiteral("network error %1").arg(int(error));
}

QString aiStatusFailure(int status)
{
    // The specific codes must be tested before the ranges below, which would otherwise swallow
    // them: 429 is also >= 400.
    if (status == 401 || status == 403)
        return QStringLiteral("The AI service refused the key (HTTP %1).").arg(status);
    if (status == 429)
        return QStringLiteral("The AI service is busy; try again later (HTTP %1).").arg(status);
    if (status >= 500)
        return QStringLiteral("The AI service failed (HTTP %1).").arg(status);
    if (status >= 400)
        return QStringLiteral("The AI service refused the request (HTTP %1).").arg(status);
    return QStringLiteral("The AI service answered HTTP %1.").arg(status);
}

// The key travels in a header, so a redirect is followed only where the
// request itself went: the same scheme, host and port.
bool isSameService(const QUrl &from, const QUrl &to)
{
    const int defaultPort = from.scheme() == QLatin1String("https") ? 443 : 80;
    return to.scheme().compare(from.scheme(), Qt::CaseInsensitive) == 0
        && to.host().compare(from.host(), Qt::CaseInsensitive) == 0
        && to.port(defaultPort) == from.port(defaultPort);
}

AiContentReply aiFailureReply(const QString &failure)
{
    return AiContentReply { QString(), failure };
}

AiContentReply aiKeptRedirecting()
{
    return aiFailureReply(
        QStringLiteral("The AI service kept redirecting and gave no answer; check its address."));
}

// A redirect the client did not follow: refused by the guard, or to an
// address Qt follows nowhere (a file, another scheme).
AiContentReply aiRedirectNotFollowed(const QUrl &target)
{
    // User info, query and fragment are cut from the address, since the message may be shown and
    // those parts can carry private values.
    return aiFailureReply(
        QStringLiteral("The AI service redirected to %1, which is not followed.")
            .arg(target.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)));
}

AiContentReply aiCancelledReply()
{
    return AiContentReply { QString(), QStringLiteral("The request was cancelled."), true };
}

QByteArray aiRequestBody(const AiContentRequest &request)
{
    // The prompt and the file are two parts of a single user message. Base64 turns every 3 bytes
    // into 4 characters, so a 15 MB file takes 20 MB in the body.
    const QJsonObject promptPart { { QStringLiteral("text"), request.prompt } };
    const QJsonObject filePart { { QStringLiteral("inline_data"),
        QJsonObject { { QStringLiteral("mime_type"), request.mimeType },
            { QStringLiteral("data"), QString::fromLatin1(request.fileBytes.toBase64()) } } } };
    const QJsonObject content { { QStringLiteral("role"), QStringLiteral("user") },
        { QStringLiteral("parts"), QJsonArray { promptPart, filePart } } };
    return QJsonDocument(QJsonObject { { QStringLiteral("contents"), QJsonArray { content } } })
        .toJson(QJsonDocument::Compact);
}

} // namespace

AiContentReply readAiServiceAnswer(int httpStatus, const QByteArray &body)
{
    if (httpStatus != 200)
        return { QString(), aiStatusFailure(httpStatus) };
    // Malformed JSON gives a null document, so the object test covers both bad syntax and a wrong
    // top-level type.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return { QString(), QStringLiteral("The AI service's answer cannot be read.") };
    const QJsonObject answer = document.object();
    const QString blockReason = answer.value(QLatin1String("promptFeedback"))
                                    .toObject()
                                    .value(QLatin1String("blockReason"))
                                    .toString();
    // The reason is the service's own text, so it is cut to 40 characters; the finish reason below
    // needs no cut because it must match a fixed list.
    if (!blockReason.isEmpty())
        return { QString(),
            QStringLiteral("The AI service blocked the request (%1).").arg(blockReason.left(40)) };
    // Missing members and an empty array yield empty objects here, so the chain needs no checks
    // between its steps.
    const QJsonObject candidate = answer.value(QLatin1String("candidates")).toArray().at(0).toObject();
    static const QStringList blockedEnds { QStringLiteral("SAFETY"), QStringLiteral("BLOCKLIST"),
        QStringLiteral("PROHIBITED_CONTENT"), QStringLiteral("SPII"), QStringLiteral("RECITATION") };
    const QString finish = candidate.value(QLatin1String("finishReason")).toString();
    if (blockedEnds.contains(finish))
        return { QString(), QStringLiteral("The AI service blocked the answer (%1).").arg(finish) };
    QString text;
    const QJsonArray parts
        = candidate.value(QLatin1String("content")).toObject().value(QLatin1String("parts")).toArray();
    for (const QJsonValue &part : parts) {
        // Parts without a text string are skipped; the others are joined with no separator.
        const QJsonValue partText = part.toObject().value(QLatin1String("text"));
        if (partText.isString())
            text += partText.toString();
    }
    return { text, QString() };
}

DesktopAiServiceClient::DesktopAiServiceClient(
    std::function<AiServiceSettings()> settings, std::chrono::milliseconds deadline)
    : m_settings(std::move(settings))
    , m_deadline(deadline)
{
}

bool DesktopAiServiceClient::isSetUp() const
{
    // Reads the settings anew on each call, so a changed setting counts without building a new
    // client.
    return m_settings().isSetUp();
}

QCoro::Task<AiContentReply> DesktopAiServiceClient::generateContent(AiContentRequest request)
{
    // One snapshot serves the whole request, so the address and key checked here are the ones
    // sent.
    const AiServiceSettings settings = m_settings();
    if (!settings.isSetUp())
        co_return aiFailureReply(QStringLiteral("AI reading is not set up."));
    // A file of exactly kAiMaxFileBytes still passes.
    if (request.fileBytes.size() > kAiMaxFileBytes)
        co_return aiFailureReply(aiFileTooLargeMessage());
    if (request.stop.stop_requested())
        co_return aiCancelledReply();

    QUrl url = settings.baseAddress;
    // The base address may have a path of its own: "/api" with model "m" gives
    // "/api/v1beta/models/m:generateContent".
    url.setPath(url.path() + QStringLiteral("/v1beta/models/%1:generateContent").arg(request.model));
    QNetworkRequest httpRequest(url);
    httpRequest.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    httpRequest.setRawHeader("x-goog-api-key", settings.key.toUtf8());
    requireCheckedRedirects(httpRequest);

    // Declared before the reply, so on every exit the reply is released before its manager.
    LaterPtr<QNetworkAccessManager> manager(new QNetworkAccessManager);
    LaterPtr<QNetworkReply> reply(manager->post(httpRequest, aiRequestBody(request)));
    // The posted body already holds the file as Base64, so the raw bytes need not be held while
    // waiting.
    request.fileBytes.clear();
    QNetworkReply *raw = reply.get();
    // A redirect target must pass both the general address rule and the same-service rule, because
    // the key header goes with the request.
    const auto guard = guardReply(raw, m_deadline,
        [url](const QUrl &target) { return isAcceptedAiAddress(target) && isSameService(url, target); });
    const auto body = readCapped(raw, kAiAnswerMaxBytes);
    // The stop may come from a screen's destructor: the abort waits for the
    // event loop, so the awaiting coroutines never resume inside it.
    bool stopped = false;
    // Declared after `stopped`, so the callback is unregistered before the flag it refers to is
    // gone. If a stop was requested since the earlier check, the callback runs right here.
    const std::stop_callback onStop(request.stop, [reply = QPointer<QNetworkReply>(raw), &stopped] {
        stopped = true;
        QMetaObject::invokeMethod(
            reply.data(),
            [reply] {
                // The reply may have finished or been deleted between queueing and running this
                // call.
                if (reply && !reply->isFinished())
                    reply->abort();
            },
            Qt::QueuedConnection);
    });
    co_await raw;
    // Must come before body->oversized and body->bytes are read below.
    takeRest(raw, *body, kAiAnswerMaxBytes);

    // Tested first because an abort also leaves an error on the reply, which would otherwise be
    // reported as a network failure.
    if (stopped)
        co_return aiCancelledReply();

    // The deadline is also named before the general errors; the default 120000 ms prints as 120
    // seconds.
    if (guard->deadlinePassed)
        co_return aiFailureReply(
            QStringLiteral("The AI service did not answer within %1 seconds.")
                .arg(std::chrono::duration_cast<std::chrono::seconds>(m_deadline).count()));
    if (guard->redirectRefused)
        co_return aiRedirectNotFollowed(guard->refusedAddress);
    if (raw->error() == QNetworkReply::TooManyRedirectsError)
        co_return aiKeptRedirecting();
    if (body->oversized)
        co_return aiFailureReply(QStringLiteral("The AI service's answer is too large."));
    // Without a status no HTTP response arrived, so the network error is the only thing to report.
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        co_return aiFailureReply(
            QStringLiteral("The AI service cannot be reached (%1).").arg(aiNetworkErrorName(raw->error())));
    // No final answer: a redirect Qt follows nowhere (to a file), or the end
    // of redirect after redirect. The status the reply was left with says
    // nothing to the owner.
    const int code = status.toInt();
    // Other codes, such as 204 or 404, go straight to readAiServiceAnswer(). So does a 3xx with no
    // Location when no redirect was followed.
    if (code < 200 || (code >= 300 && code < 400)) {
        const QByteArray location = raw->rawHeader("Location");
        // Location may be relative, so it is resolved against the address the reply last came
        // from.
        if (!location.isEmpty())
            co_return aiRedirectNotFollowed(raw->url().resolved(QUrl::fromEncoded(location)));
        if (guard->redirectsFollowed > 0)
            co_return aiKeptRedirecting();
    }
    co_return readAiServiceAnswer(code, body->bytes);
}

} // namespace sorvik::platform
