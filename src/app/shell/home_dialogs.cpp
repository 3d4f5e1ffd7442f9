/*
 * Builds the notice shown when a user switch has nobody to switch to. The constructor makes its
 * one button, wires it to accept the dialog, then hands it to a shared layout helper that stacks
 * title, text and a button row. The helpers know nothing of this dialog, so another one can be put
 * together from the same two calls.
 */
#include "app/shell/home_dialogs.h"
#include "shared/desktop/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik {

namespace {

// Auto-default is turned off because a push button inside a QDialog has it on by default, and
// Enter would then press it. The object name and the role are set apart: one identifies the
// widget, the other goes to the theme.
QPushButton *button(const QString &text, const QString &objectName, const char *role, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    theme::setRole(b, role);
    return b;
}

// The stretch comes before the buttons and so pushes them to the right edge. The title is used
// twice, for the window frame and for the label inside.
void layOut(QDialog *dialog, const QString &title, const QString &text, const QList<QPushButton *> &buttons)
{
    dialog->setWindowTitle(title);
    auto *titleLabel = new QLabel(title, dialog);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    theme::setRole(titleLabel, "sectionTitle");
    auto *textLabel = new QLabel(text, dialog);
    textLabel->setObjectName(QStringLiteral("dialogText"));
    textLabel->setWordWrap(true);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *b : buttons)
        row->addWidget(b);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addWidget(titleLabel);
    layout->addSpacing(6);
    layout->addWidget(textLabel);
    layout->addSpacing(10);
    layout->addLayout(row);
    dialog->setMinimumWidth(340);
}

} // namespace

NoOtherUsersDialog::NoOtherUsersDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("noOtherUsersDialog"));
    auto *okay = button(QStringLiteral("Okay"), QStringLiteral("okayButton"), "homeDialogOkay", this);
    connect(okay, &QPushButton::clicked, this, &QDialog::accept);
    layOut(this, QStringLiteral("No Other Users"),
        QStringLiteral("No other staff members in this workspace."), { okay });
}

} // namespace sorvik
