/*
 * Pops an editor screen with its result; without a current navigator the call does nothing.
 */
#include "features/purchases/common/purchase_editor_parts.h"

#include "shared/desktop/navigator.h"

#include <QWidget>

namespace sorvik::purchases {

void closeEditorScreen(QWidget *screen, const QVariant &result)
{
    if (Navigator *nav = Navigator::current())
        nav->pop(screen, result);
}

} // namespace sorvik::purchases
