#pragma once

#include <QString>
#include <QWidget>

namespace sorvik {

// What a screen shows in place of its content when the signed-in staff
// member may not use it: the screen's own bar, a lock, "Access Denied" and
// the screen's reason ("You don't have permission to add items.").
class AccessDeniedPage : public QWidget
{
    Q_OBJECT
public:
    // Whether the page says "Access Denied" under the lock, or the bar's
    // title already says it.
    enum class Heading { Shown, InBar };

    AccessDeniedPage(
        QWidget *bar, const QString &reason, Heading heading = Heading::Shown, QWidget *parent = nullptr);
};

} // namespace sorvik
