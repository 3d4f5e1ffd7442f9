/*
 * Decides whether a session may take an action: owners always may, staff only where their nested
 * rights map says so explicitly.
 */
#include "core/session.h"

#include <QJsonValue>

namespace sorvik {

bool Session::allows(const QString &area, const QString &action) const
{
    if (!staffId)
        return true;
    const QJsonValue areaEntry = staffPermissions.value(area);
    if (!areaEntry.isObject())
        return false;
    const QJsonValue actionEntry = areaEntry.toObject().value(action);
    return actionEntry.isBool() && actionEntry.toBool();
}

} // namespace sorvik
