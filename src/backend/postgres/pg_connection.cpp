/*
 * Drives one libpq connection without blocking, as coroutines that suspend on socket notifiers. A
 * statement first takes the connection's turn with acquire(), connects if needed, sends its query
 * or pipeline, and gathers the answer before release() wakes the next in line. Deferred statements
 * and the session token wait in m_deferred and travel with the next statement. m_session counts
 * the sessions made, so state tied to an old one can be recognised after a reconnect. When no
 * statement waits, the same notifiers deliver notifications and detect a lost server.
 */
#include "backend/postgres/pg_connection.h"

#include "backend/postgres/pg_company_boundary.h"
#include "backend/postgres/pg_wait_limits.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <vector>

namespace sorvik::backend::postgres {

namespace {

// libpq returns a null connection when it cannot allocate one, hence the fixed text for null. The
// message belongs to the connection, so it must be read before PQfinish.
QString connectionMessage(PGconn *conn)
{
    return conn ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : QStringLiteral("out of memory");
}

// Options parsed from the address: only what the program needs to read.
struct AddressParts
{
    QString host;
    QString port;
    QString dbname;
    QString user;
    int connectTimeout = PgConnection::kConnectTimeoutSeconds;
};

// An address that cannot be parsed yields the defaults instead of an error; the connection attempt
// itself then reports the problem.
AddressParts parseAddress(const QString &conninfo)
{
    AddressParts parts;
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    if (error)
        PQfreemem(error);
    if (!options)
        return parts;
    for (PQconninfoOption *option = options; option->keyword; ++option) {
        // libpq lists each option it knows, with a null value for those that have none.
        if (!option->val)
            continue;
        const QString key = QString::fromLatin1(option->keyword);
        const QString value = QString::fromUtf8(option->val);
        // A host name wins over hostaddr in either order: hostaddr fills the field only while it
        // is empty, and a later host overwrites it.
        if (key == QLatin1String("host") || (key == QLatin1String("hostaddr") && parts.host.isEmpty()))
            parts.host = value;
        else if (key == QLatin1String("port"))
            parts.port = value;
        else if (key == QLatin1String("dbname"))
            parts.dbname = value;
        else if (key == QLatin1String("user"))
            parts.user = value;
        else if (key == QLatin1String("connect_timeout") && value.toInt() > 0)
            parts.connectTimeout = value.toInt();
    }
    PQconninfoFree(options);
    return parts;
}

// Why a connection was not made, in words for the shop: a refused sign-in
// and a missing database are not an unreachable server. The server's own
// text goes in the hint, kept for the log, out of the message.
BackendError connectFailure(PGconn *conn, const QString &server, const QString &reason)
{
    // A failed connection attempt has no result to read an SQLSTATE from, so the cause is told
    // from the message text, and the matching code is filled in by hand: 28P01, 3D000, or 08001
    // for the rest.
    const bool passwordRefused = reason.contains(QLatin1String("password authentication failed"))
        || reason.contains(QLatin1String("no password supplied"))
        || (conn && PQconnectionNeedsPassword(conn));
    if (passwordRefused) {
        return BackendError(
            QStringLiteral("The database server at %1 refused the user name or password.").arg(server),
            QStringLiteral("28P01"), {}, reason);
    }
    if (reason.contains(QLatin1String("database \"")) && reason.contains(QLatin1String("does not exist"))) {
        return BackendError(QStringLiteral("The database server at %1 has no such database.").arg(server),
            QStringLiteral("3D000"), {}, reason);
    }
    return BackendError(QStringLiteral("Could not reach the database server at %1.").arg(server),
        QStringLiteral("08001"), {}, reason);
}

} // namespace

// Turns a failed result into the error that callers catch. It copies each field into a QString, so
// the result may be cleared as soon as this returns.
BackendError serverError(const PGresult *result, const QString &fallback)
{
    auto field = [&](int code) { return QString::fromUtf8(PQresultErrorField(result, code)); };
    QString message = field(PG_DIAG_MESSAGE_PRIMARY);
    if (message.isEmpty())
        message = fallback;
    // Errors made by libpq itself, such as a dropped connection, carry no SQLSTATE; they get
    // XX000, the code for an internal error.
    QString code = field(PG_DIAG_SQLSTATE);
    if (code.isEmpty())
        code = QStringLiteral("XX000");
    // An expired wait (PgWaitLimits): said plainly, the server's words kept
    // as details. The transaction it ends is rolled back whole.
    if (code == QLatin1String("55P03")) {
        return BackendError(
            QStringLiteral("These records are being changed at another counter. Nothing was changed; "
                           "please try again."),
            code, message);
    }
    // The server reports a cancelled statement with this code, including one that ran past its
    // statement timeout.
    if (code == QLatin1String("57014")) {
        return BackendError(QStringLiteral("The database server did not answer in time. Nothing was changed; "
                                           "please try again."),
            code, message);
    }
    return BackendError(message, code, field(PG_DIAG_MESSAGE_DETAIL), field(PG_DIAG_MESSAGE_HINT));
}

PgConnection::PgConnection(QString conninfo, QObject *parent)
    : QObject(parent)
    , replyTimeoutMs(PgWaitLimits::fromEnvironment().replyTimeoutMs)
    , m_conninfo(std::move(conninfo))
{
}

PgConnection::~PgConnection()
{
    if (m_conn)
        PQfinish(m_conn);
}

// Tells the state libpq last saw; a server that has vanished is noticed only once the socket is
// read or written.
bool PgConnection::isOpen() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

int PgConnection::backendPid() const
{
    return m_conn ? PQbackendPID(m_conn) : 0;
}

// Builds the text from host, port and database alone, so a password in the address does not reach
// error messages. "host=db1 port=5433 dbname=shop" gives "db1 port 5433, database shop".
QString PgConnection::describeServer() const
{
    const AddressParts parts = parseAddress(m_conninfo);
    QString host = parts.host.isEmpty() ? QStringLiteral("localhost") : parts.host;
    // libpq takes a host beginning with a slash as the directory of a Unix socket.
    if (host.startsWith(QLatin1Char('/')))
        host = QStringLiteral("the local socket in %1").arg(host);
    QString text = host;
    if (!parts.port.isEmpty())
        text += QStringLiteral(" port %1").arg(parts.port);
    if (!parts.dbname.isEmpty())
        text += QStringLiteral(", database %1").arg(parts.dbname);
    return text;
}

// Must run whenever the socket is replaced or closed, since a notifier is tied to one descriptor.
// The old ones are removed with deleteLater because this can run inside their own activated
// signal, through a coroutine that the signal resumed.
void PgConnection::resetNotifiers()
{
    if (m_read) {
        m_read->setEnabled(false);
        m_read->deleteLater();
        m_read = nullptr;
    }
    if (m_write) {
        m_write->setEnabled(false);
        m_write->deleteLater();
        m_write = nullptr;
    }
    if (!m_conn || PQsocket(m_conn) < 0)
        return;
    const int socket = PQsocket(m_conn);
    m_read = new QSocketNotifier(socket, QSocketNotifier::Read, this);
    m_write = new QSocketNotifier(socket, QSocketNotifier::Write, this);
    // A socket is writable nearly all the time, so an enabled write notifier would fire without
    // end; Wake turns it on for a write wait.
    m_write->setEnabled(false);
    auto wake = [this] {
        if (m_socketWaiter) {
            if (m_write)
                m_write->setEnabled(false);
            // The handle is cleared before resuming, as the coroutine may begin another wait at
            // once and store a new handle here.
            std::exchange(m_socketWaiter, {}).resume();
        } else {
            watchIdle();
        }
    };
    connect(m_read, &QSocketNotifier::activated, this, wake);
    connect(m_write, &QSocketNotifier::activated, this, wake);
}

// Data while no statement waits: notifications, or the server going away.
void PgConnection::watchIdle()
{
    if (!m_conn)
        return;
    if (!PQconsumeInput(m_conn) || PQstatus(m_conn) == CONNECTION_BAD) {
        // While a statement holds the turn, the loss is left to it: closing here would take the
        // connection away under its running coroutine.
        if (!m_busy)
            closeBroken();
        return;
    }
    drainNotifications();
}

// PQnotifies reads nothing from the socket, so callers run PQconsumeInput first. Each notice is
// copied and freed before the callback, which therefore holds no libpq memory.
void PgConnection::drainNotifications()
{
    while (PGnotify *notify = PQnotifies(m_conn)) {
        const QString channel = QString::fromUtf8(notify->relname);
        const QString payload = QString::fromUtf8(notify->extra);
        PQfreemem(notify);
        if (onNotification)
            onNotification(channel, payload);
    }
}

// Drops the connection and whatever lived in its server session. With m_conn null,
// resetNotifiers() removes the old notifiers and makes no new ones. Callers that need the libpq
// error text must take it beforehand.
void PgConnection::closeBroken()
{
    if (m_conn) {
        PQfinish(m_conn);
        m_conn = nullptr;
    }
    resetNotifiers();
    // Prepared statements end with their server session; a name kept here would be unknown to the
    // next one.
    m_prepared.clear();
    m_deferred.clear(); // they belonged to the session that is gone
    if (!sessionSetup.isEmpty()) {
        // Someone listens: come back on our own so that no channel goes quiet.
        QTimer::singleShot(2000, this, [this] {
            // Skipped when someone has reconnected or is busy doing so. The coroutine takes the
            // connection as a parameter, not a capture, because the lambda object is gone once the
            // coroutine suspends.
            if (!m_conn && !m_busy)
                [](PgConnection *self) -> QCoro::Task<void> {
                    try {
                        co_await self->open();
                    } catch (const BackendError &) {
                        self->closeBroken(); // tries again later
                    }
                }(this);
        });
    }
}

void PgConnection::failConnection(const QString &what)
{
    // Read first: closeBroken() frees the connection that holds the message.
    const QString reason = connectionMessage(m_conn);
    closeBroken();
    throw BackendError(
        QStringLiteral("%1 %2: %3").arg(what, describeServer(), reason), QStringLiteral("08006"));
}

// Suspends a coroutine until the socket is ready or timeoutMs has passed; a negative timeout sets
// no timer. There is one waiter slot, so a wait may begin only for the coroutine that holds the
// connection's turn.
struct PgConnection::Wake
{
    PgConnection *connection;
    bool forWrite;
    int timeoutMs;
    bool *timedOut;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        connection->m_socketWaiter = handle;
        // The timer is not cancelled when the socket wakes the wait first. A later wait can get a
        // coroutine frame at the same address and so an equal handle; the serial tells the two
        // apart.
        const quint64 serial = ++connection->m_waitSerial;
        if (forWrite && connection->m_write)
            connection->m_write->setEnabled(true);
        if (timeoutMs >= 0) {
            // Copied out because this awaiter is destroyed once its wait ends, while the timer may
            // still fire later. The flag is written only after the check shows that this wait is
            // still the current one.
            PgConnection *self = connection;
            bool *flag = timedOut;
            QTimer::singleShot(timeoutMs, self, [self, handle, flag, serial] {
                // Woken by the socket already, or another wait began since.
                if (self->m_socketWaiter != handle || self->m_waitSerial != serial)
                    return;
                self->m_socketWaiter = {};
                if (self->m_write)
                    self->m_write->setEnabled(false);
                *flag = true;
                handle.resume();
            });
        }
    }
    void await_resume() const noexcept { }
};

