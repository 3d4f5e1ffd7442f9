#pragma once

#include "backend/backend_client.h"
#include "backend/backend_error.h"

#include <memory>

namespace sorvik::test {

// Passes everything to `inner`, except that the next `losses` commits are
// refused as a shared server refuses the loser of a conflict with another
// machine's save: the transaction is rolled back and the commit fails with
// 40001. Shows that a save runs again whole and lands exactly once.
class LosingCommits : public backend::BackendClient
{
public:
    LosingCommits(std::shared_ptr<backend::BackendClient> inner, int losses)
        : m_inner(std::move(inner))
        , m_state(std::make_shared<State>(State { losses, 0 }))
    {
    }

    // Transactions begun, refused commits included.
    int begun() const { return m_state->begun; }

    backend::Query from(const QString &table) override { return m_inner->from(table); }
    backend::AuthClient &auth() override { return m_inner->auth(); }
    backend::StorageClient &storage() override { return m_inner->storage(); }
    std::shared_ptr<backend::Channel> channel(const QString &name) override { return m_inner->channel(name); }
    void removeChannel(const std::shared_ptr<backend::Channel> &channel) override
    {
        m_inner->removeChannel(channel);
    }

    QCoro::Task<std::unique_ptr<backend::Transaction>> begin() override
    {
        std::unique_ptr<backend::Transaction> inner = co_await m_inner->begin();
        ++m_state->begun;
        co_return std::make_unique<Losing>(std::move(inner), m_state);
    }

private:
    struct State
    {
        int losses;
        int begun;
    };

    class Losing : public backend::Transaction
    {
    public:
        Losing(std::unique_ptr<backend::Transaction> inner, std::shared_ptr<State> state)
            : m_inner(std::move(inner))
            , m_state(std::move(state))
        {
        }
        backend::Query from(const QString &table) override { return m_inner->from(table); }
        QCoro::Task<void> rollback() override { return m_inner->rollback(); }
        QCoro::Task<void> commit() override
        {
            if (m_state->losses > 0) {
                --m_state->losses;
                co_await m_inner->rollback();
                throw backend::BackendError(
                    QStringLiteral("could not serialize access due to concurrent update"),
                    QStringLiteral("40001"));
            }
            co_await m_inner->commit();
        }

    private:
        std::unique_ptr<backend::Transaction> m_inner;
        std::shared_ptr<State> m_state;
    };

    std::shared_ptr<backend::BackendClient> m_inner;
    std::shared_ptr<State> m_state;
};

} // namespace sorvik::test
