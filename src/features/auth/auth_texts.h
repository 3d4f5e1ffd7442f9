#pragma once

#include <QString>

// The words of the sign-in, sign-up and password-reset screens.
namespace sorvik::auth_texts {

inline const QString kFillAllFields = QStringLiteral("Please fill in all fields");
inline const QString kEnterEmailFirst = QStringLiteral("Please enter your email address first");
inline const QString kSignInFailed = QStringLiteral("Invalid email or password. Please try again.");
inline const QString kResetLinkSent = QStringLiteral("Password reset link sent to your email");
// Until mail can be sent, the link is a file in the data folder's outbox.
inline QString resetLinkWritten(const QString &folder)
{
    return QStringLiteral("Password reset link saved in the outbox folder: ") + folder;
}
// On the shop's server the link never comes to this machine.
inline const QString kResetLinkWithServerAdmin = QStringLiteral(
    "Reset link asked for. It goes to whoever runs the shop's server, not to this machine: ask them for it.");
inline const QString kResetMailFailed = QStringLiteral("Failed to send reset email. Please try again.");

inline const QString kAllFieldsRequired = QStringLiteral("All fields are required");
inline const QString kSignUpTooShort = QStringLiteral("Password must be at least 6 characters");
inline const QString kSignUpFailed = QStringLiteral("Sign up failed. This email may already be in use.");
inline const QString kConfirmEmail = QStringLiteral("Account created! Please check your email to verify.");

inline const QString kPasswordsDiffer = QStringLiteral("Passwords do not match");
inline const QString kResetTooShort = QStringLiteral("Password must be at least 6 characters long");
inline const QString kPasswordUpdated = QStringLiteral("Password updated successfully!");
inline const QString kPasswordUpdateFailed = QStringLiteral("Failed to update password. Please try again.");

} // namespace sorvik::auth_texts
