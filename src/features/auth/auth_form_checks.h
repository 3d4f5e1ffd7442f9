#pragma once

#include <QString>

#include <optional>

// The checks the auth screens run before they ask the backend, in the order
// the screens run them. Each gives the message to show, or nothing when the
// form may be sent. All of them judge the trimmed values, which are the ones
// sent.
namespace sorvik::auth_checks {

inline constexpr int kMinPasswordLength = 6;

std::optional<QString> signInProblem(const QString &email, const QString &password);
std::optional<QString> forgotPasswordProblem(const QString &email);
std::optional<QString> signUpProblem(const QString &email, const QString &password);
std::optional<QString> resetPasswordProblem(const QString &password, const QString &confirmation);

} // namespace sorvik::auth_checks
