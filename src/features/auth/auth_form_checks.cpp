/*
 * Checks what was typed into the auth forms and gives the first problem found as the text to show,
 * or nullopt when there is none. Emptiness is tested before the rest, so a blank form gets the
 * message about missing fields.
 */
#include "features/auth/auth_form_checks.h"

#include "features/auth/auth_texts.h"

namespace sorvik::auth_checks {

std::optional<QString> signInProblem(const QString &email, const QString &password)
{
    if (email.trimmed().isEmpty() || password.trimmed().isEmpty())
        return auth_texts::kFillAllFields;
    return std::nullopt;
}

std::optional<QString> forgotPasswordProblem(const QString &email)
{
    if (email.trimmed().isEmpty())
        return auth_texts::kEnterEmailFirst;
    return std::nullopt;
}

std::optional<QString> signUpProblem(const QString &email, const QString &password)
{
    if (email.trimmed().isEmpty() || password.trimmed().isEmpty())
        return auth_texts::kAllFieldsRequired;
    // The length of what is sent: surrounding spaces do not count.
    if (password.trimmed().size() < kMinPasswordLength)
        return auth_texts::kSignUpTooShort;
    return std::nullopt;
}

std::optional<QString> resetPasswordProblem(const QString &password, const QString &confirmation)
{
    const QString first = password.trimmed();
    const QString second = confirmation.trimmed();
    if (first.isEmpty() || second.isEmpty())
        return auth_texts::kFillAllFields;
    // Compared before the length is judged: "abc" and "abd" are reported as different, "abc" twice
    // as too short. Spaces around either entry make no difference.
    if (first != second)
        return auth_texts::kPasswordsDiffer;
    if (first.size() < kMinPasswordLength)
        return auth_texts::kResetTooShort;
    return std::nullopt;
}

} // namespace sorvik::auth_checks