// A timeout surfaces as an exception with code 57014, which waitReply() and connectNow() catch and
// replace with their own message.
QCoro::Task<void> PgConnection::waitSocket(bool forWrite, int timeoutMs)
{
    bool timedOut = false;
    // A new flag per wait: an older wait's timer finds another handle state.
    co_await Wake { this, forWrite, timeoutMs, &timedOut };
    if (timedOut)
        throw BackendError(QStringLiteral("timeout"), QStringLiteral("57014"));
}

// Waits for the socket during a statement, up to the flight's deadline. Running out of time closes
// the connection, so a late answer cannot be taken for the answer to the next statement.
QCoro::Task<void> PgConnection::waitReply(bool forWrite, const QDeadlineTimer &deadline)
{
    if (deadline.isForever()) {
        co_await waitSocket(forWrite);
        co_return;
    }
    bool late = deadline.hasExpired();
    if (!late) {
        try {
            // Remaining time may reach 0 just after the check above; at least 1 ms is given. Any
            // error from the wait counts as lateness.
            co_await waitSocket(forWrite, int(std::max<qint64>(deadline.remainingTime(), 1)));
        } catch (const BackendError &) {
            late = true;
        }
    }
    if (late) {
        // What the server does meanwhile is unknown: the session is given up
        // (the server rolls back an open transaction when it sees it gone).
        closeBroken();
        // The limit is rounded up to whole seconds: 1500 ms reads as 2 s.
        throw BackendError(QStringLiteral("The database server at %1 did not answer within %2 s.")
                               .arg(describeServer())
                               .arg((replyTimeoutMs + 999) / 1000),
            QStringLiteral("08006"));
    }
}

