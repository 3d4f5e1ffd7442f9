#pragma once

#include "backend/backend_client.h"

#include <memory>

namespace sorvik::test {

// A client whose every query and transaction fails, as without a network.
// Accounts, storage and channels come from `inner` when one is given, and
// fail (or are absent) without one.
class FailingQueries : public backend::BackendClient
{
public:
    explicit FailingQueries(std::shared_ptr<backend::BackendClient> inner = nullptr);

    backend::Query from(const QString &table) override;
    backend::AuthClient &auth() override;
    backend::StorageClient &storage() override;
    std::shared_ptr<backend::Channel> channel(const QString &name) override;
    void removeChannel(const std::shared_ptr<backend::Channel> &channel) override;
    QCoro::Task<std::unique_ptr<backend::Transaction>> begin() override;

private:
    std::shared_ptr<backend::BackendClient> m_inner;
};

} // namespace sorvik::test
