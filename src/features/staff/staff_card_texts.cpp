/*
 * Derives the three texts of a staff card: title, badge and permission summary. The functions keep
 * no state, so each works from its argument alone and needs no order of calls. The summary runs a
 * file-local test on each stored area and keeps the names of those that pass.
 */
#include "features/staff/staff_card_texts.h"

#include "features/staff/staff_permission_map.h"

#include <QStringList>

namespace sorvik::staff {

using namespace Qt::StringLiterals;

namespace {

bool grantsAnything(const QJsonValue &area)
{
    if (!area.isObject())
        return false;
    const QJsonObject actions = area.toObject();
    for (auto it = actions.begin(); it != actions.end(); ++it) {
        // A number or string does not count as a grant: {"view": 1} leaves the area out.
        if (it.value().isBool() && it.value().toBool())
            return true;
    }
    return false;
}

} // namespace

QString staffCardTitle(const StaffMember &member)
{
    if (!member.name.isEmpty())
        return member.name;
    return member.role.isEmpty() ? u"Staff"_s : member.role;
}

QString staffRoleBadge(const StaffMember &member)
{
    if (member.role.isEmpty())
        return u"Staff"_s;
    return member.role == kSubAdminRole ? kViewOnlyRole : member.role;
}

QString summarizePermissions(const QJsonValue &permissions)
{
    // A value that is present but no object, such as a string, turns into an empty map below and
    // reads "No Access".
    if (permissions.isNull() || permissions.isUndefined())
        return u"No Permissions Set"_s;
    // In the order the stored object lists its areas, not the editor's.
    const QJsonObject map = permissions.toObject();
    QStringList granted;
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (grantsAnything(it.value()))
            granted << it.key().toUpper();
    }
    return granted.isEmpty() ? u"No Access"_s : granted.join(u", "_s);
}

} // namespace sorvik::staff
