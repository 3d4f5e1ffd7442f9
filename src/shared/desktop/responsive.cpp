#include "shared/desktop/responsive.h"

#include <QWidget>

namespace sorvik {

bool Responsive::isDesktop(const QWidget *w)
{
    if (!w)
        return false;
    const QWidget *top = w->window();
    // A dialog or sheet asks about the window it was opened over.
    while (top->parentWidget())
        top = top->parentWidget()->window();
    // Qt's widget sizes are already in logical (device-independent) pixels.
    return isDesktopWidth(top->width());
}

} // namespace sorvik
