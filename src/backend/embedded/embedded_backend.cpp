#include "backend/embedded/embedded_backend.h"

#include "backend/auth_client.h"
#include "backend/deferred_write.h"
#include "backend/embedded/background_priority.h"
#include "backend/embedded/connection_worker.h"
#include "backend/embedded/database_check.h"
#include "backend/embedded/embedded_storage.h"
#include "backend/embedded/event_loop_turn.h"
#include "backend/embedded/postgres_errors.h"
#include "backend/embedded/query_engine.h"
#include "backend/embedded/realtime_hub.h"
#include "backend/embedded/schema_migrator.h"
#include "backend/embedded/schema_registry.h"
#include "backend/embedded/sqlite_database.h"
#include "backend/owner_only_files.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <exception>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace sorvik::backend::embedded {

// Everything the running calls share. Tasks hold it by shared_ptr, so it
// outlives a backend destroyed while a call is pending.
struct EmbeddedCore
{
    EmbeddedCore(const QString &dataDir, const QList<SchemaStep> &steps, bool checkedJustNow)
        : dataDir(dataDir)
        , databasePath(QDir(dataDir).filePath(QStringLiteral("sorvik.db")))
        , existed(QFileInfo::exists(databasePath))
        , db(openDatabase(dataDir, databasePath, steps, {}, checkedJustNow && existed))
        , registry(steps)
        , hub(&context)
        , lock(&context)
        , storage(QDir(dataDir).filePath(QStringLiteral("storage")), &context)
        , writer(std::move(db), registry, trace, userWork)
    {
        for (int n = 0; n < kReaders; ++n)
            readers.push_back(std::make_unique<ConnectionWorker>(
                [path = databasePath] { return openReader(path); }, registry, trace, userWork));
        // On its own read-only connection and thread, beside normal work:
        // the file is read whole while the program runs, and nothing waits
        // for it (see refuseWritesToDamage). It stops when the program quits
        // or the backend goes: the program ends without waiting for the rest
        // of the file. It runs last for the processor and the disk, and
        // steps aside while any read or write of the program's is queued or
        // running.
        if (existed) {
            wholeCheck = QtConcurrent::run(
                &checkThreads(), [path = databasePath, stop = stopCheck, work = userWork] {
                    lowerThisThreadsPriority();
                    return fullDatabaseProblems(path, stop.get(), work.get());
                });
            if (QCoreApplication::instance()) {
                QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &context,
                    [stop = stopCheck] { *stop = true; });
            }
        } else {
            wholeCheck = QtFuture::makeReadyFuture(QString());
        }
    }
    ~EmbeddedCore() { *stopCheck = true; }

    // The fast checks before anything may write (unless they passed just
    // now); the quick check of the whole file too when a schema step is
    // about to write.
    static std::unique_ptr<SqliteDatabase> openDatabase(const QString &dataDir, const QString &path,
        const QList<SchemaStep> &steps, const SchemaProgress &progress = {}, bool checkedJustNow = false)
    {
        if (!makeOwnerOnlyFolder(dataDir))
            throw BackendError(QStringLiteral("Could not create the data folder %1").arg(dataDir),
                QStringLiteral("database_unusable"), QStringLiteral("the data folder cannot be created"));
        tightenDataFolder(dataDir);
        // A file that is there but unusable is reported and left alone, never
        // replaced by a fresh database.
        const bool existed = QFileInfo::exists(path);
        if (!checkedJustNow) {
            const int version = checkDatabaseQuickly(path);
            const int latest = steps.isEmpty() ? 0 : steps.last().version;
            if (existed && version < latest)
                checkExistingDatabase(path);
        }
        try {
            if (!QFileInfo::exists(path))
                createDatabaseBeside(path, steps);
            auto db = std::make_unique<SqliteDatabase>(path);
            applySchemaSteps(*db, steps, progress);
            return db;
        } catch (const SqliteFailure &failure) {
            throw BackendError(
                QStringLiteral("Could not open the database %1: %2").arg(path, failure.message()),
                QStringLiteral("database_unusable"), failure.message());
        }
    }

    // A new database is made under another name and moved into place once
    // its schema is in: a first start killed halfway leaves no half-made
    // sorvik.db, only leftovers the next start clears.
    static void createDatabaseBeside(const QString &path, const QList<SchemaStep> &steps)
    {
        const QString fresh = path + QStringLiteral(".new");
        for (const QString &suffix :
            { QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal") })
            QFile::remove(fresh + suffix);
        {
            SqliteDatabase db(fresh);
            applySchemaSteps(db, steps);
            db.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        // The last connection closing folds the WAL into the file and removes it.
        if (QFileInfo(fresh + QStringLiteral("-wal")).size() > 0)
            throw SqliteFailure(SQLITE_IOERR, QStringLiteral("the new database could not be completed"));
        QFile::remove(fresh + QStringLiteral("-wal"));
        QFile::remove(fresh + QStringLiteral("-shm"));
        moveIntoPlace(fresh, path);
    }

    static void moveIntoPlace(const QString &from, const QString &to)
    {
        std::error_code error;
        std::filesystem::rename(
            QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), error);
        if (error)
            throw SqliteFailure(SQLITE_IOERR, QString::fromLocal8Bit(error.message()));
#ifdef Q_OS_UNIX
        // The rename itself reaches the disk only with its folder.
        const int folder
            = ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
#endif
    }

    // Threads for whole-file checks only: each lowers its own priority for
    // good, which no other work may inherit.
    static QThreadPool &checkThreads()
    {
        static QThreadPool pool;
        return pool;
    }

    // Reads outside a transaction run on connections of their own, beside the
    // writer: WAL lets them read the last commit while a save goes on.
    static std::unique_ptr<SqliteDatabase> openReader(const QString &path)
    {
        auto db = std::make_unique<SqliteDatabase>(path);
        db->exec(QStringLiteral("PRAGMA query_only=ON"));
        return db;
    }

    // The worker for a call outside a transaction. A read goes to the least
    // busy reader unless the writer has work queued: then it waits behind
    // that work, so that it sees what was asked before it.
    ConnectionWorker &workerFor(const QuerySpec &spec)
    {
        if (spec.operation != Operation::Select || writer.pending() > 0)
            return writer;
        ConnectionWorker *least = readers.front().get();
        for (const auto &reader : readers) {
            if (reader->pending() < least->pending())
                least = reader.get();
        }
        return *least;
    }

    static constexpr int kReaders = 2;
    QString dataDir;
    QString databasePath;
    bool existed = false; // a database was there before this start
    QFuture<QString> wholeCheck; // the problems found, empty when none
    std::shared_ptr<std::atomic_bool> stopCheck = std::make_shared<std::atomic_bool>(false);
    QObject context; // queued resumptions and deliveries die with it
    std::unique_ptr<SqliteDatabase> db; // handed to the writer once the schema is in
    SchemaRegistry registry;
    RealtimeHub hub;
    TransactionLock lock;
    EmbeddedStorage storage;
    quint64 lastToken = 0;
    StatementTrace trace;
    ConnectionWorker::SharedCount userWork = std::make_shared<std::atomic<int>>(0);
    // Last, so that they end (finishing what is queued) before the rest goes.
    ConnectionWorker writer;
    std::vector<std::unique_ptr<ConnectionWorker>> readers;
};

namespace {

// What the writes sent without waiting left behind: written on the writer's
// thread, read on the backend's once a later call or the commit has come
// back from the writer.
class DeferredOutcome
{
public:
    void fail(std::exception_ptr error)
    {
        std::lock_guard guard(m_mutex);
        if (!m_error)
            m_error = std::move(error);
    }
    std::exception_ptr error() const
    {
        std::lock_guard guard(m_mutex);
        return m_error;
    }
    void add(const QList<ChangeEvent> &events)
    {
        std::lock_guard guard(m_mutex);
        m_events += events;
    }
    QList<ChangeEvent> takeEvents()
    {
        std::lock_guard guard(m_mutex);
        return std::exchange(m_events, {});
    }

private:
    mutable std::mutex m_mutex;
    std::exception_ptr m_error;
    QList<ChangeEvent> m_events;
};

// One open transaction's state, shared by its handle and its queries.
struct TransactionState
{
    quint64 token = 0;
    bool open = true;
    QList<ChangeEvent> events; // delivered after commit, dropped on rollback
    // A write failed inside it: it may have left part of itself behind, so
    // the transaction can only roll back.
    bool failed = false;
    std::shared_ptr<DeferredOutcome> deferred = std::make_shared<DeferredOutcome>();
};

BackendError transactionAborted()
{
    return BackendError(
        QStringLiteral("current transaction is aborted, commands ignored until end of transaction block"),
        QStringLiteral("25P02"));
}

BackendError transactionEnded()
{
    return BackendError(QStringLiteral("The transaction has already ended"), QStringLiteral("25P01"));
}

// What a failure thrown on the writer says.
QString messageOf(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const BackendError &error) {
        return error.message();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
}

// Runs on the writer: rolls back what the connection holds open. A ROLLBACK
// the file refuses leaves the transaction open, so it is thrown.
void rollBackOnWriter(Connection &connection)
{
    if (!connection.db.inTransaction())
        return;
    try {
        connection.db.exec(QStringLiteral("ROLLBACK"));
    } catch (const SqliteFailure &failure) {
        throw storageFailure(failure);
    }
}

// The same after a failure: a refused ROLLBACK is thrown with what `cause`
// says of the failure that called for it (asked only then).
template <typename Cause> void rollBackAfter(Connection &connection, Cause cause)
{
    try {
        rollBackOnWriter(connection);
    } catch (const BackendError &refused) {
        throw BackendError(QStringLiteral("%1; rolling back failed too: %2").arg(cause(), refused.message()),
            QStringLiteral("XX000"));
    }
}

// Runs on the writer: ends the open transaction; a failed COMMIT rolls back
// what is left, and so does a COMMIT after a write sent without waiting
// failed (its failure is thrown).
void finishOnWriter(Connection &connection, bool commit, const DeferredOutcome *deferred = nullptr)
{
    if (commit && deferred && deferred->error()) {
        rollBackAfter(connection, [deferred] { return messageOf(deferred->error()); });
        std::rethrow_exception(deferred->error());
    }
    if (!commit) {
        rollBackOnWriter(connection);
        return;
    }
    try {
        connection.db.exec(QStringLiteral("COMMIT"));
    } catch (const SqliteFailure &failure) {
        rollBackAfter(connection, [&failure] { return failure.message(); });
        throw storageFailure(failure);
    }
}

QCoro::Task<void> endTransaction(
    std::shared_ptr<EmbeddedCore> core, std::shared_ptr<TransactionState> state, bool commit)
{
    state->open = false;
    try {
        OnWorker finish { core->writer, &core->context,
            [commit, deferred = state->deferred.get()](
                Connection &connection) { finishOnWriter(connection, commit, deferred); } };
        co_await finish;
    } catch (...) {
        core->lock.release();
        throw;
    }
    core->lock.release();
    state->events += state->deferred->takeEvents();
    if (commit)
        core->hub.publish(state->events);
    state->events.clear();
}

// A handle dropped while open: the rollback is queued on the writer, ahead of
// anything the waiting calls will queue once the lock is free.
void dropTransaction(EmbeddedCore &core, TransactionState &state)
{
    state.open = false;
    state.events.clear();
    core.writer.post([](Connection &connection) { rollBackOnWriter(connection); },
        // Nobody awaits it: the next BEGIN meets what it left behind.
        [](std::exception_ptr failure) {
            try {
                std::rethrow_exception(failure);
            } catch (const std::exception &error) {
                qWarning().noquote() << QStringLiteral("A dropped transaction was not rolled back: %1")
                                            .arg(QString::fromUtf8(error.what()));
            }
        });
    core.lock.release();
}

// Writes go ahead while the whole-file check runs; once it has found damage
// none reaches the file any more. The result counts, not the end of the
// check's task: a caller that has read the result may write before the
// task has marked itself finished.
void refuseWritesToDamage(const EmbeddedCore &core)
{
    if (!core.wholeCheck.isResultReadyAt(0))
        return;
    const QString problems = core.wholeCheck.result();
    if (!problems.isEmpty() && problems != wholeCheckStopped())
        throw BackendError(
            QStringLiteral("The database %1 cannot be used: %2").arg(core.databasePath, problems),
            QStringLiteral("database_unusable"), problems);
}

class CoreExecutor : public QueryExecutor
{
public:
    CoreExecutor(std::shared_ptr<EmbeddedCore> core, std::shared_ptr<TransactionState> transaction)
        : m_core(std::move(core))
        , m_transaction(std::move(transaction))
    {
    }

    QCoro::Task<Records> execute(QuerySpec spec) override
    {
        return run(m_core, m_transaction, std::move(spec));
    }

private:
    static QCoro::Task<Records> run(
        std::shared_ptr<EmbeddedCore> core, std::shared_ptr<TransactionState> transaction, QuerySpec spec)
    {
        if (spec.operation != Operation::Select)
            refuseWritesToDamage(*core);
        if (transaction) {
            if (!transaction->open)
                throw transactionEnded();
        } else {
            while (core->lock.isHeld())
                co_await core->lock.released();
        }
        if (transaction && transaction->failed)
            throw transactionAborted();
        const bool wantsEvents = spec.operation != Operation::Select && core->hub.wantsEvents(spec.table);
        EngineResult result;
        bool lost = false; // SQLite ended the transaction by itself (a full disk)
        bool writeFailed = false;
        ConnectionWorker &worker = transaction ? core->writer : core->workerFor(spec);
        const DeferredOutcome *deferred = transaction ? transaction->deferred.get() : nullptr;
        try {
            OnWorker call { worker, &core->context,
                [&, inTransaction = bool(transaction)](Connection &connection) {
                    // A write sent earlier without waiting failed: this call
                    // throws its failure, and the transaction can only roll back.
                    if (deferred && deferred->error()) {
                        writeFailed = true;
                        std::rethrow_exception(deferred->error());
                    }
                    if (inTransaction && !connection.db.inTransaction()) {
                        lost = true;
                        return;
                    }
                    try {
                        result = connection.engine.run(spec, wantsEvents);
                    } catch (...) {
                        writeFailed = inTransaction && connection.engine.writeFailedInTransaction();
                        throw;
                    }
                } };
            co_await call;
        } catch (...) {
            if (writeFailed)
                transaction->failed = true;
            throw;
        }
        if (lost) {
            // Later steps must not run on their own.
            transaction->open = false;
            core->lock.release();
            throw BackendError(
                QStringLiteral("The transaction was rolled back by the database"), QStringLiteral("40000"));
        }
        if (transaction) {
            transaction->events += transaction->deferred->takeEvents();
            transaction->events += result.events;
        } else {
            core->hub.publish(result.events);
        }
        co_return std::move(result.rows);
    }

public:
    // Sends a write in a transaction to the writer without waiting for it:
    // jobs run in order there, so every later call sees it, and its failure
    // is thrown by the transaction's next call or its commit.
    // Several at once, in order. Nothing waits for a turn of the event loop:
    // the caller goes on at once, and a refusal is thrown where it awaits.
    static QCoro::Task<void> defer(std::shared_ptr<EmbeddedCore> core,
        std::shared_ptr<TransactionState> transaction, QList<QuerySpec> specs)
    {
        refuseWritesToDamage(*core);
        if (!transaction->open)
            throw transactionEnded();
        if (transaction->failed)
            throw transactionAborted();
        for (QuerySpec &spec : specs)
            post(*core, *transaction, std::move(spec));
        co_return;
    }

private:
    static void post(EmbeddedCore &core, TransactionState &transaction, QuerySpec spec)
    {
        const bool wantsEvents = core.hub.wantsEvents(spec.table);
        std::shared_ptr<DeferredOutcome> deferred = transaction.deferred;
        core.writer.post(
            [spec = std::move(spec), wantsEvents, deferred](Connection &connection) {
                if (deferred->error())
                    return;
                if (!connection.db.inTransaction())
                    throw BackendError(QStringLiteral("The transaction was rolled back by the database"),
                        QStringLiteral("40000"));
                deferred->add(connection.engine.run(spec, wantsEvents).events);
            },
            [deferred](std::exception_ptr failure) { deferred->fail(std::move(failure)); });
    }

private:
    std::shared_ptr<EmbeddedCore> m_core;
    std::shared_ptr<TransactionState> m_transaction;
};

class EmbeddedTransaction : public Transaction, public DeferringTransaction
{
public:
    EmbeddedTransaction(std::shared_ptr<EmbeddedCore> core, std::shared_ptr<TransactionState> state)
        : m_core(std::move(core))
        , m_state(std::move(state))
        , m_executor(std::make_shared<CoreExecutor>(m_core, m_state))
    {
    }

    ~EmbeddedTransaction() override
    {
        if (m_state->open)
            dropTransaction(*m_core, *m_state);
    }

    Query from(const QString &table) override { return Query(m_executor, table); }
    QCoro::Task<void> executeDeferred(QuerySpec spec) override
    {
        return CoreExecutor::defer(m_core, m_state, QList<QuerySpec> { std::move(spec) });
    }
    QCoro::Task<void> executeDeferred(QList<QuerySpec> specs) override
    {
        return CoreExecutor::defer(m_core, m_state, std::move(specs));
    }

    QCoro::Task<void> commit() override { return finish(m_core, m_state, true); }
    QCoro::Task<void> rollback() override { return finish(m_core, m_state, false); }

private:
    static QCoro::Task<void> finish(
        std::shared_ptr<EmbeddedCore> core, std::shared_ptr<TransactionState> state, bool commit)
    {
        if (!state->open) {
            if (commit)
                throw transactionEnded();
            co_return;
        }
        if (commit && state->failed) {
            co_await endTransaction(core, state, false);
            throw BackendError(
                QStringLiteral("The transaction was rolled back by the database"), QStringLiteral("40000"));
        }
        co_await endTransaction(core, state, commit);
    }

    std::shared_ptr<EmbeddedCore> m_core;
    std::shared_ptr<TransactionState> m_state;
    std::shared_ptr<CoreExecutor> m_executor;
};

QCoro::Task<std::unique_ptr<Transaction>> beginOn(std::shared_ptr<EmbeddedCore> core)
{
    co_await NextTurn { &core->context };
    refuseWritesToDamage(*core);
    while (core->lock.isHeld())
        co_await core->lock.released();
    // Held from here: a second begin waits instead of meeting this one's BEGIN.
    auto state = std::make_shared<TransactionState>();
    state->token = ++core->lastToken;
    core->lock.acquire(state->token);
    // BEGIN goes ahead of the transaction's first call on the writer without
    // a wait of its own; a failure is thrown by that call or the commit.
    core->writer.post(
        [](Connection &connection) {
            try {
                connection.db.exec(QStringLiteral("BEGIN IMMEDIATE"));
            } catch (const SqliteFailure &failure) {
                throw storageFailure(failure);
            }
        },
        [deferred = state->deferred](std::exception_ptr failure) { deferred->fail(std::move(failure)); });
    co_return std::make_unique<EmbeddedTransaction>(core, state);
}

} // namespace

EmbeddedBackend::EmbeddedBackend(const QString &dataDir, const QList<SchemaStep> &steps)
    : EmbeddedBackend(dataDir, steps, false)
{
}

EmbeddedBackend::EmbeddedBackend(const QString &dataDir, const QList<SchemaStep> &steps, bool checkedJustNow)
    : m_core(std::make_shared<EmbeddedCore>(dataDir, steps, checkedJustNow))
{
}

EmbeddedBackend::~EmbeddedBackend() = default;

Query EmbeddedBackend::from(const QString &table)
{
    return Query(std::make_shared<CoreExecutor>(m_core, nullptr), table);
}

AuthClient &EmbeddedBackend::auth()
{
    if (!m_auth)
        throw BackendError(QStringLiteral("No account service was given to the embedded backend (setAuth)"),
            QStringLiteral("no_auth_client"));
    return *m_auth;
}

void EmbeddedBackend::setAuth(std::unique_ptr<AuthClient> auth)
{
    m_auth = std::move(auth);
}

StorageClient &EmbeddedBackend::storage()
{
    return m_core->storage;
}

EmbeddedStorage &EmbeddedBackend::embeddedStorage()
{
    return m_core->storage;
}

std::shared_ptr<Channel> EmbeddedBackend::channel(const QString &name)
{
    return m_core->hub.channel(name);
}

void EmbeddedBackend::removeChannel(const std::shared_ptr<Channel> &channel)
{
    m_core->hub.remove(channel);
}

QCoro::Task<std::unique_ptr<Transaction>> EmbeddedBackend::begin()
{
    return beginOn(m_core);
}

bool EmbeddedBackend::workInFlight() const
{
    if (m_core->writer.pending() > 0)
        return true;
    for (const auto &reader : m_core->readers) {
        if (reader->pending() > 0)
            return true;
    }
    return false;
}

QString EmbeddedBackend::dataDir() const
{
    return m_core->dataDir;
}

void EmbeddedBackend::traceStatements(std::function<void(const QString &sql)> observer)
{
    m_core->trace.set(std::move(observer));
}

QString EmbeddedBackend::databasePath() const
{
    return m_core->databasePath;
}

QFuture<QString> EmbeddedBackend::wholeFileCheck() const
{
    return m_core->wholeCheck;
}

bool upgradeEmbeddedDatabase(
    const QString &dataDir, const SchemaProgress &progress, const QList<SchemaStep> &steps)
{
    const QString path = QDir(dataDir).filePath(QStringLiteral("sorvik.db"));
    if (!QFileInfo::exists(path))
        return false;
    const int latest = steps.isEmpty() ? 0 : steps.last().version;
    if (checkDatabaseQuickly(path) >= latest)
        return true;
    EmbeddedCore::openDatabase(dataDir, path, steps, progress);
    return true;
}

std::shared_ptr<EmbeddedBackend> openEmbeddedBackend(const QString &dataDir, bool checkedJustNow)
{
    return std::make_shared<EmbeddedBackend>(dataDir, schemaSteps(), checkedJustNow);
}

} // namespace sorvik::backend::embedded
