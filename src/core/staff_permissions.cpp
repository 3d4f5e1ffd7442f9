/*
 * Passes the question to the session that AppGlobals holds at that moment.
 */
#include "core/staff_permissions.h"

#include "core/app_globals.h"

bool StaffPermissions::hasAccess(const QString &area, const QString &action)
{
    return AppGlobals::session().allows(area, action);
}
