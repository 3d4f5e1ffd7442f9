#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace sorvik::ui {

// The one header of every editor, the title bar of the lists: ← (which
// leaves through the screen's guard, see leave_guard.h), the title
// ("screenTitle") with an optional caption under it, and `actions` at the
// right.
QWidget *makeEditorHeader(QWidget *screen, const QString &title, const QString &caption = QString(),
    const QList<QWidget *> &actions = {});

} // namespace sorvik::ui
