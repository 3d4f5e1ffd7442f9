#include "backend/postgres/postgres_backend.h"

#include "backend/auth_client.h"
#include "backend/deferred_write.h"
#include "backend/embedded/event_loop_turn.h"
#include "backend/embedded/realtime_hub.h"
#include "backend/embedded/schema_registry.h"
#include "backend/postgres/pg_account_store.h"
#include "backend/postgres/pg_company_boundary.h"
#include "backend/postgres/pg_connection.h"
#include "backend/postgres/pg_query_engine.h"
#include "backend/postgres/pg_schema_sql.h"
#include "backend/postgres/pg_staff_pins.h"
#include "backend/postgres/pg_storage.h"
#include "backend/postgres/pg_values.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace sorvik::backend::postgres {

using embedded::NextTurn;

namespace {

bool isConnectionFailure(const BackendError &error)
{
    return error.code().startsWith(QLatin1String("08"));
}

} // namespace

// Everything the running calls share. Tasks hold it by shared_ptr, so it
// outlives a backend destroyed while a call is pending.
struct PgCore : std::enable_shared_from_this<PgCore>
{
    PgCore(const QString &conninfo, const QList<SchemaStep> &steps)
        : conninfo(conninfo)
        , registry(steps)
        , connection(conninfo)
        , reads(conninfo)
        , hub(&context)
        , lock(&context)
        , storage(connection)
    {
        connection.sessionSetup = generalListen();
        connection.onNotification = [this](const QString &channel, const QString &payload) {
            deliver(channel == kChangeChannel, payload);
        };
        // A new session listens to nothing of a company: the companies
        // followed are listened to again first, then the screens read again.
        connection.onReconnected = [this] {
            listening.clear();
            listenAgainThenAnnounce(shared_from_this());
        };
        // Each company a screen follows is heard on its own channel; no
        // other company's changes reach this machine.
        hub.onBinding = [this](const QString &column, const QString &value) {
            if (column == QLatin1String("company_id") && !value.isEmpty())
                listenFor(value);
        };
    }

    static QString generalListen() { return QStringLiteral("LISTEN %1;").arg(kChangeChannel); }

    // Asked again at each new subscription and each new session while the
    // server let the session listen to none (a company the account may use
    // only since, or an answer the lost session took with it).
    void listenFor(const QString &company)
    {
        wanted.insert(company);
        if (listening.contains(company) || asking.contains(company))
            return;
        asking.insert(company);
        listenOn(shared_from_this(), { company }, account);
    }

    // The server listens on a company's channel for this connection only
    // when the session may use the company, asked with the session's token
    // (a bound value): the channel's name is never in a statement's text,
    // which every other connection of the same login role may read. With
    // `forgetFirst` (another account, or none, now uses the machine) it
    // first stops hearing every channel the last one was given.
    static QCoro::Task<void> listenOn(
        std::shared_ptr<PgCore> core, QStringList companies, QString asker, bool forgetFirst = false)
    {
        co_await NextTurn { &core->context };
        while (core->lock.isHeld())
            co_await core->lock.released();
        // Outside any transaction (a LISTEN rolled back with one is lost),
        // so it holds the transaction lock for its statements.
        core->lock.acquire(++core->lastToken);
        if (forgetFirst && core->connection.isOpen()) {
            try {
                const QString listenAgain = QStringLiteral("UNLISTEN *; ") + generalListen();
                co_await core->connection.exec(listenAgain);
            } catch (const BackendError &) {
                // A lost session comes back with the general channel alone.
            }
        }
        for (const QString &company : std::as_const(companies)) {
            if (asker != core->account || core->listening.contains(company))
                continue;
            // Delivered from the moment the server listens, which may be
            // before its answer has been read.
            core->listening.insert(company);
            bool listens = false;
            std::optional<BackendError> failure;
            try {
                PgParams params { company.toUtf8() };
                const PgResult result = co_await core->connection.run(listenToCompanySql(), params);
                listens = result.rows() == 1 && result.text(0, 0) == QLatin1String("t");
            } catch (const BackendError &error) {
                failure = error;
            }
            // Refused, it is asked for again at its next subscription; a
            // lost session listens again when it comes back.
            if (!listens && asker == core->account)
                core->listening.remove(company);
            if (failure && isConnectionFailure(*failure))
                break;
        }
        for (const QString &company : std::as_const(companies))
            core->asking.remove(company);
        core->lock.release();
    }

