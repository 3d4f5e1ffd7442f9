/*
 * Runs database jobs in order on one thread that owns its connection. post() queues a job under
 * the mutex and wakes the loop, which takes one out, releases the mutex and runs it, so posting
 * never waits for a running statement. The statement observer is shared between workers, and each
 * one picks up a change to it just before its next job.
 */
#include "backend/embedded/connection_worker.h"

namespace sorvik::backend::embedded {

void StatementTrace::set(std::function<void(const QString &sql)> observer)
{
    std::lock_guard guard(m_mutex);
    m_observer = std::move(observer);
    ++m_generation;
}

bool StatementTrace::active() const
{
    std::lock_guard guard(m_mutex);
    return bool(m_observer);
}

// The observer runs with the mutex held, which is what keeps calls from overlapping. It must not
// call set() or active() on this object, as the mutex is not recursive.
void StatementTrace::report(const QString &sql) const
{
    std::lock_guard guard(m_mutex);
    if (m_observer)
        m_observer(sql);
}

ConnectionWorker::ConnectionWorker(
    Opener open, const SchemaRegistry &registry, const StatementTrace &trace, SharedCount busy)
    : m_open(std::move(open))
    , m_registry(registry)
    , m_trace(trace)
    , m_busy(std::move(busy))
    , m_thread([this] { loop(); })
{
}

// The thread starts in the last statement because loop() uses the connection, engine and counter
// set just before. Starting it earlier would let it race with these assignments.
ConnectionWorker::ConnectionWorker(std::unique_ptr<SqliteDatabase> db, const SchemaRegistry &registry,
    const StatementTrace &trace, SharedCount busy)
    : m_registry(registry)
    , m_trace(trace)
    , m_db(std::move(db))
{
    m_engine = std::make_unique<QueryEngine>(*m_db, m_registry);
    m_connection = std::make_unique<Connection>(Connection { *m_db, *m_engine });
    m_busy = std::move(busy);
    m_thread = std::thread([this] { loop(); });
}

// Stopping does not drop jobs: loop() returns only once the queue is empty, so the join waits for
// everything queued.
ConnectionWorker::~ConnectionWorker()
{
    {
        std::lock_guard guard(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void ConnectionWorker::post(Job job, ErrorHandler onError)
{
    // Counted before the job is queued; otherwise the worker could finish it and count down first,
    // taking the count below zero.
    ++m_pending;
    if (m_busy)
        ++*m_busy;
    {
        std::lock_guard guard(m_mutex);
        m_jobs.emplace_back(std::move(job), std::move(onError));
    }
    m_wake.notify_one();
}

Connection &ConnectionWorker::connection()
{
    // If opening throws, m_connection stays empty and the next job tries to open again.
    if (!m_connection) {
        m_db = m_open();
        m_engine = std::make_unique<QueryEngine>(*m_db, m_registry);
        m_connection = std::make_unique<Connection>(Connection { *m_db, *m_engine });
    }
    // Comparing generations avoids taking the trace's mutex for each job; it is locked only after
    // set() was called.
    if (const quint64 generation = m_trace.generation(); generation != m_traceSeen) {
        m_traceSeen = generation;
        if (m_trace.active())
            m_db->traceStatements([trace = &m_trace](const QString &sql) { trace->report(sql); });
        else
            m_db->traceStatements({});
    }
    return *m_connection;
}

void ConnectionWorker::loop()
{
    for (;;) {
        std::pair<Job, ErrorHandler> next;
        {
            std::unique_lock guard(m_mutex);
            m_wake.wait(guard, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            next = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        try {
            // connection() is called inside the try so that a failed opening reaches this job's
            // error handler instead of ending the thread's function with an exception.
            next.first(connection());
        } catch (...) {
            next.second(std::current_exception());
        }
        // The job's captures go here, on this thread, before it counts as done.
        next = {};
        --m_pending;
        if (m_busy)
            --*m_busy;
    }
}

} // namespace sorvik::backend::embedded
