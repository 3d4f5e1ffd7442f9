// Changing the sign-in address of the embedded accounts: the current
// password is required, the address must be well formed and free, and the
// session in use stays signed in.
#include "../auth/auth_test_env.h"
#include "support/test_support.h"

#include <QtTest>

using namespace sorvik;
using namespace sorvik::test;

namespace {
const QString kOwner = QStringLiteral("owner@shop.test");
const QString kTaken = QStringLiteral("taken@shop.test");
const QString kPassword = QStringLiteral("secret-123");
} // namespace

// Each test gets a fresh environment holding two accounts, with kOwner signed in, so it can call
// changeEmail straight away. The refusals run from a table; the other tests follow a change that
// succeeds.
class TestEmailChange : public QObject
{
    Q_OBJECT

    std::unique_ptr<AuthTestEnv> m_env;
    std::unique_ptr<backend::EmbeddedAuth> m_auth;

private slots:
    void initTestCase() { requireIsolatedHome(); }
    void init()
    {
        m_env = std::make_unique<AuthTestEnv>();
        m_auth = m_env->makeAuth();
        // The second account is made first and signed out, so that the later sign-up leaves kOwner
        // as the current user.
        await(m_auth->signUp(kTaken, kPassword));
        await(m_auth->signOut());
        await(m_auth->signUp(kOwner, kPassword));
    }
    void cleanup()
    {
        // Released in the reverse order of init(), so the auth object is gone before the
        // environment that made it.
        m_auth.reset();
        m_env.reset();
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << "new@shop.test"
                                        << "not-it"
                                        << "Current password is incorrect";
        QTest::newRow("empty password") << "new@shop.test"
                                        << ""
                                        << "Current password is incorrect";
        // The domain "shop" has no dot. The password is correct here, so the address alone causes
        // the refusal.
        QTest::newRow("malformed address")
            << "new@shop" << kPassword << "Unable to validate email address: invalid format";
        QTest::newRow("address in use")
            << kTaken << kPassword << "A user with this email address has already been registered";
        QTest::newRow("in use, other case")
            << "TAKEN@shop.test" << kPassword << "A user with this email address has already been registered";
    }
    void refusals()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, message);
        const std::optional<backend::BackendError> failure = failureOf(m_auth->changeEmail(email, password));
        // The optional is empty when the change succeeds, so this must hold before the message is
        // read.
        QVERIFY(failure);
        QCOMPARE(failure->message(), message);
        QCOMPARE(m_auth->currentUser()->email, kOwner);
    }

    void newAddressSignsInAndTheOldOneDoesNot()
    {
        const QString token = m_auth->currentSession()->accessToken;
        // The spaces around the address are trimmed before it is stored.
        const backend::AuthUser changed
            = await(m_auth->changeEmail(QStringLiteral(" new@shop.test "), kPassword));
        QCOMPARE(changed.email, QString("new@shop.test"));
        // Still signed in, on the same session.
        QCOMPARE(m_auth->currentUser()->email, QString("new@shop.test"));
        QCOMPARE(m_auth->currentSession()->accessToken, token);
        // The kept session must also be refreshable after the change, not merely still be held in
        // memory.
        await(m_auth->refreshSession());

        await(m_auth->signOut());
        QCOMPARE(failureOf(m_auth->signInWithPassword(kOwner, kPassword))->message(),
            QString("Invalid login credentials"));
        QCOMPARE(await(m_auth->signInWithPassword("new@shop.test", kPassword)).user.email,
            QString("new@shop.test"));
    }

    // The account's own address does not count as taken, and the new spelling is kept as typed.
    void sameAddressInOtherCaseIsAChange()
    {
        await(m_auth->changeEmail(QStringLiteral("Owner@Shop.test"), kPassword));
        QCOMPARE(m_auth->currentUser()->email, QString("Owner@Shop.test"));
    }
};

QTEST_GUILESS_MAIN(TestEmailChange)
#include "test_email_change.moc"
