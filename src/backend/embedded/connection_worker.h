#pragma once

#include "backend/embedded/query_engine.h"
#include "backend/embedded/sqlite_database.h"

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace sorvik::backend::embedded {

class SchemaRegistry;

// What a job on a worker works with: the worker's own connection and engine.
struct Connection
{
    SqliteDatabase &db;
    QueryEngine &engine;
};

// The statement observer every connection reports to, whichever thread it
// runs on; calls to it never overlap.
class StatementTrace
{
public:
    void set(std::function<void(const QString &sql)> observer);
    quint64 generation() const { return m_generation.load(); }
    bool active() const;
    void report(const QString &sql) const;

private:
    mutable std::mutex m_mutex;
    std::function<void(const QString &)> m_observer;
    std::atomic<quint64> m_generation { 0 };
};

// One SQLite connection on a thread of its own, so that no statement runs on
// the window's thread. Jobs run one at a time in the order they were posted;
// the thread sleeps on a condition variable while none is queued.
class ConnectionWorker
{
public:
    using Opener = std::function<std::unique_ptr<SqliteDatabase>()>;
    using Job = std::function<void(Connection &)>;
    using ErrorHandler = std::function<void(std::exception_ptr)>;

    // Jobs queued or running on any of a backend's workers, shared with the
    // whole-file check, which steps aside while it is above zero.
    using SharedCount = std::shared_ptr<std::atomic<int>>;

    // The connection is opened by the worker itself, at its first job.
    ConnectionWorker(
        Opener open, const SchemaRegistry &registry, const StatementTrace &trace, SharedCount busy = {});
    // An open connection handed over (the writer, opened with the schema steps).
    ConnectionWorker(std::unique_ptr<SqliteDatabase> db, const SchemaRegistry &registry,
        const StatementTrace &trace, SharedCount busy = {});
    // Runs what is queued, then ends the thread.
    ~ConnectionWorker();
    ConnectionWorker(const ConnectionWorker &) = delete;
    ConnectionWorker &operator=(const ConnectionWorker &) = delete;

    // Queues job and wakes the worker; a failure to open the connection or a
    // throw from the job is handed to onError on the worker's thread.
    void post(Job job, ErrorHandler onError);
    // Jobs queued or running.
    int pending() const { return m_pending.load(); }

private:
    void loop();
    Connection &connection();

    Opener m_open;
    const SchemaRegistry &m_registry;
    const StatementTrace &m_trace;
    quint64 m_traceSeen = 0;
    std::unique_ptr<SqliteDatabase> m_db;
    std::unique_ptr<QueryEngine> m_engine;
    std::unique_ptr<Connection> m_connection;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::pair<Job, ErrorHandler>> m_jobs;
    bool m_stopping = false;
    std::atomic<int> m_pending { 0 };
    SharedCount m_busy;
    std::thread m_thread;
};

// co_await OnWorker{worker, context, job}: runs job on the worker, then
// resumes from context's event loop; a throw from the job is rethrown here.
struct OnWorker
{
    ConnectionWorker &worker;
    QObject *context;
    ConnectionWorker::Job job;
    std::exception_ptr error = nullptr;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        auto resume = [context = context, handle] {
            QMetaObject::invokeMethod(
                context, [handle] { handle.resume(); }, Qt::QueuedConnection);
        };
        worker.post(
            [this, resume](Connection &connection) {
                job(connection);
                resume();
            },
            [this, resume](std::exception_ptr failure) {
                error = failure;
                resume();
            });
    }
    void await_resume() const
    {
        if (error)
            std::rethrow_exception(error);
    }
};

} // namespace sorvik::backend::embedded
