/*
 * Puts an embedded backend with its own accounts behind the global backend() and wraps its
 * coroutines in plain blocking calls. installTestBackend comes first: it keeps the client in
 * g_installed, which makeQueriesFail wraps and uninstallTestBackend releases. The account helpers
 * use whichever client is set, so they still work after makeQueriesFail, while createTestCompany
 * then throws.
 */
#include "pin_test_backend.h"

#include "backend/backend_client.h"
#include "backend/embedded/embedded_backend.h"
#include "backend/embedded_auth/embedded_auth.h"
#include "backend/embedded_auth/memory_session_store.h"

#include <QCoro/QCoroTask>

using namespace sorvik::backend;

namespace {

// One password for all accounts, so a later sign-in matches the earlier sign-up.
const QString kPassword = QStringLiteral("correct horse battery");

// Signs up on first use, signs in afterwards.
QCoro::Task<QString> signIn(QString email)
{
    AuthClient &auth = backend().auth();
    try {
        const auto session = co_await auth.signUp(email, kPassword);
        if (session)
            co_return session->user.id;
    } catch (const BackendError &) {
        // Already registered.
    }
    // Reached after a BackendError or a sign-up without a session. An error here is not caught and
    // goes to the caller.
    const AuthSession session = co_await auth.signInWithPassword(email, kPassword);
    co_return session.user.id;
}

class FailingExecutor : public QueryExecutor
{
public:
    QCoro::Task<Records> execute(QuerySpec) override
    {
        throw BackendError(QStringLiteral("Network unreachable"));
        // Never reached, but co_return makes this a coroutine, so the error surfaces when the task
        // is awaited and not at the call.
        co_return Records();
    }
};

// The installed backend's accounts, with queries that fail.
class FailingQueries : public BackendClient
{
public:
    explicit FailingQueries(std::shared_ptr<BackendClient> inner) : m_inner(std::move(inner)) {}
    Query from(const QString &table) override { return Query(std::make_shared<FailingExecutor>(), table); }
    AuthClient &auth() override { return m_inner->auth(); }
    StorageClient &storage() override { return m_inner->storage(); }
    std::shared_ptr<Channel> channel(const QString &name) override { return m_inner->channel(name); }
    void removeChannel(const std::shared_ptr<Channel> &channel) override { m_inner->removeChannel(channel); }
    QCoro::Task<std::unique_ptr<Transaction>> begin() override
    {
        throw BackendError(QStringLiteral("Network unreachable"));
        co_return std::unique_ptr<Transaction>();
    }

private:
    std::shared_ptr<BackendClient> m_inner;
};

// Stays the plain client even while a failing wrapper is set, so repeated calls of makeQueriesFail
// do not nest.
std::shared_ptr<BackendClient> g_installed;

} // namespace

void uninstallTestBackend()
{
    // The global lets go first, so backend() no longer leads to the client when this reference is
    // dropped.
    setBackend(nullptr);
    g_installed.reset();
}

void makeQueriesFail()
{
    setBackend(std::make_shared<FailingQueries>(g_installed));
}

void installTestBackend(const QString &dir)
{
    auto client = std::make_shared<embedded::EmbeddedBackend>(dir);
    EmbeddedAuthOptions options;
    options.dataDir = dir;
    options.hashCost = auth_crypto::PasswordHashCost::minimum();
    client->setAuth(std::make_unique<EmbeddedAuth>(options, std::make_shared<MemorySessionStore>()));
    g_installed = client;
    setBackend(client);
}

QString signInAccount(const QString &email)
{
    // waitFor spins an event loop until the task ends, so a QCoreApplication must exist.
    return QCoro::waitFor(signIn(email));
}

void signOutAccount()
{
    QCoro::waitFor(backend().auth().signOut());
}

QString createTestCompany(const QString &name, const QString &ownerId)
{
    const Record row{{"company_name", name}, {"name", name}, {"user_id", ownerId}};
    return QCoro::waitFor(backend().from("companies").insert(row).select("id").single()).value("id").toString();
}
