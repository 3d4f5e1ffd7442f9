/*
 * Prompts for a password and hands the typed text back to a coroutine. askOwnerPassword() shows
 * the dialog through Navigator and suspends until it closes; confirm() ends that wait by popping
 * the dialog with the text as its result. Nothing here checks the password, so the caller has to
 * verify it.
 */
#include "features/staff/owner_password_dialog.h"

#include "shared/desktop/app_theme.h"
#include "shared/desktop/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik::staff {

using namespace Qt::StringLiterals;

OwnerPasswordDialog::OwnerPasswordDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"ownerPasswordDialog"_s);
    setWindowTitle(u"Business Owner"_s);
    auto *heading = new QLabel(u"Business Owner"_s, this);
    theme::setRole(heading, "confirmDialogHeading");
    auto *body = new QLabel(u"Enter the owner account's password."_s, this);
    body->setWordWrap(true);
    m_password = new QLineEdit(this);
    m_password->setObjectName(u"ownerPasswordField"_s);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(u"Password"_s);
    connect(m_password, &QLineEdit::returnPressed, this, &OwnerPasswordDialog::confirm);

    auto *cancel = new QPushButton(u"CANCEL"_s, this);
    cancel->setObjectName(u"ownerPasswordCancelButton"_s);
    // A QDialog clicks an auto-default button on Return. With the property off on both buttons,
    // Return in the field runs confirm() alone and does not also press CANCEL.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *login = new QPushButton(u"LOGIN"_s, this);
    login->setObjectName(u"ownerPasswordLoginButton"_s);
    login->setAutoDefault(false);
    connect(login, &QPushButton::clicked, this, &OwnerPasswordDialog::confirm);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(login);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(body);
    layout->addWidget(m_password);
    layout->addLayout(buttons);
}

void OwnerPasswordDialog::confirm()
{
    // An empty field keeps the dialog open, so confirm() never answers with an empty string.
    if (m_password->text().isEmpty())
        return;
    Navigator::instance().pop(this, m_password->text());
}

QCoro::Task<std::optional<QString>> askOwnerPassword()
{
    auto showing = Navigator::instance().showDialog(new OwnerPasswordDialog);
    const QVariant answer = co_await showing;
    // Checking the type keeps a cancelled dialog apart from typed text; toString() alone would
    // turn both into a QString.
    if (answer.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return answer.toString();
}

} // namespace sorvik::staff