// Taken once per flight and shared by sending and receiving, so it bounds the whole exchange, not
// each wait. A set m_deadline replaces the usual reply limit; a negative replyTimeoutMs means no
// limit.
QDeadlineTimer PgConnection::flightDeadline() const
{
    if (m_deadline)
        return *m_deadline;
    return replyTimeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(replyTimeoutMs);
}

// Statements of many coroutines share one connection, which can carry one exchange at a time. The
// test is a loop because another caller may take the turn between release() and the queued resume;
// the woken one then queues again. Each successful acquire() needs one release(), on failing paths
// too.
QCoro::Task<void> PgConnection::acquire()
{
    while (m_busy) {
        struct Queued
        {
            PgConnection *connection;
            bool await_ready() const noexcept { return !connection->m_busy; }
            void await_suspend(std::coroutine_handle<> handle) const { connection->m_waiters.append(handle); }
            void await_resume() const noexcept { }
        };
        co_await Queued { this };
    }
    m_busy = true;
}

void PgConnection::release()
{
    m_busy = false;
    if (!m_waiters.isEmpty()) {
        const std::coroutine_handle<> next = m_waiters.takeFirst();
        // Resumed from the event loop, not from here, so the releasing coroutine can finish first
        // and a long queue does not nest one resume inside another.
        QMetaObject::invokeMethod(
            this, [next] { next.resume(); }, Qt::QueuedConnection);
    }
}

