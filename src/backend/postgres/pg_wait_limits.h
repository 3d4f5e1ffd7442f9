#pragma once

#include <QString>

namespace sorvik::backend::postgres {

// How long the server lets one session wait, so that a counter that froze
// mid-save, a paused server or a dropped cable never holds a save (or
// another counter's rows) for long. Read at run time from the environment
// (defaults and names in src/backend/README.md); a value that is no whole
// number above 0 keeps the default.
struct PgWaitLimits
{
    int lockTimeoutMs = 5000; // SORVIK_PG_LOCK_TIMEOUT_MS: a row or table lock held elsewhere
    int statementTimeoutMs = 30000; // SORVIK_PG_STATEMENT_TIMEOUT_MS: any one statement
    int idleInTransactionMs = 60000; // SORVIK_PG_IDLE_TRANSACTION_TIMEOUT_MS: a transaction left open
    int tcpUserTimeoutMs = 30000; // SORVIK_PG_TCP_USER_TIMEOUT_MS: data the peer never acknowledges
    // SORVIK_PG_REPLY_TIMEOUT_MS: the client's own wait for any answer, for
    // a server that cannot time itself out (frozen, or its link gone
    // quiet); a little longer than a statement may run.
    int replyTimeoutMs = 35000;

    static PgWaitLimits fromEnvironment();

    // The SET statements that give a session these limits (our own integers).
    QString sessionSql() const;
    // The same limits lifted, for the schema steps, which may wait for
    // another machine's steps and run long on a large history.
    static QString liftedSql();
};

} // namespace sorvik::backend::postgres
