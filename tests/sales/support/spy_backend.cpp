/*
 * Hands out queries whose executor records them, runs the test's hooks and repeats them on the
 * wrapped backend. A query carries only a QuerySpec when it runs, so replay() rebuilds it call by
 * call on a query of the real client or transaction, and runShaped() runs it in the shape the
 * caller asked for. The client, its transactions and their executors share one State, so a test
 * sees the queries of both in a single list, in the order they ran.
 */
#include "spy_backend.h"

namespace sorvik::test {

using namespace sorvik::backend;

namespace {

// Builds the same query again on the real backend.
Query replay(Query q, const QuerySpec &s)
{
    switch (s.operation) {
    case Operation::Select:
        q.select(s.columns);
        break;
    case Operation::Insert:
        q.insert(s.rows);
        break;
    case Operation::Update:
        // An update carries one record, the first; value(0) gives an empty one rather than failing
        // if the list is empty.
        q.update(s.rows.value(0));
        break;
    case Operation::Upsert:
        q.upsert(s.rows, s.onConflict);
        break;
    case Operation::Delete:
        q.remove();
        break;
    }
    // On a write, select() names the columns to hand back. A plain read has already set its
    // columns above.
    if (s.operation != Operation::Select && s.returning)
        q.select(s.columns);
    for (const Filter &f : s.filters) {
        // A group of alternatives is passed on whole; the continue keeps the group's own column
        // and operator from being added as one more condition.
        if (!f.anyOf.empty()) {
            q.anyOf(QList<Filter>(f.anyOf.begin(), f.anyOf.end()));
            continue;
        }
        // Has to come before the switch, whose calls would drop the negation and match the
        // opposite rows.
        if (f.negated) {
            q.notFilter(f.column, f.op, f.value);
            continue;
        }
        switch (f.op) {
        case FilterOp::Eq:
            q.eq(f.column, f.value);
            break;
        case FilterOp::Neq:
            q.neq(f.column, f.value);
            break;
        case FilterOp::Gt:
            q.gt(f.column, f.value);
            break;
        case FilterOp::Gte:
            q.gte(f.column, f.value);
            break;
        case FilterOp::Lt:
            q.lt(f.column, f.value);
            break;
        case FilterOp::Lte:
            q.lte(f.column, f.value);
            break;
        case FilterOp::Like:
            q.like(f.column, f.value.toString());
            break;
        case FilterOp::ILike:
            q.ilike(f.column, f.value.toString());
            break;
        case FilterOp::In:
            q.in(f.column, f.value.toArray());
            break;
        case FilterOp::Is:
            q.is(f.column, f.value);
            break;
        // Only the inner query's table and filters matter for picking ids. It gets no executor
        // because it is just described here, not run, and the recursion covers a nested filter of
        // the same kind.
        case FilterOp::InIdsOf: {
            QuerySpec rows;
            rows.table = f.idRows->table;
            rows.filters = f.idRows->filters;
            q.inIdsOf(f.column, replay(Query(nullptr, rows.table), rows));
            break;
        }
        }
    }
    for (const Order &o : s.orders)
        q.order(o.column, o.ascending, o.nullsFirst);
    // range() takes the last row inclusively: offset 20 and limit 10 become rows 20 to 29.
    if (s.offset && s.limit)
        q.range(*s.offset, *s.offset + *s.limit - 1);
    else if (s.limit)
        q.limit(*s.limit);
    return q;
}

// Brings the three result shapes down to a list, the one type an executor returns. The real query
// still applies its own rules for a single row, and a missing optional row becomes an empty list.
QCoro::Task<Records> runShaped(Query q, ResultShape shape)
{
    if (shape == ResultShape::Single) {
        const Record row = co_await q.single();
        co_return Records { row };
    }
    if (shape == ResultShape::MaybeSingle) {
        const std::optional<Record> row = co_await q.maybeSingle();
        co_return row ? Records { *row } : Records {};
    }
    Records rows = co_await q.execute();
    co_return rows;
}

// Takes its source as a function, so the same class serves the client and an open transaction.
class SpyExecutor : public QueryExecutor
{
public:
    SpyExecutor(std::function<Query(const QString &)> source, std::shared_ptr<SpyBackend::State> state)
        : m_source(std::move(source))
        , m_state(std::move(state))
    {
    }

    QCoro::Task<Records> execute(QuerySpec spec) override
    {
        // Recorded ahead of the hook, so a query the hook makes fail is still counted, although
        // the throw keeps it from the real backend.
        m_state->seen.append(spec);
        if (m_state->before)
            m_state->before(spec);
        Records rows = co_await runShaped(replay(m_source(spec.table), spec), spec.shape);
        if (m_state->after)
            m_state->after(spec, rows);
        co_return rows;
    }

private:
    std::function<Query(const QString &)> m_source;
    std::shared_ptr<SpyBackend::State> m_state;
};

class SpyTransaction : public Transaction
{
public:
    SpyTransaction(std::unique_ptr<Transaction> inner, std::shared_ptr<SpyBackend::State> state)
        : m_inner(std::move(inner))
        , m_state(std::move(state))
    {
    }

    Query from(const QString &table) override
    {
        // The executor holds a bare pointer, so a query must not outlive the transaction it came
        // from.
        Transaction *inner = m_inner.get();
        auto executor
            = std::make_shared<SpyExecutor>([inner](const QString &t) { return inner->from(t); }, m_state);
        return Query(executor, table);
    }
    QCoro::Task<void> commit() override { return m_inner->commit(); }
    QCoro::Task<void> rollback() override { return m_inner->rollback(); }

private:
    std::unique_ptr<Transaction> m_inner;
    std::shared_ptr<SpyBackend::State> m_state;
};

} // namespace

SpyBackend::SpyBackend(std::shared_ptr<BackendClient> inner)
    : m_inner(std::move(inner))
{
}

Query SpyBackend::from(const QString &table)
{
    BackendClient *inner = m_inner.get();
    auto executor
        = std::make_shared<SpyExecutor>([inner](const QString &t) { return inner->from(t); }, m_state);
    return Query(executor, table);
}

// Wrapping the transaction keeps its queries on the same record and hooks; begin, commit and
// rollback themselves are not recorded.
QCoro::Task<std::unique_ptr<Transaction>> SpyBackend::begin()
{
    std::unique_ptr<Transaction> inner = co_await m_inner->begin();
    co_return std::make_unique<SpyTransaction>(std::move(inner), m_state);
}

int SpyBackend::reads(const QString &table) const
{
    int n = 0;
    for (const QuerySpec &s : m_state->seen)
        n += (s.table == table && s.operation == Operation::Select) ? 1 : 0;
    return n;
}

// Counts the exact operation, so an upsert is not included when asking for inserts.
int SpyBackend::writes(const QString &table, Operation op) const
{
    int n = 0;
    for (const QuerySpec &s : m_state->seen)
        n += (s.table == table && s.operation == op) ? 1 : 0;
    return n;
}

} // namespace sorvik::test