QCoro::Task<void> PgConnection::open()
{
    co_await acquire();
    try {
        // Checked after the turn is won: another caller may have connected during the wait.
        if (!isOpen())
            co_await connectNow();
    } catch (...) {
        release();
        throw;
    }
    release();
}

// Expects the caller to hold the turn. Starts the connection, polls it to completion under a
// deadline, then prepares the session before any statement uses it.
QCoro::Task<void> PgConnection::connectNow()
{
    if (m_conn) {
        PQfinish(m_conn);
        m_conn = nullptr;
    }
    const AddressParts parts = parseAddress(m_conninfo);
    const QByteArray timeout = QByteArray::number(parts.connectTimeout);
    const PgWaitLimits limits = PgWaitLimits::fromEnvironment();
    const QByteArray userTimeout = QByteArray::number(limits.tcpUserTimeoutMs);
    const QByteArray address = m_conninfo.toUtf8();
    // Ours first: whatever the address itself says wins.
    const char *keys[] = { "connect_timeout", "keepalives", "keepalives_idle", "keepalives_interval",
        "keepalives_count", "tcp_user_timeout", "application_name", "dbname", nullptr };
    const char *values[] = { timeout.constData(), "1", "30", "10", "3", userTimeout.constData(), "sorvik-erp",
        address.constData(), nullptr };
    // The last argument makes libpq expand dbname as a whole connection string, which is how the
    // address gets in.
    m_conn = PQconnectStartParams(keys, values, 1);
    if (!m_conn || PQstatus(m_conn) == CONNECTION_BAD) {
        // The error is built before closeBroken(), which frees the connection it reads from.
        const BackendError failure = connectFailure(m_conn, describeServer(), connectionMessage(m_conn));
        closeBroken();
        throw failure;
    }
    // libpq does not apply connect_timeout when a connection is polled, so the limit is kept here.
    // A caller's m_deadline can shorten it but not extend it.
    QDeadlineTimer deadline(qint64(parts.connectTimeout) * 1000);
    if (m_deadline && *m_deadline < deadline)
        deadline = *m_deadline;
    int socket = PQsocket(m_conn);
    resetNotifiers();
    // libpq asks that the first step be treated as if PQconnectPoll had returned
    // PGRES_POLLING_WRITING: wait until writable, then poll.
    PostgresPollingStatusType status = PGRES_POLLING_WRITING;
    while (status != PGRES_POLLING_OK) {
        if (status == PGRES_POLLING_FAILED) {
            const BackendError failure = connectFailure(m_conn, describeServer(), connectionMessage(m_conn));
            closeBroken();
            throw failure;
        }
        // libpq may open a new socket during the attempt, for instance for the next address of a
        // host; the notifiers have to follow it.
        if (PQsocket(m_conn) != socket) {
            socket = PQsocket(m_conn);
            resetNotifiers();
        }
        bool late = deadline.hasExpired();
        if (!late) {
            try {
                co_await waitSocket(
                    status == PGRES_POLLING_WRITING, int(std::max<qint64>(deadline.remainingTime(), 0)));
            } catch (const BackendError &) {
                late = true;
            }
        }
        if (late) {
            closeBroken();
            throw BackendError(
                QStringLiteral("Could not reach the database server at %1: no answer within %2 s.")
                    .arg(describeServer())
                    .arg(parts.connectTimeout),
                QStringLiteral("08001"));
        }
        status = PQconnectPoll(m_conn);
    }
    resetNotifiers();
    // Without this, sending a large statement could block the event loop; flushOut() sends what
    // the socket did not take at once.
    PQsetnonblocking(m_conn, 1);
    // Server notices ("already exists, skipping") are not for the user.
    PQsetNoticeProcessor(
        m_conn, [](void *, const char *) {}, nullptr);
    // The new number no longer equals m_tokenSession, so queueSessionToken() sends the token again
    // in this session.
    ++m_session;
    m_prepared.clear();
    // One line of time for every machine; numbers read back exactly.
    QString setup = QStringLiteral("SET TIME ZONE 'UTC'; SET datestyle = 'ISO, YMD'; "
                                   "SET extra_float_digits = 1; SET client_encoding = 'UTF8';");
    setup += limits.sessionSql();
    // Appended last and run on each connect, so what it sets up is in place again after a
    // reconnect.
    if (!sessionSetup.isEmpty())
        setup += sessionSetup;
    const QByteArray setupSql = setup.toUtf8();
    PQsendQuery(m_conn, setupSql.constData());
    co_await collect();
    // Called once the setup has succeeded, and not for the first session. The turn is still held,
    // so a statement started from the callback waits in the queue.
    if (m_session > 1 && onReconnected)
        onReconnected();
}

