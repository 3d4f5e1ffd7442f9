#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;

namespace sorvik::settings {

struct EmailChangeRequest
{
    QString newEmail; // trimmed
    QString currentPassword;
};

// "Change Login Email": the new address (starting with the current one) and
// the account's current password. "Save" closes it through the navigator
// with both; anything else closes it without a value.
class ChangeEmailDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ChangeEmailDialog(const QString &currentEmail, QWidget *parent = nullptr);

    // The request a closed dialog answered with, none when it was cancelled.
    static std::optional<EmailChangeRequest> requestFrom(const QVariant &answer);

private:
    QLineEdit *m_email = nullptr;
    QLineEdit *m_password = nullptr;
};

// Whether a change is worth sending: a non-empty address that differs from
// the current one, letter case included.
bool isEmailChange(const QString &current, const QString &typed);

} // namespace sorvik::settings
