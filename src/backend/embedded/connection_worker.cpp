#include "backend/embedded/connection_worker.h"

#include <chrono>
#include <vector>

namespace sorvik::backend::embedded {

namespace {

constexpr std::chrono::microseconds kStayAwake { 300 };
constexpr std::size_t kFinishedKept = 16; // more than a save sends between two pauses

// A save's calls and answers follow one another by less than a sleeping
// thread takes to wake: a thread about to sleep while `waiting()` looks out
// a short while first, doing a piece of `idleWork()` (false: none left) or
// yielding meanwhile.
template <typename Waiting, typename IdleWork> void stayAwakeWhile(Waiting waiting, IdleWork idleWork)
{
    const auto until = std::chrono::steady_clock::now() + kStayAwake;
    while (waiting() && std::chrono::steady_clock::now() < until) {
        if (!idleWork())
            std::this_thread::yield();
    }
}

} // namespace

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

ConnectionWorker::~ConnectionWorker()
{
    {
        std::lock_guard guard(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void ConnectionWorker::post(Job job, std::function<void(std::exception_ptr)> onError)
{
    ++m_pending;
    if (m_busy)
        ++*m_busy;
    {
        std::lock_guard guard(m_mutex);
        m_jobs.emplace_back(std::move(job), std::move(onError));
    }
    m_wake.notify_one();
}

void ConnectionWorker::awaitAnswersBriefly() const
{
    // Called at every turn of the window's event loop: nothing awaited
    // costs one load.
    if (m_answersAwaited.load() == 0)
        return;
    const quint64 sent = m_answersSent.load();
    stayAwakeWhile([this, sent] { return m_answersAwaited.load() > 0 && m_answersSent.load() == sent; },
        [] { return false; });
}

Connection &ConnectionWorker::connection()
{
    if (!m_connection) {
        m_db = m_open();
        m_engine = std::make_unique<QueryEngine>(*m_db, m_registry);
        m_connection = std::make_unique<Connection>(Connection { *m_db, *m_engine });
    }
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
    // Jobs run, their captures not yet freed. Freeing what the window's
    // thread allocated waits on that thread's allocator, and during a save
    // that thread is busy making the rows that come next: they are freed
    // while the worker has nothing to run, one at a time.
    std::vector<std::pair<Job, std::function<void(std::exception_ptr)>>> finished;
    for (;;) {
        // A save sends its next calls a moment after the answer to its last.
        stayAwakeWhile([this] { return m_pending.load() == 0; },
            [&finished] {
                if (finished.empty())
                    return false;
                finished.pop_back();
                return true;
            });
        if (m_pending.load() == 0)
            finished.clear();
        std::pair<Job, std::function<void(std::exception_ptr)>> next;
        {
            std::unique_lock guard(m_mutex);
            m_wake.wait(guard, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_jobs.empty())
                return;
            next = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        try {
            next.first(connection());
        } catch (...) {
            if (next.second)
                next.second(std::current_exception());
        }
        // A long run of jobs without a pause keeps only a few.
        if (finished.size() >= kFinishedKept)
            finished.clear();
        finished.push_back(std::move(next));
        --m_pending;
        if (m_busy)
            --*m_busy;
    }
}

} // namespace sorvik::backend::embedded