    static QCoro::Task<void> listenAgainThenAnnounce(std::shared_ptr<PgCore> core)
    {
        const QStringList companies(core->wanted.cbegin(), core->wanted.cend());
        for (const QString &company : companies)
            core->asking.insert(company);
        co_await listenOn(core, companies, core->account);
        core->hub.announceReconnect();
    }

    // The company a notice is of: a company's own row carries none but its id.
    static QString companyOf(const QJsonObject &message)
    {
        const QString key = message.value(QStringLiteral("table")).toString() == QLatin1String("companies")
            ? QStringLiteral("id")
            : QStringLiteral("company_id");
        return message.value(key).toString();
    }

    // Both connections name the signed-in session to the server.
    void setSession(const QString &token, const QString &accountId)
    {
        connection.setSessionToken(token);
        reads.setSessionToken(token);
        if (accountId == account)
            return;
        account = accountId;
        listening.clear();
        const QStringList companies(wanted.cbegin(), wanted.cend());
        for (const QString &company : companies)
            asking.insert(company);
        listenOn(shared_from_this(), companies, account, true);
    }

    // A notice of a company is delivered only while this session listens
    // to it: one still on its way when another account signed in is not.
    void deliver(bool general, const QString &payload)
    {
        const QJsonObject message = QJsonDocument::fromJson(payload.toUtf8()).object();
        const QString tableName = message.value(QStringLiteral("table")).toString();
        const embedded::TableInfo *table = registry.table(tableName);
        if (!table || !hub.wantsEvents(tableName))
            return;
        if (!general && !listening.contains(companyOf(message)))
            return;
        const QString event = message.value(QStringLiteral("event")).toString();
        ChangeEvent change;
        change.table = tableName;
        change.kind = event == QLatin1String("INSERT") ? ChangeKind::Insert
            : event == QLatin1String("DELETE")         ? ChangeKind::Delete
                                                       : ChangeKind::Update;
        // The keys alone: listeners read the row through their own reads.
        Record keys;
        for (const QString &column : { QStringLiteral("id"), QStringLiteral("company_id") }) {
            if (table->hasColumn(column))
                keys.insert(
                    column, message.value(column).isString() ? message.value(column) : QJsonValue::Null);
        }
        if (change.kind != ChangeKind::Delete)
            change.newRow = keys;
        if (change.kind != ChangeKind::Insert)
            change.oldRow = keys;
        hub.publish({ change });
    }

    const QString conninfo;
    QObject context; // queued resumptions and deliveries die with it
    embedded::SchemaRegistry registry;
    PgConnection connection; // transactions, writes and the change channel
    // Reads outside a transaction while one is open: another screen's list
    // is answered while a save holds the first connection (even while that
    // save waits for a lock).
    PgConnection reads;
    embedded::RealtimeHub hub;
    embedded::TransactionLock lock;
    PgStorage storage;
    quint64 lastToken = 0;
    QString account; // the signed-in account the channels were asked for
    QSet<QString> wanted; // the companies the screens follow
    QSet<QString> asking; // companies whose channel is being asked for
    QSet<QString> listening; // those the server listens to for this session
};

