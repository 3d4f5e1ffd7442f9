#pragma once

#include <QString>

// The permission test every sidebar entry and every data-changing action of
// the screens asks first: the current session's (Session::allows). Reads
// the session globals at each call; caches nothing. Core owners are handed
// the session instead.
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
