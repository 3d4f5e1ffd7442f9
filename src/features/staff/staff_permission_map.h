#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace sorvik::staff {

// One area of a staff member's permission map and the actions it offers.
struct PermissionArea
{
    QString key;
    QStringList actions;
};

// The eleven areas, in the order the editor shows and writes them.
const QList<PermissionArea> &permissionAreas();

// The roles of the editor's role list, in their order.
const QStringList &staffRoles();

inline const QString kDefaultRole = QStringLiteral("Cashier");
inline const QString kViewOnlyRole = QStringLiteral("View Only");
inline const QString kSubAdminRole = QStringLiteral("Sub Admin");

// Every action of every area set to `value`.
QJsonObject uniformPermissionMap(bool value);

// The map a role fills in: Owner and Admin everything, the three other
// roles their table, any unknown role nothing.
QJsonObject presetPermissions(const QString &role);

// The editor's map for a stored value: every area and action the editor
// knows, true exactly where the stored object holds the boolean true; areas
// and actions the editor does not know are dropped.
QJsonObject permissionsFromStored(const QJsonValue &stored);

// "View Only" is stored as "Sub Admin"; every other role as it is.
QString storedRole(const QString &role);

} // namespace sorvik::staff
