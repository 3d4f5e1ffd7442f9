/*
 * Gives tests accounts to sign in with and a way to make queries fail. Signing in and out acts on
 * the installed backend, so a client with an account service must be installed first.
 */
#include "support/test_accounts.h"

#include "backend/embedded_auth/embedded_auth.h"
#include "backend/embedded_auth/memory_session_store.h"
#include "support/await.h"
#include "support/failing_backend.h"

#include <QCoro/QCoroTask>

namespace sorvik::test {

using namespace sorvik::backend;

namespace {

const QString kPassword = QStringLiteral("correct horse battery");

// Signs up on first use, signs in afterwards.
QCoro::Task<QString> signIn(QString email)
{
    AuthClient &auth = backend::backend().auth();
    // A sign-up that gives no session or throws falls through to the password sign-in, whose own
    // error reaches the caller. That sign-in stands after the handler because co_await is not
    // allowed inside a catch block.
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

void makeQueriesFail(std::shared_ptr<BackendClient> client)
{
    setBackend(std::make_shared<FailingQueries>(std::move(client)));
}

void addTestAccounts(embedded::EmbeddedBackend &client, const QString &dir)
{
    EmbeddedAuthOptions options;
    options.dataDir = dir;
    options.hashCost = auth_crypto::PasswordHashCost::minimum();
    client.setAuth(std::make_unique<EmbeddedAuth>(options, std::make_shared<MemorySessionStore>()));
}

QString signInAccount(const QString &email)
{
    return await(signIn(email));
}

QString testAccountPassword()
{
    return kPassword;
}

void signOutAccount()
{
    await(backend::backend().auth().signOut());
}

} // namespace sorvik::test
