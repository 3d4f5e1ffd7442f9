/*
 * Hands out the account service it was built with and answers requests for tables, storage,
 * channels and transactions by throwing a BackendError with the code "not_available".
 */
#include "app/auth_only_backend.h"

#include "backend/backend_error.h"

namespace sorvik {

namespace {
backend::BackendError unavailable(const QString &what)
{
    return backend::BackendError(QStringLiteral("%1 is not available in this build").arg(what),
                                 QStringLiteral("not_available"));
}
} // namespace

backend::Query AuthOnlyBackend::from(const QString &table)
{
    throw unavailable(QStringLiteral("Table '%1'").arg(table));
}

backend::StorageClient &AuthOnlyBackend::storage()
{
    throw unavailable(QStringLiteral("Storage"));
}

std::shared_ptr<backend::Channel> AuthOnlyBackend::channel(const QString &name)
{
    throw unavailable(QStringLiteral("Channel '%1'").arg(name));
}

QCoro::Task<std::unique_ptr<backend::Transaction>> AuthOnlyBackend::begin()
{
    throw unavailable(QStringLiteral("Transactions"));
    // The co_return makes this function a coroutine, so the error above is kept in the task and
    // reaches the caller at co_await, not at the call.
    co_return std::unique_ptr<backend::Transaction>();
}

} // namespace sorvik
