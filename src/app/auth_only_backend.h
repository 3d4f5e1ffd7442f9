#pragma once

#include "backend/auth_client.h"
#include "backend/backend_client.h"

#include <memory>

namespace sorvik {

// A backend client that offers accounts only; every data call fails with a
// clear error. The program runs on it until the business tables are wired in,
// and the auth screens' tests use it.
class AuthOnlyBackend : public backend::BackendClient
{
public:
    explicit AuthOnlyBackend(std::unique_ptr<backend::AuthClient> auth) : m_auth(std::move(auth)) {}

    backend::Query from(const QString &table) override;
    backend::AuthClient &auth() override { return *m_auth; }
    backend::StorageClient &storage() override;
    std::shared_ptr<backend::Channel> channel(const QString &name) override;
    void removeChannel(const std::shared_ptr<backend::Channel> &) override {}
    QCoro::Task<std::unique_ptr<backend::Transaction>> begin() override;

private:
    std::unique_ptr<backend::AuthClient> m_auth;
};

} // namespace sorvik
