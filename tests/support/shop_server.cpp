/*
 * Builds a shop server and its machines on the shared test cluster. ShopServer::open() creates the
 * roles and the database and connects once as keeper; each ShopMachine then connects by URI with
 * its own folder and session but accounts kept on the server. On a machine signUp() comes first,
 * since openCompanyWithCustomer() uses the user id it stores.
 */
#include "support/shop_server.h"

#include "backend/embedded_auth/account_store.h"
#include "backend/embedded_auth/auth_crypto.h"
#include "backend/embedded_auth/embedded_auth.h"
#include "backend/embedded_auth/memory_session_store.h"
#include "backend/postgres/pg_connection.h"
#include "support/await.h"
#include "support/postgres_cluster.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace sorvik::test {

// Roles belong to the whole cluster, not to one database, and creating one that exists ends the
// program. Call this, and so ShopServer::open(), once per cluster.
void createShopRoles(PostgresCluster &cluster)
{
    const QString postgres = QStringLiteral("postgres");
    cluster.execute(postgres, QStringLiteral("CREATE ROLE keeper LOGIN"));
    cluster.execute(postgres, QStringLiteral("CREATE ROLE sorvik_machines NOLOGIN"));
    cluster.execute(postgres, QStringLiteral("CREATE ROLE counter LOGIN IN ROLE sorvik_machines"));
}

QString roleUri(const PostgresCluster &cluster, const QString &database, const QString &role)
{
    return cluster.uri(database).replace(QStringLiteral("user=postgres"), QStringLiteral("user=") + role);
}

bool ShopServer::open(const QString &database, QString *why)
{
    requireIsolatedHome();
    cluster = PostgresCluster::shared(why);
    if (!cluster)
        return false;
    createShopRoles(*cluster);
    // The name goes in unquoted, so PostgreSQL folds it to lower case while the URIs keep it as
    // given: use a plain lower-case name.
    cluster->execute(QStringLiteral("postgres"),
        QStringLiteral("CREATE DATABASE %1 OWNER keeper").arg(database)); // a name of the test's own
    keeperUri = roleUri(*cluster, database, QStringLiteral("keeper"));
    machineUri = roleUri(*cluster, database, QStringLiteral("counter"));
    // The upgrades need the role that owns the database, so this runs before a machine connects as
    // counter. The backend it returns is not kept.
    await(backend::postgres::PostgresBackend::connect(keeperUri));
    return true;
}

ShopMachine::ShopMachine(const QString &uri)
    : backend(await(backend::postgres::PostgresBackend::connect(uri)))
{
    backend::EmbeddedAuthOptions options;
    options.dataDir = dir.path();
    options.hashCost = backend::auth_crypto::PasswordHashCost::minimum();
    backend->setAuth(std::make_unique<backend::EmbeddedAuth>(
        options, std::make_shared<backend::MemorySessionStore>(), backend->accountStore()));
}

void ShopMachine::signUp(const QString &email)
{
    // QVERIFY returns from this method only: after a failure userId stays empty and the caller
    // goes on.
    const auto session = await(auth().signUp(email, kShopPassword));
    QVERIFY(session);
    userId = session->user.id;
}

void ShopMachine::openCompanyWithCustomer(const QString &name)
{
    backend::Record company { { "user_id", userId }, { "company_name", name } };
    companyId = await(backend->from("companies").insert(company).select("id").single())["id"].toString();
    backend::Record party { { "company_id", companyId }, { "party_name", name + " customer" },
        { "balance", 100 } };
    partyId = await(backend->from("parties").insert(party).select("id").single())["id"].toString();
}

QUrl ShopMachine::takeMailedLink()
{
    QDir outbox(*auth().resetLinkFolder());
    QUrl link;
    // Time order is newest first and Reversed turns it round, so the oldest mail is read first and
    // the last link assigned is the newest.
    for (const QString &name : outbox.entryList(QDir::Files, QDir::Time | QDir::Reversed)) {
        QFile mail(outbox.filePath(name));
        if (!mail.open(QIODevice::ReadOnly))
            continue;
        for (const QString &line : QString::fromUtf8(mail.readAll()).split(QLatin1Char('\n'))) {
            if (line.contains(QLatin1String("://")))
                link = QUrl(line.trimmed());
        }
        mail.remove();
    }
    return link;
}

QUrl waitingResetLink(const QString &adminUri, const QString &email)
{
    backend::postgres::PgConnection connection(adminUri);
    await(connection.open());
    const QString sql = QStringLiteral("SELECT link FROM sorvik_waiting_reset_links "
                                       "WHERE lower(email) = lower($1) ORDER BY asked_at DESC LIMIT 1");
    const backend::postgres::PgResult result = await(connection.run(sql, { email.toUtf8() }));
    // LIMIT 1 leaves no row or one. Strict parsing makes a malformed link an invalid QUrl instead
    // of quietly correcting it.
    return result.rows() == 1 ? QUrl(result.text(0, 0), QUrl::StrictMode) : QUrl();
}

} // namespace sorvik::test
