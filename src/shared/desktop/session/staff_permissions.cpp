/*
 * Delegates the test to a session built from the current globals.
 */
#include "shared/desktop/session/staff_permissions.h"

#include "shared/desktop/session/app_globals.h"

bool StaffPermissions::hasAccess(const QString &area, const QString &action)
{
    return AppGlobals::session().allows(area, action);
}
