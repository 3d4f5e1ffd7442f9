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
    // Several writes sent in order; a backend may send them all at once.
    virtual QCoro::Task<void> executeDeferred(QList<QuerySpec> specs)
    {
        for (QuerySpec &spec : specs)
            co_await executeDeferred(std::move(spec));
    }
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

// The same for several writes, in order: one statement each, but sent
// together where the backend can.
inline QCoro::Task<void> executeDeferred(Transaction &tx, QList<Query> writes)
{
    if (auto *deferring = dynamic_cast<DeferringTransaction *>(&tx)) {
        QList<QuerySpec> specs;
        specs.reserve(writes.size());
        for (const Query &write : std::as_const(writes))
            specs.append(write.spec());
        co_await deferring->executeDeferred(std::move(specs));
        co_return;
    }
    for (const Query &write : std::as_const(writes))
        co_await write.execute();
}

} // namespace sorvik::backend
