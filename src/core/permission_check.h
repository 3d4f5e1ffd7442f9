#pragma once

#include "core/session.h"

#include <QString>

// The savers' own permission check: what the screens hide from a staff
// member the core refuses too, so no other caller gets past it.
namespace sorvik {

// "You don't have permission to <what>.", as the screens say it.
QString noPermissionTo(const QString &what);

// Throws backend::BackendError(refusal) when the session's staff member
// lacks `action` in `area` (Session::allows); nothing in owner mode.
void requireAccess(
    const Session &session, const QString &area, const QString &action, const QString &refusal);

} // namespace sorvik
