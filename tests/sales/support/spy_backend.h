#pragma once

#include "backend/backend_client.h"

#include <functional>
#include <memory>

namespace sorvik::test {

// Wraps a real backend: every query is recorded before it runs, may be made
// to fail (a hook that throws), and its rows may be changed afterwards (to
// play a database that moves a value by a rule of its own).
class SpyBackend : public backend::BackendClient
{
public:
    explicit SpyBackend(std::shared_ptr<backend::BackendClient> inner);

    backend::Query from(const QString &table) override;
    backend::AuthClient &auth() override { return m_inner->auth(); }
    backend::StorageClient &storage() override { return m_inner->storage(); }
    std::shared_ptr<backend::Channel> channel(const QString &name) override { return m_inner->channel(name); }
    void removeChannel(const std::shared_ptr<backend::Channel> &channel) override
    {
        m_inner->removeChannel(channel);
    }
    QCoro::Task<std::unique_ptr<backend::Transaction>> begin() override;

    struct State
    {
        QList<backend::QuerySpec> seen;
        std::function<void(const backend::QuerySpec &)> before; // may throw BackendError
        std::function<void(const backend::QuerySpec &, backend::Records &)> after; // may change the rows
    };
    State &state() { return *m_state; }

    // How many recorded queries read (select) the table.
    int reads(const QString &table) const;
    int writes(const QString &table, backend::Operation op) const;
    void clear() { m_state->seen.clear(); }

private:
    std::shared_ptr<backend::BackendClient> m_inner;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace sorvik::test
