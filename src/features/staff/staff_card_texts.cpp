#include "features/staff/staff_card_texts.h"

#include "backend/schema/company_columns.h"
#include "features/staff/staff_permission_map.h"

#include <QStringList>

namespace sorvik::staff {

using namespace Qt::StringLiterals;
using backend::columns::CompanyUsers;

namespace {

QString nonEmptyText(const QJsonValue &value)
{
    return value.isString() ? value.toString() : QString();
}

bool grantsAnything(const QJsonValue &area)
{
    if (!area.isObject())
        return false;
    const QJsonObject actions = area.toObject();
    for (auto it = actions.begin(); it != actions.end(); ++it) {
        if (it.value().isBool() && it.value().toBool())
            return true;
    }
    return false;
}

} // namespace

QString staffCardTitle(const QJsonObject &row)
{
    const QString name = nonEmptyText(row.value(CompanyUsers::name));
    if (!name.isEmpty())
        return name;
    const QString role = nonEmptyText(row.value(CompanyUsers::role));
    return role.isEmpty() ? u"Staff"_s : role;
}

QString staffRoleBadge(const QJsonObject &row)
{
    const QString role = nonEmptyText(row.value(CompanyUsers::role));
    if (role.isEmpty())
        return u"Staff"_s;
    return role == kSubAdminRole ? kViewOnlyRole : role;
}

QString summarizePermissions(const QJsonValue &permissions)
{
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