// PQflush gives 0 when all is sent, 1 when data remains and -1 on failure.
QCoro::Task<void> PgConnection::flushOut(const QDeadlineTimer &deadline)
{
    for (;;) {
        const int flushed = PQflush(m_conn);
        if (flushed == 0)
            break;
        if (flushed < 0)
            failConnection(QStringLiteral("Could not send to the database server at"));
        co_await waitReply(true, deadline);
        // Input is read between writes: a server blocked on sending its own output would stop
        // reading ours, and both sides would wait for each other.
        if (!PQconsumeInput(m_conn))
            failConnection(QStringLiteral("Lost the connection to the database server at"));
    }
}

// Gathers the answer to a query sent outside a pipeline. Of several statements in one text, the
// last result is returned, or the first error thrown.
QCoro::Task<PgResult> PgConnection::collect()
{
    ++m_roundTrips;
    const QDeadlineTimer deadline = flightDeadline();
    co_await flushOut(deadline);
    PGresult *kept = nullptr;
    bool failed = false;
    for (;;) {
        if (!PQconsumeInput(m_conn)) {
            if (kept)
                PQclear(kept);
            failConnection(QStringLiteral("Lost the connection to the database server at"));
        }
        bool done = false;
        // PQgetResult would block while libpq is busy, so it is called only when a result is
        // ready. It must be called until it returns null, or the connection would refuse the next
        // query.
        while (!PQisBusy(m_conn)) {
            PGresult *result = PQgetResult(m_conn);
            if (!result) {
                done = true;
                break;
            }
            const ExecStatusType status = PQresultStatus(result);
            const bool error = status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE;
            // The first error wins over any later result.
            if (failed) {
                PQclear(result);
                continue;
            }
            if (kept)
                PQclear(kept);
            kept = result;
            failed = error;
        }
        drainNotifications();
        if (done)
            break;
        try {
            co_await waitReply(false, deadline);
        } catch (...) {
            if (kept)
                PQclear(kept);
            throw;
        }
    }
    if (failed) {
        // Built before the result is cleared, since its fields are read from there. If the
        // connection is gone too, the loss is reported in place of this error.
        const BackendError error = serverError(kept, connectionMessage(m_conn));
        PQclear(kept);
        if (PQstatus(m_conn) == CONNECTION_BAD)
            failConnection(QStringLiteral("Lost the connection to the database server at"));
        throw error;
    }
    if (PQstatus(m_conn) == CONNECTION_BAD) {
        if (kept)
            PQclear(kept);
        failConnection(QStringLiteral("Lost the connection to the database server at"));
    }
    co_return PgResult(kept);
}

