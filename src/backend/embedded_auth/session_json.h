#pragma once

#include "backend/auth_client.h"

#include <QString>

#include <optional>

namespace sorvik::backend {

// The stored form of a session, shaped like the hosted client's:
// access_token, refresh_token, expires_at (seconds since 1970), token_type, user.
QString sessionToJson(const AuthSession &session);
// Nothing when the text is damaged or lacks a token or user id.
std::optional<AuthSession> sessionFromJson(const QString &json);

} // namespace sorvik::backend
