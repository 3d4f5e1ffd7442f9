#include "backend/backend_client.h"

#include <QtGlobal>

namespace sorvik::backend {

namespace {
// The session's backend: set once at start-up, replaced by tests.
std::shared_ptr<BackendClient> &currentBackend()
{
    static std::shared_ptr<BackendClient> client;
    return client;
}
} // namespace

BackendClient &backend()
{
    auto &client = currentBackend();
    if (!client)
        qFatal("backend() called before setBackend(): start-up must install a backend client first");
    return *client;
}

void setBackend(std::shared_ptr<BackendClient> client)
{
    currentBackend() = std::move(client);
}

bool hasBackend()
{
    return static_cast<bool>(currentBackend());
}

} // namespace sorvik::backend
