/*
 * Default account operations for backends that do not override them. The password is proved by
 * signing in again with the current address, and a wrong one throws before anything is changed.
 */
#include "backend/auth_client.h"

#include "backend/backend_error.h"

namespace sorvik::backend {

QCoro::Task<AuthUser> AuthClient::changeEmail(QString newEmail, QString currentPassword)
{
    const std::optional<AuthUser> user = currentUser();
    if (!user)
        throw BackendError(QStringLiteral("Auth session missing!"), QStringLiteral("session_not_found"));
    QCoro::Task<AuthSession> proving = signInWithPassword(user->email, currentPassword);
    co_await proving;
    // Named locals, because updateUser takes references that must outlast the wait.
    const std::optional<QString> email = newEmail;
    const std::optional<QString> noPassword;
    QCoro::Task<AuthUser> updating = updateUser(email, noPassword);
    const AuthUser updated = co_await updating;
    co_return updated;
}

QCoro::Task<void> AuthClient::confirmPassword(QString password)
{
    const std::optional<AuthUser> user = currentUser();
    if (!user)
        throw BackendError(QStringLiteral("Auth session missing!"), QStringLiteral("session_not_found"));
    QCoro::Task<AuthSession> proving = signInWithPassword(user->email, password);
    co_await proving;
}

QCoro::Task<bool> AuthClient::sendStaffLink(QString, QString)
{
    co_return false;
}

QCoro::Task<QString> AuthClient::useStaffLink(QUrl)
{
    throw BackendError(QStringLiteral("Staff members use their company by their address here"),
        QStringLiteral("not_supported"));
    // Never reached, but co_return makes this a coroutine: the error is then thrown where the task
    // is awaited, not at the call.
    co_return QString();
}

} // namespace sorvik::backend
