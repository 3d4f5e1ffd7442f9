/*
 * Builds a two-button question dialog and wraps it in a coroutine that yields a bool. The buttons
 * end the dialog through accept() and reject(); askConfirmation() gives the dialog to the
 * Navigator, waits for the result and reduces it to yes or no.
 */
#include "shared/desktop/confirm_dialog.h"

#include "shared/desktop/app_theme.h"
#include "shared/desktop/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik {

ConfirmDialog::ConfirmDialog(const QString &title, const QString &text, const QString &actionText,
    const QColor &actionColour, QWidget *parent, const QString &cancelText)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("confirmDialog"));
    setWindowTitle(title);
    setModal(true);

    auto *heading = new QLabel(title, this);
    theme::setRole(heading, "confirmDialogHeading");
    auto *body = new QLabel(text, this);
    body->setObjectName(QStringLiteral("confirmText"));
    body->setWordWrap(true);

    auto *cancel = new QPushButton(cancelText, this);
    cancel->setObjectName(QStringLiteral("confirmCancelButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *action = new QPushButton(actionText, this);
    action->setObjectName(QStringLiteral("confirmActionButton"));
    action->setProperty("tone", theme::cssColour(actionColour));
    theme::setRole(action, "filledButton");
    connect(action, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(action);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(body);
    layout->addLayout(buttons);
}

// The texts are taken by value, so the coroutine keeps its own copies and does not depend on the
// caller's strings while it is suspended.
QCoro::Task<bool> askConfirmation(
    QString title, QString text, QString actionText, QColor actionColour, QString cancelText)
{
    auto *dialog = new ConfirmDialog(title, text, actionText, actionColour, nullptr, cancelText);
    auto showing = Navigator::instance().showDialog(dialog);
    const QVariant result = co_await showing;
    // The type is checked first because QVariant converts freely: an int 1 would also give true
    // from toBool(). Only a real bool that is true counts; an empty result gives false.
    co_return result.typeId() == QMetaType::Bool &&result.toBool();
}

} // namespace sorvik
