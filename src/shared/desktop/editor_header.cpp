/*
 * Builds the header on makeTitleBar, which hands back its button and label to be wired and named
 * here, then appends the actions in list order.
 */
#include "shared/desktop/editor_header.h"

#include "shared/desktop/document_widgets.h"
#include "shared/desktop/leave_guard.h"

#include <QLabel>
#include <QLayout>
#include <QToolButton>

namespace sorvik::ui {

QWidget *makeEditorHeader(
    QWidget *screen, const QString &title, const QString &caption, const QList<QWidget *> &actions)
{
    QToolButton *back = nullptr;
    QLabel *label = nullptr;
    QWidget *bar = makeTitleBar(title, caption, &back, &label);
    label->setObjectName(QStringLiteral("screenTitle"));
    // With the screen as context object the connection ends when the screen is destroyed, so the
    // captured pointer cannot dangle.
    QObject::connect(back, &QToolButton::clicked, screen, [screen] { leaveScreen(screen); });
    for (QWidget *action : actions) {
        if (auto *tool = qobject_cast<QToolButton *>(action))
            tool->setAutoRaise(true);
        bar->layout()->addWidget(action);
    }
    return bar;
}

} // namespace sorvik::ui
