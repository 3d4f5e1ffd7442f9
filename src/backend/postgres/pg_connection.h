#pragma once

#include "backend/postgres/pg_result.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <coroutine>
#include <functional>
#include <optional>

class QSocketNotifier;

namespace sorvik::backend::postgres {

// Values bound to a statement, in text form; nullopt is SQL null.
using PgParams = QList<std::optional<QByteArray>>;

// One libpq connection driven without blocking: every wait for the server
// is a suspended coroutine woken by a QSocketNotifier, so the thread that
// owns it (the UI thread) keeps running. Statements run one at a time in
// the order they were asked for. Notifications (LISTEN) that arrive with a
// reply or while idle go to onNotification.
class PgConnection : public QObject
{
public:
    // conninfo: a libpq connection URI or key=value string.
    explicit PgConnection(QString conninfo, QObject *parent = nullptr);
    ~PgConnection() override;

    // Connects when not connected; a server that does not answer within
    // the connect timeout gives a BackendError naming the host (08001).
    QCoro::Task<void> open();
    bool isOpen() const;
    // Grows each time a new session starts: a transaction notices that
    // the session it began on is gone.
    quint64 session() const { return m_session; }

    // One statement with bound values, prepared once per text and session.
    // `after`: statements without values sent in the same flight behind it
    // (their failure is thrown too); the result is this statement's.
    QCoro::Task<PgResult> run(QString sql, PgParams params, QStringList after = {});
    // Statements without values (BEGIN, COMMIT, DDL), several allowed.
    QCoro::Task<PgResult> exec(QString sql);

    // A statement whose answer nobody waits for: it goes to the server in
    // one flight with the next run() (pipeline mode), and a failure of it
    // is thrown there. Inside a transaction that is where the transaction
    // ends, so a save pays one round trip for all its writes.
    void defer(QString sql, PgParams params = {});
    // The same for a write made while earlier calls still wait for the
    // connection: it takes its place behind them, so it reaches the server
    // after them, in the order the calls were made (a write that went
    // first would take its row locks ahead of their reads). `after` go
    // right behind it. A session lost meanwhile took the write's
    // transaction with it: nothing of it goes out on a new one.
    QCoro::Task<void> deferInTurn(QString sql, PgParams params, QStringList after = {});
    // The signed-in session's token (empty: none), given to the server with
    // this connection's next statement and again on every new session; the
    // server admits only that session's companies' rows.
    void setSessionToken(const QString &token);
    // The server dropped the setting with a rolled-back transaction: give
    // it again with the next statement.
    void resendSessionToken() { m_tokenSession = 0; }
    // Forgets deferred statements that were never sent (a rollback).
    void dropDeferred() { m_deferred.clear(); }
    // How many times this connection waited for the server's answer since
    // it was made: the round trips its callers paid.
    quint64 roundTrips() const { return m_roundTrips; }
    // How many statements it sent (a text of several sent at once counts
    // once; prepares are not counted).
    quint64 statementsSent() const { return m_statements; }

    // Every value a LISTEN brought: channel name and payload.
    std::function<void(const QString &channel, const QString &payload)> onNotification;
    // Statements run at the start of every session (LISTEN ...); when set,
    // a dropped connection is opened again on its own.
    QString sessionSetup;
    // A session after the first is ready: what happened while the link
    // was down (notifications above all) never reached this one.
    std::function<void()> onReconnected;

    int backendPid() const;
    // The server's address without any password, for messages and logs.
    QString describeServer() const;
    // Connect timeout in seconds (libpq's connect_timeout unless the URI sets one).
    static constexpr int kConnectTimeoutSeconds = 10;
    // How long one answer may take before the connection is given up
    // (PgWaitLimits::replyTimeoutMs); below 0 waits as long as it takes
    // (the schema steps, which may run long on a large history).
    int replyTimeoutMs = -1;
    // Until cleared, every wait of this connection (a new session's
    // included) ends at `deadline` instead of replyTimeoutMs after each
    // flight: one deadline for a whole transaction.
    void setDeadline(std::optional<QDeadlineTimer> deadline) { m_deadline = deadline; }

private:
    struct Wake;
    QCoro::Task<void> connectNow();
    QCoro::Task<PgResult> collect();
    struct Sent;
    QCoro::Task<PgResult> runPipeline(QString sql, PgParams params, QStringList after = {});
    QCoro::Task<PgResult> collectPipeline(QList<Sent> sent, qsizetype keptIndex);
    QCoro::Task<void> flushOut(const QDeadlineTimer &deadline);
    QCoro::Task<void> waitSocket(bool forWrite, int timeoutMs = -1);
    // A wait for the server within the reply deadline that began with the
    // flight; past it the connection is closed and a BackendError thrown.
    QCoro::Task<void> waitReply(bool forWrite, const QDeadlineTimer &deadline);
    // When the answers to a flight sent now must have come.
    QDeadlineTimer flightDeadline() const;
    QCoro::Task<void> acquire();
    void release();
    void closeBroken();
    void queueSessionToken();
    void watchIdle();
    void drainNotifications();
    void resetNotifiers();
    [[noreturn]] void failConnection(const QString &what);

    QString m_conninfo;
    PGconn *m_conn = nullptr;
    QSocketNotifier *m_read = nullptr;
    QSocketNotifier *m_write = nullptr;
    quint64 m_session = 0;
    QHash<QString, QByteArray> m_prepared; // sql -> statement name
    bool m_busy = false;
    QList<std::coroutine_handle<>> m_waiters;
    std::coroutine_handle<> m_socketWaiter;
    // Numbers each wait for the socket, so that a timer matches its own
    // wait only: a later wait may get the same coroutine handle back.
    quint64 m_waitSerial = 0;
    QList<QPair<QString, PgParams>> m_deferred;
    std::optional<QByteArray> m_sessionToken; // none before the backend was told of a session
    quint64 m_tokenSession = 0; // the session the server holds the token for
    std::optional<QDeadlineTimer> m_deadline;
    quint64 m_roundTrips = 0;
    quint64 m_statements = 0;
};

} // namespace sorvik::backend::postgres
