#pragma once

#include <QString>

// The permission test every sidebar entry and every data-changing action
// asks first. Reads the session globals at each call; caches nothing.
class StaffPermissions
{
public:
    StaffPermissions() = delete;

    // True in owner mode; otherwise only when the active permission map has
    // the area as a map whose action is the boolean true (the text "true" or
    // the number 1 do not count).
    static bool hasAccess(const QString &area, const QString &action);
};

namespace sorvik {
using ::StaffPermissions;
}
