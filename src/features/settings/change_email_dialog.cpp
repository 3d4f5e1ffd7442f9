/*
 * Asks for a new sign-in address and the current password, and turns the answer into a typed
 * request. Save packs both fields into a string list and hands it to the navigator, and
 * requestFrom unpacks that list on the caller's side. The dialog neither checks the address nor
 * sends anything; isEmailChange lets the caller decide whether there is something to send.
 */
#include "features/settings/change_email_dialog.h"

#include "shared/desktop/app_theme.h"
#include "shared/desktop/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik::settings {

ChangeEmailDialog::ChangeEmailDialog(const QString &currentEmail, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("changeEmailDialog"));
    setWindowTitle(QStringLiteral("Change Login Email"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Change Login Email"));
    theme::setRole(title, "changeEmailDialogTitle");
    layout->addWidget(title);

    layout->addWidget(new QLabel(QStringLiteral("New Email")));
    m_email = new QLineEdit(currentEmail);
    m_email->setObjectName(QStringLiteral("newEmailField"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    layout->addWidget(m_email);

    // Taking over the sign-in address needs more than an unlocked screen.
    layout->addWidget(new QLabel(QStringLiteral("Current Password")));
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("currentPasswordField"));
    m_password->setEchoMode(QLineEdit::Password);
    layout->addWidget(m_password);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Push buttons in a dialog are auto-default unless told otherwise. With this off for both
    // buttons, pressing Enter in a field does not click either of them.
    cancel->setAutoDefault(false);
    auto *save = new QPushButton(QStringLiteral("Save"));
    save->setObjectName(QStringLiteral("saveEmailButton"));
    save->setAutoDefault(false);
    theme::setRole(save, "changeEmailDialogSave");
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, [this] {
        // The order is a contract with requestFrom: address first, password second. Only the
        // address is trimmed, since spaces can be part of a password.
        const QStringList answer { m_email->text().trimmed(), m_password->text() };
        Navigator::instance().pop(this, answer);
    });
}

std::optional<EmailChangeRequest> ChangeEmailDialog::requestFrom(const QVariant &answer)
{
    // A cancelled dialog leaves an empty variant, which stops here. The size check below then
    // guards the two at() calls.
    if (answer.typeId() != QMetaType::QStringList)
        return std::nullopt;
    const QStringList parts = answer.toStringList();
    if (parts.size() != 2)
        return std::nullopt;
    return EmailChangeRequest { parts.at(0), parts.at(1) };
}

bool isEmailChange(const QString &current, const QString &typed)
{
    return !typed.isEmpty() && typed != current;
}

} // namespace sorvik::settings
