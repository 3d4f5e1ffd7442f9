#pragma once

#include "backend/backend_client.h"
#include "backend/schema.h"
#include "backend/staff_pins.h"

#include <QString>

#include <memory>

namespace sorvik::backend {
class AccountStore;
}

namespace sorvik::backend::postgres {

struct PgCore;

// The backend of a shop whose machines share one PostgreSQL server, reached
// with libpq. Answers exactly as the embedded backend does; every call
// waits on the network without blocking the thread that made it.
class PostgresBackend : public BackendClient
{
public:
    // Connects to `conninfo` (a libpq URI; the password from libpq's own
    // sources) and applies the schema steps the database has not seen.
    // Throws BackendError naming the server when it cannot be reached.
    static QCoro::Task<std::shared_ptr<PostgresBackend>> connect(
        QString conninfo, QList<SchemaStep> steps = schemaSteps());
    ~PostgresBackend() override;

    Query from(const QString &table) override;
    // The account service handed over with setAuth(); throws BackendError when none was.
    AuthClient &auth() override;
    void setAuth(std::unique_ptr<AuthClient> auth);
    // The accounts on this server, on a connection of their own, for the
    // account service (EmbeddedAuth) every machine of the shop shares.
    std::unique_ptr<AccountStore> accountStore() const;
    StorageClient &storage() override;
    // Checked and stored by the server's functions: no session reads a PIN hash.
    StaffPins *staffPins() override;

    std::shared_ptr<Channel> channel(const QString &name) override;
    void removeChannel(const std::shared_ptr<Channel> &channel) override;

    // Every wait of the transaction ends within one reply deadline
    // (SORVIK_PG_REPLY_TIMEOUT_MS) from its start, its COMMIT a third of it
    // sooner, so that a save can still look up what became of a COMMIT left
    // unanswered within the same deadline (beginWithin()).
    QCoro::Task<std::unique_ptr<Transaction>> begin() override;
    QCoro::Task<std::unique_ptr<Transaction>> beginWithin(QDeadlineTimer deadline) override;

    // The server process of the connection (tests cut it to see a save fail whole).
    int serverProcessId() const;
    // How many times the writing connection waited for the server's answer
    // (tests and benchmarks count a save's round trips with it).
    quint64 roundTrips() const;
    // How many statements the writing connection sent (the same tests).
    quint64 statementsSent() const;

private:
    explicit PostgresBackend(std::shared_ptr<PgCore> core);

    std::shared_ptr<PgCore> m_core;
    std::unique_ptr<AuthClient> m_auth;
    std::unique_ptr<StaffPins> m_pins;
};

} // namespace sorvik::backend::postgres