// Sends nothing yet; zeroing m_tokenSession makes the next run() queue the new token.
void PgConnection::setSessionToken(const QString &token)
{
    m_sessionToken = token.toUtf8();
    m_tokenSession = 0;
}

// Rides on the flight of the statement about to go (after a BEGIN still
// waiting), so it costs no round trip of its own.
void PgConnection::queueSessionToken()
{
    if (!m_sessionToken || m_tokenSession == m_session)
        return;
    m_deferred.append({ sessionTokenSql(), PgParams { *m_sessionToken } });
    // Marked before it is sent, which is why run() and exec() set this back to zero when a flight
    // fails.
    m_tokenSession = m_session;
}

// Runs one statement and returns its result. The arguments are taken by value because the
// coroutine can suspend before using them. Errors release the turn before they reach the caller.
QCoro::Task<PgResult> PgConnection::run(QString sql, PgParams params, QStringList after)
{
    co_await acquire();
    try {
        if (!isOpen())
            co_await connectNow();
        queueSessionToken();
        // The direct path below serves a text that is already prepared and travels alone. Texts
        // without parameters are not entered in m_prepared, so they go through a pipeline each
        // time.
        if (!m_deferred.isEmpty() || !m_prepared.contains(sql) || !after.isEmpty()) {
            PgResult result = co_await runPipeline(std::move(sql), std::move(params), std::move(after));
            release();
            co_return result;
        }
        QByteArray name = m_prepared.value(sql);
        if (name.isEmpty()) {
            const QByteArray candidate = "sorvik_" + QByteArray::number(m_prepared.size() + 1);
            const QByteArray text = sql.toUtf8();
            if (!PQsendPrepare(m_conn, candidate.constData(), text.constData(), int(params.size()), nullptr))
                failConnection(QStringLiteral("Could not send to the database server at"));
            co_await collect();
            m_prepared.insert(sql, candidate);
            name = candidate;
        }
        // A null pointer sends SQL NULL, while an empty value sends an empty string. The pointers
        // lead into params, which has to stay unchanged until the send.
        std::vector<const char *> values;
        values.reserve(size_t(params.size()));
        for (const std::optional<QByteArray> &param : params)
            values.push_back(param ? param->constData() : nullptr);
        if (!PQsendQueryPrepared(
                m_conn, name.constData(), int(values.size()), values.data(), nullptr, nullptr, 0))
            failConnection(QStringLiteral("Could not send to the database server at"));
        PgResult result = co_await collect();
        release();
        co_return result;
    } catch (...) {
        // A failed flight may have taken the token's setting back with it.
        m_tokenSession = 0;
        release();
        throw;
    }
}

