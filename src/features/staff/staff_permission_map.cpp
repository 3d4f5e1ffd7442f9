/*
 * Builds the permission maps of the staff editor, from one flag, from a role or from a stored
 * value. All three ways walk the list in permissionAreas(), so each result holds exactly the areas
 * and actions listed there, with an explicit true or false for each. Role presets name only what
 * is on, and stored values are laid over an all-false map, so whatever is absent or malformed ends
 * up off. Adding an area or action to that list therefore adds it to each map, off until a preset
 * or stored value turns it on.
 */
#include "features/staff/staff_permission_map.h"

#include "core/permission_names.h"

#include <QHash>
#include <QSet>

namespace sorvik::staff {

using namespace Qt::StringLiterals;

namespace {

// Initialised at program start and copied by permissionAreas() on its first call, so that function
// must not be called from the initialiser of a global in another file, which may run earlier.
const QStringList kFourActions { u"view"_s, u"create"_s, u"edit"_s, u"delete"_s };

// Which actions a role's preset turns on, per area; an area left out is off.
using PresetRow = QHash<QString, QStringList>;

// Built on the first call and kept until the program ends, so the reference stays valid. Staff
// management and settings are left out, and with them all their actions are off.
const PresetRow &managerPreset()
{
    static const PresetRow preset {
        { permission::area::sales, { u"view"_s, u"create"_s, u"edit"_s } },
        { permission::area::purchases, { u"view"_s, u"create"_s, u"edit"_s } },
        { permission::area::inventory, { u"view"_s, u"create"_s, u"edit"_s } },
        { permission::area::parties, { u"view"_s, u"create"_s } },
        { permission::area::expenses, { u"view"_s, u"create"_s, u"edit"_s } },
        { permission::area::dashboard, { u"view"_s } },
        { permission::area::cashInHand, { u"view"_s, u"create"_s } },
        { permission::area::paymentLogs, { u"view"_s, u"create"_s } },
        { permission::area::reports, { u"view"_s } },
    };
    return preset;
}

// Narrower than the manager's: no purchases or reports, and only viewing for inventory and
// parties.
const PresetRow &cashierPreset()
{
    static const PresetRow preset {
        { permission::area::sales, { u"view"_s, u"create"_s } },
        { permission::area::inventory, { u"view"_s } },
        { permission::area::parties, { u"view"_s } },
        { permission::area::expenses, { u"view"_s, u"create"_s } },
        { permission::area::dashboard, { u"view"_s } },
        { permission::area::cashInHand, { u"view"_s, u"create"_s } },
        { permission::area::paymentLogs, { u"view"_s, u"create"_s } },
    };
    return preset;
}

// Besides staff management and settings, cash in hand is left out too, so this preset does not
// even let it be viewed.
const PresetRow &viewOnlyPreset()
{
    static const PresetRow preset {
        { permission::area::sales, { u"view"_s } },
        { permission::area::purchases, { u"view"_s } },
        { permission::area::inventory, { u"view"_s } },
        { permission::area::parties, { u"view"_s } },
        { permission::area::expenses, { u"view"_s } },
        { permission::area::dashboard, { u"view"_s } },
        { permission::area::paymentLogs, { u"view"_s } },
        { permission::area::reports, { u"view"_s } },
    };
    return preset;
}

// Walks the area list rather than the preset, so areas the preset omits still get their entries.
// For the cashier, inventory becomes view true and create, edit and delete false; reports has no
// row, so value() gives an empty list and its four actions are false. A preset action that the
// area does not offer would be dropped.
QJsonObject mapFromPreset(const PresetRow &preset)
{
    QJsonObject map;
    for (const PermissionArea &area : permissionAreas()) {
        const QStringList on = preset.value(area.key);
        QJsonObject actions;
        for (const QString &action : area.actions)
            actions.insert(action, on.contains(action));
        map.insert(area.key, actions);
    }
    return map;
}

} // namespace

// Ten areas offer four actions and settings two, so a full map holds 42 flags. The list is the
// reference for the builders below and in the preset code: an entry removed here also vanishes
// from maps read back from storage.
const QList<PermissionArea> &permissionAreas()
{
    static const QList<PermissionArea> areas {
        { permission::area::sales, kFourActions },
        { permission::area::purchases, kFourActions },
        { permission::area::inventory, kFourActions },
        { permission::area::parties, kFourActions },
        { permission::area::expenses, kFourActions },
        { permission::area::dashboard, kFourActions },
        { permission::area::cashInHand, kFourActions },
        { permission::area::paymentLogs, kFourActions },
        { permission::area::staffManagement, kFourActions },
        { permission::area::reports, kFourActions },
        { permission::area::settings, { u"view"_s, u"edit"_s } },
    };
    return areas;
}

// "Sub Admin" and "View Only" are both listed, yet they share one preset and storedRole() gives
// the same value for both.
const QStringList &staffRoles()
{
    static const QStringList roles { u"Owner"_s, u"Admin"_s, u"Sub Admin"_s, u"Manager"_s, u"Cashier"_s,
        u"View Only"_s };
    return roles;
}

QJsonObject uniformPermissionMap(bool value)
{
    QJsonObject map;
    for (const PermissionArea &area : permissionAreas()) {
        QJsonObject actions;
        for (const QString &action : area.actions)
            actions.insert(action, value);
        map.insert(area.key, actions);
    }
    return map;
}

// The match is exact and case-sensitive: "manager" is an unknown role and gets an all-false map.
// Either spelling of the view-only role works, so a role read from storage can be passed as it is.
QJsonObject presetPermissions(const QString &role)
{
    if (role == u"Owner"_s || role == u"Admin"_s)
        return uniformPermissionMap(true);
    if (role == u"Manager"_s)
        return mapFromPreset(managerPreset());
    if (role == u"Cashier"_s)
        return mapFromPreset(cashierPreset());
    if (role == kSubAdminRole || role == kViewOnlyRole)
        return mapFromPreset(viewOnlyPreset());
    return uniformPermissionMap(false);
}

QJsonObject permissionsFromStored(const QJsonValue &stored)
{
    // Starting from all false means that each early exit or skipped area below leaves permissions
    // off.
    QJsonObject map = uniformPermissionMap(false);
    if (!stored.isObject())
        return map;
    const QJsonObject storedMap = stored.toObject();
    for (const PermissionArea &area : permissionAreas()) {
        const QJsonValue storedArea = storedMap.value(area.key);
        if (!storedArea.isObject())
            continue;
        const QJsonObject storedActions = storedArea.toObject();
        // toObject() returns a copy, so the changed actions must be put back into the map after
        // the loop.
        QJsonObject actions = map.value(area.key).toObject();
        for (const QString &action : area.actions) {
            const QJsonValue value = storedActions.value(action);
            // Numbers and strings count as false: a stored "true" in quotes does not grant the
            // action.
            actions.insert(action, value.isBool() && value.toBool());
        }
        map.insert(area.key, actions);
    }
    return map;
}

// The reverse of what staffRoleBadge() does for display; the two have to change together.
QString storedRole(const QString &role)
{
    return role == kViewOnlyRole ? kSubAdminRole : role;
}

} // namespace sorvik::staff
