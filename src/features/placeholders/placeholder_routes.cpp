/*
 * Leaves the passed route table unchanged, as the function body is empty.
 */
#include "features/placeholders/placeholder_routes.h"

#include "shared/desktop/screen_routes.h"

#include <QJsonObject>

namespace sorvik {

void registerPlaceholderRoutes(ScreenRoutes &table)
{
}

} // namespace sorvik
