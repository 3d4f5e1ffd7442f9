/*
 * Wraps the auth client's session calls so that a refused link or a failed restore becomes a
 * logged line and a plain result. Success means only that the awaited call did not throw; the
 * session it returns is not used here.
 */
#include "app/startup_session.h"

#include "backend/auth_client.h"
#include "backend/backend_error.h"
#include "core/debug_log.h"

#include <exception>

namespace sorvik {

QString refusedLinkText()
{
    return QStringLiteral("This reset link has expired or was already used.");
}

// The link is taken by value: it then lives in the coroutine's frame, and the reference given to
// recoverFromLink stays good during the wait.
QCoro::Task<bool> openRecoveryLink(backend::AuthClient &auth, QUrl link)
{
    try {
        auto task = auth.recoverFromLink(link);
        co_await task;
        co_return true;
    } catch (const std::exception &e) {
        logError(QStringLiteral("Password reset link not accepted: "), QString::fromUtf8(e.what()));
    }
    co_return false;
}

QCoro::Task<StaffLinkAnswer> openStaffLink(backend::AuthClient &auth, QUrl link)
{
    try {
        auto task = auth.useStaffLink(link);
        co_await task;
        co_return StaffLinkAnswer { true,
            QStringLiteral("Your account now uses the company that added you to its staff. Open it under "
                           "\"Shared With Me\".") };
    } catch (const backend::BackendError &e) {
        logError(QStringLiteral("Staff link not accepted: "), e.toString());
        co_return StaffLinkAnswer { false, e.message() };
    }
}

QCoro::Task<RecoveryLinkOutcome> prepareSession(backend::AuthClient &auth, std::optional<QUrl> link)
{
    try {
        auto restore = auth.restoreSession();
        co_await restore;
    } catch (const std::exception &e) {
        // A failed restore does not end start-up: the link below is still tried, after the restore
        // so that the two never overlap.
        logError(QStringLiteral("Error restoring the session: "), QString::fromUtf8(e.what()));
    }
    if (!link)
        co_return RecoveryLinkOutcome::NoLink;
    auto recover = openRecoveryLink(auth, *link);
    const bool accepted = co_await recover;
    co_return accepted ? RecoveryLinkOutcome::Accepted : RecoveryLinkOutcome::Refused;
}

} // namespace sorvik
