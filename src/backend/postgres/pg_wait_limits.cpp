/*
 * Reads a session's time limits from the environment and writes them as SET statements. Only three
 * of the five limits go into the SQL; the TCP and reply limits stay as fields.
 */
#include "backend/postgres/pg_wait_limits.h"

#include <QByteArray>

namespace sorvik::backend::postgres {

namespace {

int readMs(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    // An unset variable or text such as "5s" leaves ok false and keeps the fallback. Zero is
    // refused because PostgreSQL takes it as no limit.
    return ok && value > 0 ? value : fallback;
}

} // namespace

PgWaitLimits PgWaitLimits::fromEnvironment()
{
    PgWaitLimits limits;
    limits.lockTimeoutMs = readMs("SORVIK_PG_LOCK_TIMEOUT_MS", limits.lockTimeoutMs);
    limits.statementTimeoutMs = readMs("SORVIK_PG_STATEMENT_TIMEOUT_MS", limits.statementTimeoutMs);
    limits.idleInTransactionMs = readMs("SORVIK_PG_IDLE_TRANSACTION_TIMEOUT_MS", limits.idleInTransactionMs);
    limits.tcpUserTimeoutMs = readMs("SORVIK_PG_TCP_USER_TIMEOUT_MS", limits.tcpUserTimeoutMs);
    limits.replyTimeoutMs = readMs("SORVIK_PG_REPLY_TIMEOUT_MS", limits.replyTimeoutMs);
    return limits;
}

QString PgWaitLimits::sessionSql() const
{
    return QStringLiteral("SET lock_timeout = %1; SET statement_timeout = %2; "
                          "SET idle_in_transaction_session_timeout = %3;")
        .arg(lockTimeoutMs)
        .arg(statementTimeoutMs)
        .arg(idleInTransactionMs);
}

QString PgWaitLimits::liftedSql()
{
    // Zero switches each timeout off; the idle-in-transaction limit is left as it was.
    return QStringLiteral("SET lock_timeout = 0; SET statement_timeout = 0;");
}

} // namespace sorvik::backend::postgres
