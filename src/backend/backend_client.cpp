/*
 * Holds the process's one backend client; setBackend must run before backend(), which throws
 * without one.
 */
#include "backend/backend_client.h"

#include "backend/backend_error.h"

namespace sorvik::backend {

namespace {
std::shared_ptr<BackendClient> &processClient()
{
    static std::shared_ptr<BackendClient> client;
    return client;
}
} // namespace

BackendClient &backend()
{
    if (!processClient())
        throw BackendError(QStringLiteral("No backend client has been set up"), QStringLiteral("no_backend"));
    return *processClient();
}

void setBackend(std::shared_ptr<BackendClient> client)
{
    // Replacing the client drops this owner's share, so references from backend() may end here;
    // null clears it.
    processClient() = std::move(client);
}

bool hasBackend()
{
    return processClient() != nullptr;
}

} // namespace sorvik::backend
