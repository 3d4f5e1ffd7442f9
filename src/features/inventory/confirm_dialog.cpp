/*
 * Builds a modal question with two buttons and suspends the caller until the Navigator reports how
 * the dialog was closed. The buttons only accept or reject the dialog; the answer comes back as
 * the QVariant from showDialog and is narrowed to a plain bool at the end.
 */
#include "features/inventory/confirm_dialog.h"

#include "shared/desktop/navigator.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik::inventory {

// The strings are taken by value so that the coroutine holds its own copies while it is suspended.
QCoro::Task<bool> askConfirmation(QString title, QString text, QString actionText, bool destructive)
{
    auto *dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("confirmDialog"));
    dialog->setWindowTitle(title);
    dialog->setModal(true);

    auto *heading = new QLabel(title, dialog);
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    auto *body = new QLabel(text, dialog);
    body->setObjectName(QStringLiteral("confirmText"));
    body->setWordWrap(true);

    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("confirmCancelButton"));
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto *action = new QPushButton(actionText, dialog);
    action->setObjectName(QStringLiteral("confirmActionButton"));
    if (destructive)
        action->setStyleSheet(QStringLiteral("background: #D32F2F; color: white; padding: 4px 14px;"));
    QObject::connect(action, &QPushButton::clicked, dialog, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(action);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(heading);
    layout->addWidget(body);
    layout->addLayout(buttons);

    const QVariant result = co_await Navigator::instance().showDialog(dialog);
    // The type is checked first because toBool also turns other values, such as a non-zero number,
    // into true; an invalid result gives false.
    co_return result.typeId() == QMetaType::Bool &&result.toBool();
}

} // namespace sorvik::inventory
