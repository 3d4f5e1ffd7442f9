/*
 * Records closing as a dynamic property on a widget and looks for it on the widget and its
 * ancestors.
 */
#include "shared/desktop/screen_guard.h"

namespace sorvik {

namespace {
constexpr char kClosedProperty[] = "sorvikClosed";
}

bool stillShown(const QPointer<QWidget> &widget)
{
    for (const QWidget *w = widget.data(); w; w = w->parentWidget()) {
        if (w->property(kClosedProperty).toBool())
            return false;
    }
    // A deleted widget skips the loop, so null is tested here.
    return !widget.isNull();
}

void markClosed(QWidget *widget)
{
    if (widget)
        widget->setProperty(kClosedProperty, true);
}

} // namespace sorvik
