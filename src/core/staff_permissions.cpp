#include "core/staff_permissions.h"

#include "core/app_globals.h"

#include <QJsonValue>

bool StaffPermissions::hasAccess(const QString &area, const QString &action)
{
    if (!AppGlobals::activeStaffId.has_value())
        return true;
    const QJsonValue areaEntry = AppGlobals::activeStaffPermissions.value(area);
    if (!areaEntry.isObject())
        return false;
    const QJsonValue actionEntry = areaEntry.toObject().value(action);
    return actionEntry.isBool() && actionEntry.toBool();
}
