#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace sorvik::backend {

// The program's URL scheme and the one redirect the password-reset mail may use.
inline constexpr auto kAppUrlScheme = "mavrelbilling";
inline constexpr auto kResetPasswordRedirect = "mavrelbilling://reset-password";
// Where a staff entry's link points (the same token and address as a reset link).
inline constexpr auto kStaffLinkAddress = "mavrelbilling://join-company";

struct ResetLink
{
    QString token;
    QString email;
};

// "<redirect>?token=...&email=..." with both values percent-encoded.
QUrl buildResetLink(const QString &redirect, const ResetLink &link);

// The token and address of a reset link of our scheme; nothing when the link
// is of another kind or lacks either value.
std::optional<ResetLink> parseResetLink(const QUrl &url);

// True for "mavrelbilling://reset-password..." (any letter case in the scheme).
bool isResetLink(const QUrl &url);

// The same for a staff entry's link, "mavrelbilling://join-company?...".
std::optional<ResetLink> parseStaffLink(const QUrl &url);
bool isStaffLink(const QUrl &url);

} // namespace sorvik::backend
