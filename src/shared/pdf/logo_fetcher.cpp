/*
 * Turns a logo address into a decoded image, whether the bytes lie in a local file, on a web
 * server or in the backend's storage. fetchLogo picks the source from the address, gets the raw
 * bytes under one size cap and decodes them in one place. The helpers report trouble by throwing;
 * fetchLogo catches standard exceptions, logs them and returns a null image, so a caller tests for
 * null and can print without a logo.
 */
#include "shared/pdf/logo_fetcher.h"

#include "backend/backend_client.h"
#include "backend/storage_address.h"
#include "core/debug_log.h"
#include "core/later_deleter.h"
#include "core/network_guard.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <QCoro/QCoroNetworkReply>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvik::pdf {

namespace {

// Opened without blocking and checked on the open file itself, so a FIFO, a
// device or a link to one (/dev/zero) is refused before a byte is read.
QByteArray readLocalFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // O_CLOEXEC keeps the descriptor from leaking into programs this process starts.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error(std::strerror(errno));
    QFile file;
    // On success the QFile owns the descriptor and closes it on every path out, including the
    // throws below. When open fails nothing has taken it over, so it is closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw std::runtime_error(file.errorString().toStdString());
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        throw std::runtime_error("the logo is not a regular file");
    if (info.st_size > kMaxLogoBytes)
        throw std::runtime_error("the logo file is too large");
    // Asks for one byte more than the cap, so a file that grew after the size check is still
    // noticed: 8388608 bytes pass, 8388609 do not.
    const QByteArray bytes = file.read(kMaxLogoBytes + 1);
    if (bytes.size() > kMaxLogoBytes)
        throw std::runtime_error("the logo file is too large");
    return bytes;
}

// The same rule as the first address: http(s), and never from https down to
// plain http.
bool isAcceptedLogoRedirect(const QUrl &from, const QUrl &to)
{
    const QString scheme = to.scheme().toLower();
    if (to.host().isEmpty())
        return false;
    if (scheme == QLatin1String("https"))
        return true;
    // Plain http is accepted only when coming from plain http: http to http and http to https
    // pass, https to http and any other scheme do not.
    return scheme == QLatin1String("http")
        && from.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
}

// The address is taken by value, because the coroutine can still be running after the caller's own
// variable is gone.
QCoro::Task<QByteArray> download(QUrl url, std::chrono::milliseconds deadline)
{
    // Declared before the reply, so the reply is released first and does not outlive its manager's
    // handle.
    LaterPtr<QNetworkAccessManager> manager(new QNetworkAccessManager);
    QNetworkRequest request(url);
    requireCheckedRedirects(request);
    LaterPtr<QNetworkReply> reply(manager->get(request));
    QNetworkReply *raw = reply.get();
    // The current address is read when a redirect arrives, not when the guard is set up, so each
    // hop is judged against the reply's address at that moment.
    const auto guard = guardReply(
        raw, deadline, [raw](const QUrl &target) { return isAcceptedLogoRedirect(raw->url(), target); });
    // Set up before waiting, so the cap applies while the data arrives.
    const auto body = readCapped(raw, kMaxLogoBytes);
    co_await reply.get();
    takeRest(raw, *body, kMaxLogoBytes);
    // The specific causes are tested before the reply's general error, so the log names the real
    // reason.
    if (body->oversized)
        throw std::runtime_error("the logo is too large");
    if (guard->deadlinePassed)
        throw std::runtime_error("the logo did not arrive in time");
    if (guard->redirectRefused)
        throw std::runtime_error("the logo address redirected to an address that is not accepted");
    if (reply->error() != QNetworkReply::NoError)
        throw std::runtime_error(reply->errorString().toStdString());
    co_return body->bytes;
}

} // namespace

QCoro::Task<QImage> fetchLogo(QString address, std::chrono::milliseconds deadline)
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
            bytes = co_await download(url, deadline);
        } else if (const auto object = backend::storedObjectOf(url)) {
            // Kept in the shop's database (the server backend's storage).
            QCoro::Task<QByteArray> reading
                = backend::backend().storage().download(object->bucket, object->path);
            bytes = co_await reading;
            // The storage call hands over the complete object, so the cap can be checked only
            // afterwards.
            if (bytes.size() > kMaxLogoBytes)
                throw std::runtime_error("the logo is too large");
        } else {
            throw std::runtime_error("unsupported logo address");
        }
        // No format is named, so the type is detected from the bytes and not from a file
        // extension.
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
