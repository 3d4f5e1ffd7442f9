#include "pin_test_backend.h"

#include "backend/backend_client.h"
#include "backend/embedded/embedded_backend.h"
#include "backend/embedded_auth/embedded_auth.h"
#include "backend/embedded_auth/memory_session_store.h"

#include <QCoro/QCoroTask>

using namespace sorvik::backend;

namespace {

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
    const AuthSession session = co_await auth.signInWithPassword(email, kPassword);
    co_return session.user.id;
}

} // namespace

void installTestBackend(const QString &dir)
{
    auto client = std::make_shared<embedded::EmbeddedBackend>(dir);
    EmbeddedAuthOptions options;
    options.dataDir = dir;
    options.hashCost = auth_crypto::PasswordHashCost::minimum();
    client->setAuth(std::make_unique<EmbeddedAuth>(options, std::make_shared<MemorySessionStore>()));
    setBackend(client);
}

QString signInAccount(const QString &email)
{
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
