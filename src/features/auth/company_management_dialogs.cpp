/*
 * Builds the small dialog that asks for a new workspace name and hands the answer back to whoever
 * opened it. The button and the Return key both lead to save, which lets CompanyManagementService
 * trim and judge the text, then closes through the navigator when the dialog is one of its
 * overlays. No renaming happens here; the dialog only yields a name.
 */
#include "features/auth/company_management_dialogs.h"

#include "features/auth/company_management_service.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace sorvik {

namespace {

QPushButton *dialogButton(const QString &text, const QString &objectName, const char *role, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    // Push buttons in a QDialog are auto-default, so Return in the name field would also click one
    // of them, possibly "Cancel", on top of the save that returnPressed already runs.
    button->setAutoDefault(false);
    theme::setRole(button, role);
    return button;
}

} // namespace

RenameWorkspaceDialog::RenameWorkspaceDialog(const QString &displayName, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("renameWorkspaceDialog"));
    setWindowTitle(QStringLiteral("Rename Workspace"));
    auto *title = new QLabel(QStringLiteral("Rename Workspace"), this);
    theme::setRole(title, "sectionTitle");
    auto *label = new QLabel(QStringLiteral("New Name"), this);
    m_name = new QLineEdit(displayName, this);
    m_name->setObjectName(QStringLiteral("newNameField"));
    m_name->setPlaceholderText(QStringLiteral("New Name"));
    label->setBuddy(m_name);

    auto *cancel
        = dialogButton(QStringLiteral("Cancel"), QStringLiteral("cancelButton"), "workspaceDialogText", this);
    auto *save
        = dialogButton(QStringLiteral("SAVE"), QStringLiteral("saveButton"), "workspaceDialogSave", this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &RenameWorkspaceDialog::save);
    connect(m_name, &QLineEdit::returnPressed, this, &RenameWorkspaceDialog::save);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addWidget(title);
    layout->addSpacing(8);
    layout->addWidget(label);
    layout->addWidget(m_name);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    // Waits for the next turn of the event loop, after the constructor has returned. The field is
    // the timer's context object, so the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, m_name, [field = m_name] {
        field->setFocus();
        field->selectAll();
    });
}

void RenameWorkspaceDialog::save()
{
    const std::optional<QString> answer = CompanyManagementService::renameAnswer(m_name->text());
    if (!answer)
        return;
    // Only an overlay known to the navigator can be popped with a result. Opened any other way,
    // the dialog just accepts, and the caller has to read the text from nameField, where it is
    // still untrimmed.
    if (Navigator *navigator = Navigator::current(); navigator && navigator->openOverlays().contains(this))
        navigator->pop(this, *answer);
    else
        accept();
}

} // namespace sorvik