// Sends the text as it stands, without parameters, so it may hold several statements.
QCoro::Task<PgResult> PgConnection::exec(QString sql)
{
    co_await acquire();
    try {
        if (!isOpen())
            co_await connectNow();
        if (!m_deferred.isEmpty()) {
            // Several statements in one text cannot join a pipeline: the
            // deferred ones go first.
            const auto [last, values] = m_deferred.takeLast();
            co_await runPipeline(last, values, {});
        }
        const QByteArray text = sql.toUtf8();
        ++m_statements;
        if (!PQsendQuery(m_conn, text.constData()))
            failConnection(QStringLiteral("Could not send to the database server at"));
        PgResult result = co_await collect();
        release();
        co_return result;
    } catch (...) {
        m_tokenSession = 0;
        release();
        throw;
    }
}

// Neither waits for the turn nor sends; an error in the statement surfaces from the later run() or
// exec() that carries it.
void PgConnection::defer(QString sql, PgParams params)
{
    m_deferred.append({ std::move(sql), std::move(params) });
}

QCoro::Task<void> PgConnection::deferInTurn(QString sql, PgParams params, QStringList after)
{
    // Remembered before the wait: if the connection is lost or replaced by the time the turn
    // comes, the statements are dropped, as they were meant for the earlier session.
    const quint64 session = m_session;
    co_await acquire();
    if (m_session == session && isOpen()) {
        m_deferred.append({ std::move(sql), std::move(params) });
        for (QString &statement : after)
            m_deferred.append({ std::move(statement), PgParams() });
    }
    release();
}

// One sent query of a pipeline: a prepare names its text once it succeeded.
struct PgConnection::Sent
{
    QString preparedSql;
    QByteArray name;
};

