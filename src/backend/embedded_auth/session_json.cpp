/*
 * Turns a signed-in session into compact JSON text and back, so it can be kept as a single string.
 * Reading is lenient about most fields and refuses only what leaves the session without a refresh
 * token or a user id.
 */
#include "backend/embedded_auth/session_json.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace sorvik::backend {

QString sessionToJson(const AuthSession &session)
{
    const QJsonObject user { { QStringLiteral("id"), session.user.id },
        { QStringLiteral("email"), session.user.email } };
    // Expiry is kept in whole seconds, so a round trip drops the milliseconds.
    const QJsonObject root {
        { QStringLiteral("access_token"), session.accessToken },
        { QStringLiteral("refresh_token"), session.refreshToken },
        { QStringLiteral("token_type"), QStringLiteral("bearer") },
        { QStringLiteral("expires_at"), static_cast<double>(session.expiresAt.toSecsSinceEpoch()) },
        { QStringLiteral("user"), user },
    };
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

std::optional<AuthSession> sessionFromJson(const QString &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    // Empty or damaged text parses to a null document and stops here, as does a JSON array.
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    const QJsonObject user = root.value(QStringLiteral("user")).toObject();
    AuthSession session;
    session.accessToken = root.value(QStringLiteral("access_token")).toString();
    session.refreshToken = root.value(QStringLiteral("refresh_token")).toString();
    // A missing or non-numeric expires_at reads as 0, which makes the session look long expired.
    session.expiresAt = QDateTime::fromSecsSinceEpoch(
        static_cast<qint64>(root.value(QStringLiteral("expires_at")).toDouble()), Qt::UTC);
    session.user.id = user.value(QStringLiteral("id")).toString();
    session.user.email = user.value(QStringLiteral("email")).toString();
    if (session.refreshToken.isEmpty() || session.user.id.isEmpty())
        return std::nullopt;
    return session;
}

} // namespace sorvik::backend