namespace {

struct TransactionState
{
    bool open = true;
    quint64 session = 0;
    // Every wait of the transaction ends here; `spanMs` is how long it was
    // given in all (below 0: no end).
    QDeadlineTimer deadline { QDeadlineTimer::Forever };
    qint64 spanMs = -1;
};

// The COMMIT gives up a third of the span before the deadline, which is
// left for looking up what became of it.
QDeadlineTimer commitDeadline(const TransactionState &state)
{
    if (state.spanMs < 0 || state.deadline.isForever())
        return state.deadline;
    return QDeadlineTimer(std::max<qint64>(0, state.deadline.remainingTime() - state.spanMs / 3));
}

BackendError transactionEnded()
{
    return BackendError(QStringLiteral("The transaction has already ended"), QStringLiteral("25P01"));
}

BackendError sessionLost(const PgCore &core)
{
    return BackendError(
        QStringLiteral("The connection to the database server at %1 was lost; the save was not finished")
            .arg(core.connection.describeServer()),
        QStringLiteral("08006"));
}

QString commitUnknownMessage()
{
    return QStringLiteral(
        "The database server stopped answering while saving. The save may or may not have been "
        "saved: check the list before saving it again.");
}

// Ends the transaction's hold on the client; the server side is ended by
// the caller (COMMIT, ROLLBACK, or the lost session).
void letGo(PgCore &core, TransactionState &state)
{
    if (!state.open)
        return;
    state.open = false;
    core.connection.setDeadline(std::nullopt);
    core.lock.release();
}

QCoro::Task<void> rollbackOn(std::shared_ptr<PgCore> core, std::shared_ptr<TransactionState> state)
{
    if (!state->open)
        co_return;
    // What was never sent needs no undoing.
    core->connection.dropDeferred();
    core->connection.resendSessionToken();
    if (core->connection.session() == state->session && core->connection.isOpen()) {
        const QString rollback = QStringLiteral("ROLLBACK");
        try {
            co_await core->connection.exec(rollback);
        } catch (const BackendError &) {
            // A session that failed here ended the transaction with it.
        }
    }
    letGo(*core, *state);
}

// One statement of the backend's own (a server function's call), in the
// transaction when given, else in its turn among the calls outside one.
QCoro::Task<PgResult> runStatement(
    std::shared_ptr<PgCore> core, std::shared_ptr<TransactionState> transaction, QString sql, PgParams params)
{
    co_await NextTurn { &core->context };
    if (!transaction) {
        while (core->lock.isHeld())
            co_await core->lock.released();
        co_return co_await core->connection.run(sql, params);
    }
    if (!transaction->open)
        throw transactionEnded();
    if (core->connection.session() != transaction->session || !core->connection.isOpen()) {
        letGo(*core, *transaction);
        throw sessionLost(*core);
    }
    try {
        co_return co_await core->connection.run(sql, params);
    } catch (const BackendError &error) {
        if (isConnectionFailure(error) || core->connection.session() != transaction->session)
            letGo(*core, *transaction);
        throw;
    }
}

PgStaffPins::Runner statementRunner(
    std::shared_ptr<PgCore> core, std::shared_ptr<TransactionState> transaction)
{
    return [core = std::move(core), transaction = std::move(transaction)](QString sql, PgParams params) {
        return runStatement(core, transaction, std::move(sql), std::move(params));
    };
}

class PgExecutor : public QueryExecutor
{
public:
    PgExecutor(std::shared_ptr<PgCore> core, std::shared_ptr<TransactionState> transaction)
        : m_core(std::move(core))
        , m_transaction(std::move(transaction))
    {
    }

    QCoro::Task<Records> execute(QuerySpec spec) override
    {
        return run(m_core, m_transaction, std::move(spec));
    }
    QCoro::Task<Records> executeUnanswered(QuerySpec spec)
    {
        return run(m_core, m_transaction, std::move(spec), true);
    }

private:
    static QCoro::Task<Records> run(std::shared_ptr<PgCore> core,
        std::shared_ptr<TransactionState> transaction, QuerySpec spec, bool unanswered = false)
    {
        co_await NextTurn { &core->context };
        if (!transaction) {
            // While a save holds the first connection a read goes to the
            // second: it sees what is committed, so it need not wait. At
            // other times calls keep the order they were made in.
            if (spec.operation == Operation::Select && core->lock.isHeld())
                co_return co_await runQuery(core->reads, core->registry, std::move(spec), false);
            while (core->lock.isHeld())
                co_await core->lock.released();
            co_return co_await runQuery(core->connection, core->registry, std::move(spec), false);
        }
        if (!transaction->open)
            throw transactionEnded();
        // A dropped link took the transaction (and its deferred writes)
        // with it: nothing may run on a new session in its place.
        if (core->connection.session() != transaction->session || !core->connection.isOpen()) {
            letGo(*core, *transaction);
            throw sessionLost(*core);
        }
        try {
            co_return co_await runQuery(core->connection, core->registry, std::move(spec), true, unanswered);
        } catch (const BackendError &error) {
            // The server rolled the whole transaction back with the session.
            if (isConnectionFailure(error) || core->connection.session() != transaction->session)
                letGo(*core, *transaction);
            throw;
        }
    }

