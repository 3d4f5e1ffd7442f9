#pragma once

#include "backend/auth_client.h"
#include "backend/postgres/postgres_backend.h"

#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace sorvik::test {

class PostgresCluster;

// The shop's server as the tests set it up: "keeper", the role that owns
// the database and runs the upgrades, the machines' group role
// `sorvik_machines` and "counter", one machine's login role in it.
void createShopRoles(PostgresCluster &cluster);
// `database` of the cluster reached as `role`.
QString roleUri(const PostgresCluster &cluster, const QString &database, const QString &role);

// A database of the shop's server, owned by "keeper" and upgraded once by
// it, with the addresses the two roles reach it by.
struct ShopServer
{
    PostgresCluster *cluster = nullptr;
    QString keeperUri; // the role that owns the tables and runs the upgrades
    QString machineUri; // a counter's role, a member of sorvik_machines

    // False, with `why`, when the test program has no cluster.
    bool open(const QString &database, QString *why);
};

// A machine of the shop: its backend on `uri`, and an account service on
// the server's accounts with a quick hash, a data folder of its own (its
// outbox) and a session kept in memory.
struct ShopMachine
{
    QTemporaryDir dir;
    std::shared_ptr<backend::postgres::PostgresBackend> backend;
    QString userId; // the account signed up
    QString companyId; // its company
    QString partyId; // the company's customer

    explicit ShopMachine(const QString &uri);
    backend::AuthClient &auth() { return backend->auth(); }

    // Signs up (and in) an account with the tests' password.
    void signUp(const QString &email);
    // A company of the signed-in account with one customer (balance 100).
    void openCompanyWithCustomer(const QString &name);
    // The link of the newest mail in this machine's outbox; every mail read
    // is taken out, so the next call finds only those written since.
    QUrl takeMailedLink();
};

// The newest reset link waiting for the account of `email`, as the server's
// administrator reads it (connected as `adminUri`, the role that owns the
// database); empty when none waits.
QUrl waitingResetLink(const QString &adminUri, const QString &email);

inline const QString kShopPassword = QStringLiteral("secret-pass-1");

} // namespace sorvik::test
