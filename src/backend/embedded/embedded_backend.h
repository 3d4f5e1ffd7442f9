#pragma once

#include "backend/backend_client.h"
#include "backend/embedded/schema_migrator.h"
#include "backend/schema.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>

namespace sorvik::backend::embedded {

class EmbeddedStorage;
struct EmbeddedCore;

// The backend of a single installation: one SQLite file in the data folder,
// answering like the hosted service where screens depend on it. SQLite runs
// on threads of its own; every call completes from the event loop, on the
// thread that made the backend.
class EmbeddedBackend : public BackendClient
{
public:
    // Opens (or creates) <dataDir>/sorvik.db and applies the schema steps it
    // has not seen. Throws BackendError when the database cannot be opened.
    explicit EmbeddedBackend(const QString &dataDir, const QList<SchemaStep> &steps = schemaSteps());
    // The same after upgradeEmbeddedDatabase checked the file just now (the
    // program's instance lock keeps it as it was): the fast checks are not
    // run again.
    EmbeddedBackend(const QString &dataDir, const QList<SchemaStep> &steps, bool checkedJustNow);
    ~EmbeddedBackend() override;

    Query from(const QString &table) override;
    // The account service handed over with setAuth(); throws BackendError when none was.
    AuthClient &auth() override;
    void setAuth(std::unique_ptr<AuthClient> auth);
    StorageClient &storage() override;
    EmbeddedStorage &embeddedStorage();

    std::shared_ptr<Channel> channel(const QString &name) override;
    void removeChannel(const std::shared_ptr<Channel> &channel) override;

    QCoro::Task<std::unique_ptr<Transaction>> begin() override;

    QString dataDir() const;
    QString databasePath() const;
    // The whole-file check of a database that was there already (quick and
    // integrity checks, see fullDatabaseProblems), run in the background
    // after the fast checks of opening: what it found, empty when all is
    // well. Reads and writes never wait for it; once it has found damage
    // every write is refused ("database_unusable").
    QFuture<QString> wholeFileCheck() const;
    // Every statement run from now on, values written in; none stops it.
    // Called on the connections' threads, one call at a time. For benchmarks
    // comparing with bare SQLite.
    void traceStatements(std::function<void(const QString &sql)> observer);
    // Whether any connection has a job queued or running: tests wait for
    // the reads a closed screen started before they take the folder away.
    bool workInFlight() const;

private:
    std::shared_ptr<EmbeddedCore> m_core;
    std::unique_ptr<AuthClient> m_auth;
};

// Brings an existing database up to the latest schema step before the
// backend is made, on the calling thread (any thread: it uses a connection
// of its own), telling `progress` before each step. A missing or current
// file is left for the backend. Throws BackendError as the backend's
// constructor does; the backend made afterwards finds nothing left to apply.
// True when a file was there and passed the fast checks of opening.
bool upgradeEmbeddedDatabase(
    const QString &dataDir, const SchemaProgress &progress, const QList<SchemaStep> &steps = schemaSteps());

// What start-up calls; `checkedJustNow` when upgradeEmbeddedDatabase said
// the file passed.
std::shared_ptr<EmbeddedBackend> openEmbeddedBackend(const QString &dataDir, bool checkedJustNow = false);

} // namespace sorvik::backend::embedded
