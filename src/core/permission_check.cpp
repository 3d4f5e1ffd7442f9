#include "core/permission_check.h"

#include "backend/backend_error.h"

namespace sorvik {

QString noPermissionTo(const QString &what)
{
    return QStringLiteral("You don't have permission to %1.").arg(what);
}

void requireAccess(const Session &session, const QString &area, const QString &action, const QString &refusal)
{
    // 42501: the hosted service's code for a refused privilege.
    if (!session.allows(area, action))
        throw backend::BackendError(refusal, QStringLiteral("42501"));
}

} // namespace sorvik
