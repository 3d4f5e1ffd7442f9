#pragma once

#include "backend/backend_client.h"

namespace sorvik::backend {

// A transaction that can send a write without waiting for its answer (the
// server backend: the write goes in one flight with the transaction's next
// call that waits, or with its commit).
class DeferringTransaction
{
public:
    virtual ~DeferringTransaction() = default;
    virtual QCoro::Task<void> executeDeferred(QuerySpec spec) = 0;
};

// Runs `write` (built on `tx`, returning nothing: no select()) without
// waiting for the server where the backend can: its failure is then thrown
// by the transaction's next call or its commit, and ends the transaction.
// Read (and so lock) the rows first. Elsewhere the same as execute().
inline QCoro::Task<void> executeDeferred(Transaction &tx, Query write)
{
    if (auto *deferring = dynamic_cast<DeferringTransaction *>(&tx)) {
        co_await deferring->executeDeferred(write.spec());
        co_return;
    }
    co_await write.execute();
}

} // namespace sorvik::backend
