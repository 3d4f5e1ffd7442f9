#include "shared/pdf/logo_fetcher.h"

#include "backend/backend_client.h"
#include "backend/storage_address.h"
#include "core/debug_log.h"
#include "core/later_deleter.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <QCoro/QCoroNetworkReply>

#include <memory>
#include <stdexcept>

namespace sorvik::pdf {

namespace {

QByteArray readLocalFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    if (file.size() > kMaxLogoBytes)
        throw std::runtime_error("the logo file is too large");
    return file.readAll();
}

QCoro::Task<QByteArray> download(QUrl url)
{
    LaterPtr<QNetworkAccessManager> manager(new QNetworkAccessManager);
    QNetworkRequest request(url);
    request.setTransferTimeout(kLogoTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    LaterPtr<QNetworkReply> reply(manager->get(request));
    QNetworkReply *raw = reply.get();
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [raw](qint64 received, qint64 total) {
        if (received > kMaxLogoBytes || total > kMaxLogoBytes)
            raw->abort();
    });
    co_await reply.get();
    if (reply->error() != QNetworkReply::NoError)
        throw std::runtime_error(reply->errorString().toStdString());
    const QByteArray body = reply->readAll();
    if (body.size() > kMaxLogoBytes)
        throw std::runtime_error("the logo is too large");
    co_return body;
}

} // namespace

QCoro::Task<QImage> fetchLogo(QString address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        co_return QImage();
    try {
        const QUrl url(trimmed);
        QByteArray bytes;
        if (url.isLocalFile()) {
            bytes = readLocalFile(url.toLocalFile());
        } else if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) {
            bytes = co_await download(url);
        } else if (const auto object = backend::storedObjectOf(url)) {
            // Kept in the shop's database (the server backend's storage).
            QCoro::Task<QByteArray> reading = backend::backend().storage().download(object->bucket, object->path);
            bytes = co_await reading;
            if (bytes.size() > kMaxLogoBytes)
                throw std::runtime_error("the logo is too large");
        } else {
            throw std::runtime_error("unsupported logo address");
        }
        QImage image = QImage::fromData(bytes);
        if (image.isNull())
            throw std::runtime_error("the logo is not an image");
        co_return image;
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error fetching logo for PDF: "), QString::fromUtf8(e.what()));
    }
    co_return QImage();
}

} // namespace sorvik::pdf