// The deferred statements and this one in one flight: each new text is
// prepared in the same flight, so a first run costs no extra round trip.
QCoro::Task<PgResult> PgConnection::runPipeline(QString sql, PgParams params, QStringList after)
{
    QList<QPair<QString, PgParams>> statements = std::exchange(m_deferred, {});
    // The main statement's position in the list, equal to the number of deferred ones before it.
    const qsizetype main = statements.size();
    statements.append({ std::move(sql), std::move(params) });
    for (const QString &next : std::as_const(after))
        statements.append({ next, PgParams() });
    m_statements += quint64(statements.size());
    qsizetype keptIndex = -1;
    const QString unsent = QStringLiteral("Could not send to the database server at");
    if (!PQenterPipelineMode(m_conn))
        failConnection(unsent);
    QList<Sent> sent;
    QHash<QString, QByteArray> namedNow;
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const auto &[text, values] = statements.at(i);
        const QByteArray utf8 = text.toUtf8();
        std::vector<const char *> pointers;
        pointers.reserve(size_t(values.size()));
        for (const std::optional<QByteArray> &value : values)
            pointers.push_back(value ? value->constData() : nullptr);
        if (values.isEmpty()) {
            // BEGIN, COMMIT, SET CONSTRAINTS: nothing worth preparing.
            if (!PQsendQueryParams(m_conn, utf8.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
                failConnection(unsent);
            // keptIndex counts queries sent, not statements. With BEGIN deferred and a new main
            // statement with parameters, BEGIN is 0, the prepare 1 and the execution 2, so
            // keptIndex is 2 while main is 1.
            if (i == main)
                keptIndex = sent.size();
            sent.append(Sent {});
            continue;
        }
        // namedNow covers a text that occurs twice in this flight: it is prepared once, though
        // m_prepared does not know it until the answers arrive.
        QByteArray name = m_prepared.value(text, namedNow.value(text));
        if (name.isEmpty()) {
            // m_prepared does not grow during this loop, so the new names are counted in as well:
            // with four prepared, two new texts become sorvik_5 and sorvik_6.
            name = "sorvik_" + QByteArray::number(m_prepared.size() + namedNow.size() + 1);
            if (!PQsendPrepare(m_conn, name.constData(), utf8.constData(), int(values.size()), nullptr))
                failConnection(unsent);
            namedNow.insert(text, name);
            sent.append(Sent { text, name });
        }
        if (!PQsendQueryPrepared(
                m_conn, name.constData(), int(pointers.size()), pointers.data(), nullptr, nullptr, 0))
            failConnection(unsent);
        if (i == main)
            keptIndex = sent.size();
        sent.append(Sent {});
    }
    // The sync ends the flight and is where the server resumes after an error. Without a BEGIN,
    // the statements before it form one implicit transaction.
    if (!PQpipelineSync(m_conn))
        failConnection(unsent);
    co_return co_await collectPipeline(std::move(sent), keptIndex);
}

// Every answer of a pipeline up to its sync: the first failure wins (the
// server skips what followed it), else the result of the statement at
// keptIndex.
QCoro::Task<PgResult> PgConnection::collectPipeline(QList<Sent> sent, qsizetype keptIndex)
{
    ++m_roundTrips;
    const QDeadlineTimer deadline = flightDeadline();
    co_await flushOut(deadline);
    const QString lost = QStringLiteral("Lost the connection to the database server at");
    qsizetype index = 0;
    PGresult *kept = nullptr;
    std::optional<BackendError> failure;
    bool synced = false;
    while (!synced) {
        if (!PQconsumeInput(m_conn)) {
            if (kept)
                PQclear(kept);
            failConnection(lost);
        }
        while (!synced && !PQisBusy(m_conn)) {
            PGresult *result = PQgetResult(m_conn);
            if (!result) {
                // Each query's results end with a null, so this steps through sent in the order of
                // sending. The sync has no null after it, and the loop stops there.
                ++index; // the end of one query's results
                continue;
            }
            const ExecStatusType status = PQresultStatus(result);
            if (status == PGRES_PIPELINE_SYNC) {
                synced = true;
                PQclear(result);
                break;
            }
            if (status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE) {
                if (!failure)
                    failure = serverError(result, connectionMessage(m_conn));
            } else if (status != PGRES_PIPELINE_ABORTED && index < sent.size()
                && !sent.at(index).preparedSql.isEmpty()) {
                // Recorded only once the server has accepted the prepare; one skipped after an
                // error leaves no name behind. The entry stays valid if a later statement fails,
                // since a rollback does not remove prepared statements.
                m_prepared.insert(sent.at(index).preparedSql, sent.at(index).name);
            }
            // A failure after the main statement, in one of the after texts, still discards the
            // kept result below and is thrown instead.
            if (index == keptIndex && !failure) {
                if (kept)
                    PQclear(kept);
                kept = result;
            } else {
                PQclear(result);
            }
        }
        drainNotifications();
        if (!synced) {
            try {
                co_await waitReply(false, deadline);
            } catch (...) {
                if (kept)
                    PQclear(kept);
                throw;
            }
        }
    }
    // Possible only when all results up to the sync have been read; exec() needs the connection
    // out of this mode for its PQsendQuery.
    PQexitPipelineMode(m_conn);
    if (PQstatus(m_conn) == CONNECTION_BAD) {
        if (kept)
            PQclear(kept);
        failConnection(lost);
    }
    if (failure) {
        if (kept)
            PQclear(kept);
        throw *failure;
    }
    co_return PgResult(kept);
}

} // namespace sorvik::backend::postgres
