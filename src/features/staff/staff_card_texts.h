#pragma once

#include "core/staff/staff_member.h"

#include <QJsonValue>
#include <QString>

namespace sorvik::staff {

// A staff card's title: the name, else the role, else "Staff".
QString staffCardTitle(const StaffMember &member);

// The role badge: "View Only" for a stored "Sub Admin", "Staff" with no role.
QString staffRoleBadge(const StaffMember &member);

// The one-line permission summary: the areas with at least one action that
// is the boolean true, in capitals, joined with ", "; "No Access" when none,
// "No Permissions Set" when the member has no map. The editor's areas come in
// its own order (the order it writes them), any others after them.
QString summarizePermissions(const QJsonValue &permissions);

} // namespace sorvik::staff
