#include "app/startup_session.h"

#include "backend/auth_client.h"
#include "core/debug_log.h"

#include <exception>

namespace sorvik {

QCoro::Task<> openRecoveryLink(backend::AuthClient &auth, QUrl link)
{
    try {
        auto task = auth.recoverFromLink(link);
        co_await task;
    } catch (const std::exception &e) {
        logError(QStringLiteral("Password reset link not accepted: "), QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> prepareSession(backend::AuthClient &auth, std::optional<QUrl> link)
{
    try {
        auto restore = auth.restoreSession();
        co_await restore;
    } catch (const std::exception &e) {
        logError(QStringLiteral("Error restoring the session: "), QString::fromUtf8(e.what()));
    }
    if (link) {
        auto recover = openRecoveryLink(auth, *link);
        co_await recover;
    }
}

} // namespace sorvik
