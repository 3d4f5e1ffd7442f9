/*
 * Builds a dialog with a bold title, a wrapped text and two buttons, and reports the choice
 * through the answered signal. A click only emits the signal: neither handler closes the dialog or
 * sets its result code.
 */
#include "features/parties/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvik {

ConfirmDialog::ConfirmDialog(const QString &title, const QString &text, const QString &actionText,
                             const QColor &actionColour, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(title);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    auto *body = new QLabel(text);
    body->setObjectName(QStringLiteral("confirmText"));
    body->setWordWrap(true);
    layout->addWidget(body);

    auto *buttons = new QHBoxLayout;
    // The stretch comes before the buttons and takes the spare width, which keeps both at the end
    // of the row.
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("confirmCancelButton"));
    auto *action = new QPushButton(actionText);
    action->setObjectName(QStringLiteral("confirmActionButton"));
    // QColor::name() yields the #rrggbb form, so any transparency in the colour is dropped here.
    action->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: bold; }").arg(actionColour.name()));
    buttons->addWidget(cancel);
    buttons->addWidget(action);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, [this] { Q_EMIT answered(false); });
    connect(action, &QPushButton::clicked, this, [this] { Q_EMIT answered(true); });
}

} // namespace sorvik
