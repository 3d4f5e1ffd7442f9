/*
 * Shows what a workspace reset deletes and asks for a typed word before it accepts. The dialog
 * deletes nothing itself: its only outcome is accepted or rejected, and the caller has to act on
 * that. Cancel rejects at once, while the delete button goes through confirm, which tests the
 * typed text.
 */
#include "features/settings/reset_workspace_dialog.h"

#include "core/settings/workspace_reset.h"
#include "shared/desktop/app_theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace sorvik::settings {

ResetWorkspaceDialog::ResetWorkspaceDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("resetWorkspaceDialog"));
    setWindowTitle(QStringLiteral("Reset Workspace"));
    auto *layout = new QVBoxLayout(this);

    auto *title = new QLabel(QStringLiteral("⚠ Reset Workspace"));
    theme::setRole(title, "resetWorkspaceDialogTitle");
    layout->addWidget(title);

    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("resetWarningBox"));
    theme::setRole(box, "resetWarningBox");
    auto *boxLayout = new QVBoxLayout(box);
    auto *lines = new QLabel(QStringLiteral("This will permanently delete ALL data in this workspace:\n"
                                            "\n"
                                            "• All sale invoices & items\n"
                                            "• All purchase bills & items\n"
                                            "• All products & batches\n"
                                            "• All parties & contacts\n"
                                            "• All payments & expenses\n"
                                            "\n"
                                            "This action CANNOT be undone."));
    lines->setObjectName(QStringLiteral("resetWarningText"));
    // Widgets and layouts are created without a parent here; adding them to a layout that is
    // installed on a widget gives them one, so the dialog deletes them all.
    boxLayout->addWidget(lines);
    layout->addWidget(box);

    auto *prompt = new QLabel(QStringLiteral("Type  RESET  to confirm:"));
    prompt->setObjectName(QStringLiteral("resetPrompt"));
    theme::setRole(prompt, "saleDetailScreenName");
    layout->addWidget(prompt);

    m_word = new QLineEdit;
    m_word->setObjectName(QStringLiteral("resetConfirmField"));
    // The placeholder is only a hint on screen: text() stays empty until the user types, so it
    // cannot confirm the reset.
    m_word->setPlaceholderText(QStringLiteral("RESET"));
    // This is a hint for input methods such as on-screen keyboards. It does not change or refuse
    // lower-case letters, so the check on the text is still needed.
    m_word->setInputMethodHints(Qt::ImhUppercaseOnly);
    layout->addWidget(m_word);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAutoDefault(false);
    auto *remove = new QPushButton(QStringLiteral("Delete Everything"));
    remove->setObjectName(QStringLiteral("deleteEverythingButton"));
    // Keeps Enter in the field from clicking this button, so the deletion takes a deliberate press
    // of the button itself.
    remove->setAutoDefault(false);
    theme::setRole(remove, "resetWorkspaceDialogRemove");
    buttons->addWidget(cancel);
    buttons->addWidget(remove);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(remove, &QPushButton::clicked, this, &ResetWorkspaceDialog::confirm);
    // Runs once control is back in the event loop, after the constructor has finished. With m_word
    // as the context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, m_word, [this] { m_word->setFocus(); });
}

void ResetWorkspaceDialog::confirm()
{
    // A wrong word does nothing and shows no message, and the user can correct it and try again.
    if (isResetConfirmation(m_word->text()))
        accept();
}

} // namespace sorvik::settings