    std::shared_ptr<PgCore> m_core;
    std::shared_ptr<TransactionState> m_transaction;
};

class PgTransaction : public Transaction, public DeferringTransaction
{
public:
    PgTransaction(std::shared_ptr<PgCore> core, std::shared_ptr<TransactionState> state)
        : m_core(std::move(core))
        , m_state(std::move(state))
        , m_executor(std::make_shared<PgExecutor>(m_core, m_state))
        , m_pins(statementRunner(m_core, m_state))
    {
    }

    ~PgTransaction() override
    {
        if (m_state->open)
            rollbackOn(m_core, m_state); // runs on; the lock is freed when the server answered
    }

    Query from(const QString &table) override { return Query(m_executor, table); }
    QCoro::Task<void> executeDeferred(QuerySpec spec) override
    {
        return discardRows(m_executor, std::move(spec));
    }
    QCoro::Task<void> commit() override { return commitOn(m_core, m_state); }
    QDeadlineTimer deadline() const override { return m_state->deadline; }
    QCoro::Task<void> rollback() override { return finishRollback(m_core, m_state); }
    StaffPins *staffPins() override { return &m_pins; }

private:
    static QCoro::Task<void> discardRows(std::shared_ptr<PgExecutor> executor, QuerySpec spec)
    {
        co_await executor->executeUnanswered(std::move(spec));
    }

    static QCoro::Task<void> commitOn(std::shared_ptr<PgCore> core, std::shared_ptr<TransactionState> state)
    {
        co_await NextTurn { &core->context };
        if (!state->open)
            throw transactionEnded();
        // A COMMIT on a new session would answer "COMMIT" for nothing.
        if (core->connection.session() != state->session || !core->connection.isOpen()) {
            letGo(*core, *state);
            throw sessionLost(*core);
        }
        const QString commit = QStringLiteral("COMMIT");
        std::optional<BackendError> failure;
        core->connection.setDeadline(commitDeadline(*state));
        try {
            // The writes still deferred go in the same flight.
            const PgResult result = co_await core->connection.run(commit, PgParams());
            if (result.commandStatus() != "COMMIT")
                failure = BackendError(QStringLiteral("The transaction was rolled back by the database"),
                    QStringLiteral("40000"));
        } catch (const BackendError &error) {
            failure = error;
        }
        if (failure && core->connection.isOpen() && core->connection.session() == state->session) {
            core->connection.dropDeferred();
            const QString rollback = QStringLiteral("ROLLBACK");
            try {
                co_await core->connection.exec(rollback);
            } catch (const BackendError &) {
                // ROLLBACK fails only when the link does, which closes it: the
                // server rolls back a transaction whose session went.
            }
        }
        letGo(*core, *state);
        // The link went before COMMIT's answer came: the server may have
        // kept the transaction or not, and the caller must not say either.
        if (failure && isConnectionFailure(*failure))
            throw BackendError(commitUnknownMessage(), QStringLiteral("08007"), failure->message());
        if (failure)
            throw *failure;
    }

    static QCoro::Task<void> finishRollback(
        std::shared_ptr<PgCore> core, std::shared_ptr<TransactionState> state)
    {
        co_await NextTurn { &core->context };
        co_await rollbackOn(core, state);
    }

