/*
 * Builds and reads the custom-scheme links that carry a token and an e-mail address. Building
 * appends both to a redirect; reading checks scheme and host first, then takes both from the
 * query. Reset and staff links differ only in their host, so they share one parser.
 */
#include "backend/embedded_auth/reset_link.h"

#include <QUrlQuery>

namespace sorvik::backend {

QUrl buildResetLink(const QString &redirect, const ResetLink &link)
{
    // Encoded by hand: QUrlQuery leaves "+" alone, which readers of the link
    // may take for a space.
    const QString separator = redirect.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?");
    const QString text = redirect + separator + QStringLiteral("token=")
        + QString::fromLatin1(QUrl::toPercentEncoding(link.token)) + QStringLiteral("&email=")
        + QString::fromLatin1(QUrl::toPercentEncoding(link.email));
    // Strict parsing yields an invalid QUrl for a malformed redirect instead of quietly repairing
    // it.
    return QUrl(text, QUrl::StrictMode);
}

namespace {

bool isLinkTo(const QUrl &url, QLatin1String host)
{
    return url.isValid() && url.scheme().compare(QLatin1String(kAppUrlScheme), Qt::CaseInsensitive) == 0
        && url.host().compare(host, Qt::CaseInsensitive) == 0;
}

std::optional<ResetLink> tokenAndAddress(const QUrl &url)
{
    const QUrlQuery query(url);
    // Full decoding undoes the builder's encoding: "a+b" travels as "a%2Bb" and comes back as
    // "a+b".
    ResetLink link { query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded),
        query.queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded) };
    // An address of spaces alone counts as missing, but an accepted one is returned untrimmed.
    if (link.token.isEmpty() || link.email.trimmed().isEmpty())
        return std::nullopt;
    return link;
}

} // namespace

bool isResetLink(const QUrl &url)
{
    return isLinkTo(url, QLatin1String("reset-password"));
}

std::optional<ResetLink> parseResetLink(const QUrl &url)
{
    if (!isResetLink(url))
        return std::nullopt;
    return tokenAndAddress(url);
}

bool isStaffLink(const QUrl &url)
{
    return isLinkTo(url, QLatin1String("join-company"));
}

std::optional<ResetLink> parseStaffLink(const QUrl &url)
{
    if (!isStaffLink(url))
        return std::nullopt;
    return tokenAndAddress(url);
}

} // namespace sorvik::backend
