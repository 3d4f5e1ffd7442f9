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
    return QUrl(text, QUrl::StrictMode);
}

bool isResetLink(const QUrl &url)
{
    return url.isValid() && url.scheme().compare(QLatin1String(kAppUrlScheme), Qt::CaseInsensitive) == 0
        && url.host().compare(QLatin1String("reset-password"), Qt::CaseInsensitive) == 0;
}

std::optional<ResetLink> parseResetLink(const QUrl &url)
{
    if (!isResetLink(url))
        return std::nullopt;
    const QUrlQuery query(url);
    ResetLink link { query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded),
        query.queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded) };
    if (link.token.isEmpty() || link.email.trimmed().isEmpty())
        return std::nullopt;
    return link;
}

} // namespace sorvik::backend