    std::shared_ptr<PgCore> m_core;
    std::shared_ptr<TransactionState> m_state;
    std::shared_ptr<PgExecutor> m_executor;
    PgStaffPins m_pins;
};

QCoro::Task<std::unique_ptr<Transaction>> beginOn(
    std::shared_ptr<PgCore> core, std::optional<QDeadlineTimer> within)
{
    co_await NextTurn { &core->context };
    while (core->lock.isHeld())
        co_await core->lock.released();
    auto state = std::make_shared<TransactionState>();
    core->lock.acquire(++core->lastToken);
    const int span = core->connection.replyTimeoutMs;
    if (span >= 0) {
        state->spanMs = span;
        state->deadline = within ? *within : QDeadlineTimer(span);
    }
    // A new session for it is made within the deadline too.
    core->connection.setDeadline(state->deadline);
    std::optional<BackendError> failure;
    try {
        // BEGIN itself goes with the transaction's first statement.
        co_await core->connection.open();
        core->connection.defer(QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED"));
    } catch (const BackendError &error) {
        failure = error;
    }
    if (failure) {
        letGo(*core, *state);
        throw *failure;
    }
    state->session = core->connection.session();
    co_return std::make_unique<PgTransaction>(core, state);
}

} // namespace

QCoro::Task<std::shared_ptr<PostgresBackend>> PostgresBackend::connect(
    QString conninfo, QList<SchemaStep> steps)
{
    auto core = std::make_shared<PgCore>(conninfo, steps);
    co_await core->connection.open();
    co_await applySchemaSteps(core->connection, steps);
    co_await core->storage.prepare();
    co_await core->reads.open();
    co_return std::shared_ptr<PostgresBackend>(new PostgresBackend(core));
}

PostgresBackend::PostgresBackend(std::shared_ptr<PgCore> core)
    : m_core(std::move(core))
    , m_pins(std::make_unique<PgStaffPins>(statementRunner(m_core, nullptr)))
{
}

StaffPins *PostgresBackend::staffPins()
{
    return m_pins.get();
}

PostgresBackend::~PostgresBackend() = default;

Query PostgresBackend::from(const QString &table)
{
    return Query(std::make_shared<PgExecutor>(m_core, nullptr), table);
}

AuthClient &PostgresBackend::auth()
{
    if (!m_auth)
        throw BackendError(QStringLiteral("No account service was given to the server backend (setAuth)"),
            QStringLiteral("no_auth_client"));
    return *m_auth;
}

void PostgresBackend::setAuth(std::unique_ptr<AuthClient> auth)
{
    m_auth = std::move(auth);
    if (!m_auth)
        return;
    // Every change of session (sign-in, refresh, sign-out) reaches the
    // server with the next statement.
    AuthClient *client = m_auth.get();
    auto follow = [core = m_core, client](AuthEvent) {
        const auto session = client->currentSession();
        core->setSession(session ? session->accessToken : QString(), session ? session->user.id : QString());
    };
    client->listen(&m_core->context, follow);
    follow(AuthEvent::InitialSession);
}

std::unique_ptr<AccountStore> PostgresBackend::accountStore() const
{
    return std::make_unique<PgAccountStore>(m_core->conninfo);
}

StorageClient &PostgresBackend::storage()
{
    return m_core->storage;
}

std::shared_ptr<Channel> PostgresBackend::channel(const QString &name)
{
    return m_core->hub.channel(name);
}

void PostgresBackend::removeChannel(const std::shared_ptr<Channel> &channel)
{
    m_core->hub.remove(channel);
}

QCoro::Task<std::unique_ptr<Transaction>> PostgresBackend::begin()
{
    return beginOn(m_core, std::nullopt);
}

QCoro::Task<std::unique_ptr<Transaction>> PostgresBackend::beginWithin(QDeadlineTimer deadline)
{
    return beginOn(m_core, deadline);
}

int PostgresBackend::serverProcessId() const
{
    return m_core->connection.backendPid();
}

quint64 PostgresBackend::statementsSent() const
{
    return m_core->connection.statementsSent();
}

quint64 PostgresBackend::roundTrips() const
{
    return m_core->connection.roundTrips();
}

} // namespace sorvik::backend::postgres
