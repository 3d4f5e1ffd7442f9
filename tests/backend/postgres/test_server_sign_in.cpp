// Passwords checked by the shop's server: the machines connect as a role of
// `sorvik_machines`, the tables belong to the role that ran the upgrade, and
// no machine's session reads a password hash, signed in or not.
#include "backend/backend_error.h"
#include "backend/embedded_auth/account_store.h"
#include "backend/embedded_auth/auth_crypto.h"
#include "backend/postgres/pg_account_store.h"
#include "backend/postgres/pg_connection.h"
#include "backend/postgres/postgres_backend.h"
#include "support/await.h"
#include "support/postgres_cluster.h"
#include "support/shop_server.h"
#include "support/test_support.h"

#include <QRegularExpression>
#include <QTest>
#include <QUuid>

using namespace sorvik;
using namespace sorvik::backend;
using sorvik::test::await;
using sorvik::test::failureCode;
using sorvik::test::failureOf;
using sorvik::test::PostgresCluster;

namespace {

const QString kSignInPassword = QStringLiteral("secret-pass-1");

// A counter of the shop, connected as the machines' role.
using SignInMachine = test::ShopMachine;

// One statement on a connection of its own; the result's first value.
QString firstValue(const QString &uri, const QString &sql)
{
    postgres::PgConnection connection(uri);
    await(connection.open());
    const postgres::PgResult result = await(connection.exec(sql));
    return result.rows() > 0 ? result.text(0, 0) : QString();
}

// The attempts the server counts against the account of `email`.
QString attemptRows(const QString &uri, const QString &email)
{
    return firstValue(uri,
        QStringLiteral("SELECT count(*) FROM sorvik_sign_in_attempts a JOIN auth_users u ON u.id = a.subject "
                       "WHERE u.email_key = '%1'")
            .arg(email)); // the test's own addresses
}

// The seconds a locked sign-in names in its message.
int lockSeconds(const BackendError &error)
{
    static const QRegularExpression seconds(QStringLiteral("in (\\d+) seconds"));
    return seconds.match(error.message()).captured(1).toInt();
}

} // namespace

class TestServerSignIn : public QObject
{
    Q_OBJECT

    test::ShopServer shop;

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        QVERIFY2(shop.open(QStringLiteral("signin"), &why), qPrintable(why));
    }

    void signUpSignInAndWrongPasswords()
    {
        SignInMachine counter(shop.machineUri), office(shop.machineUri);
        const auto made = await(counter.auth().signUp(QStringLiteral("Owner@Shop.example"), kSignInPassword));
        QVERIFY(made);
        const AuthSession there
            = await(office.auth().signInWithPassword(QStringLiteral(" owner@shop.example"), kSignInPassword));
        QCOMPARE(there.user.id, made->user.id);
        QCOMPARE(there.user.email, QStringLiteral("Owner@Shop.example"));
        QCOMPARE(failureCode(office.auth().signUp(QStringLiteral("owner@shop.example"), kSignInPassword)),
            QStringLiteral("user_already_exists"));
        QCOMPARE(failureCode(office.auth().signInWithPassword(
                     QStringLiteral("owner@shop.example"), QStringLiteral("wrong-pass-1"))),
            QStringLiteral("invalid_credentials"));
        QCOMPARE(failureCode(office.auth().signInWithPassword(
                     QStringLiteral("nobody@shop.example"), kSignInPassword)),
            QStringLiteral("invalid_credentials"));
        // A failed attempt leaves the machine's session as it was.
        QCOMPARE(office.auth().currentSession()->accessToken, there.accessToken);

        // The hash is pgcrypto's bcrypt, made on the server.
        QCOMPARE(firstValue(shop.keeperUri,
                     QStringLiteral("SELECT left(password_hash, 4) FROM auth_users WHERE email_key = "
                                    "'owner@shop.example'")),
            QStringLiteral("$2a$"));

        // A password change goes through the server too: the current one is refused.
        QCOMPARE(failureCode(office.auth().updateUser(std::nullopt, kSignInPassword)),
            QStringLiteral("same_password"));
        await(office.auth().updateUser(std::nullopt, QStringLiteral("changed-pass-2")));
        QCOMPARE(failureCode(counter.auth().signInWithPassword(
                     QStringLiteral("owner@shop.example"), kSignInPassword)),
            QStringLiteral("invalid_credentials"));
        await(counter.auth().signInWithPassword(
            QStringLiteral("owner@shop.example"), QStringLiteral("changed-pass-2")));
        await(counter.auth().confirmPassword(QStringLiteral("changed-pass-2")));
        QCOMPARE(failureCode(counter.auth().confirmPassword(kSignInPassword)),
            QStringLiteral("invalid_credentials"));
    }

    // Five wrong passwords in a row lock the account for 30 s on every
    // machine, the right password included; the next lock lasts twice as long.
    void fiveWrongPasswordsLockTheAccount()
    {
        SignInMachine counter(shop.machineUri), office(shop.machineUri);
        const QString email = QStringLiteral("locked@shop.example");
        await(counter.auth().signUp(email, kSignInPassword));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(failureCode(counter.auth().signInWithPassword(email, QStringLiteral("guess-%1").arg(i))),
                QStringLiteral("invalid_credentials"));
        const auto locked = failureOf(office.auth().signInWithPassword(email, kSignInPassword));
        QVERIFY(locked);
        QCOMPARE(locked->code(), QStringLiteral("over_request_rate_limit"));
        QVERIFY2(lockSeconds(*locked) > 25 && lockSeconds(*locked) <= 30, qPrintable(locked->message()));

        // The lock runs out (moved on here, as the clock would).
        shop.cluster->execute(QStringLiteral("signin"),
            QStringLiteral("UPDATE sorvik_sign_in_attempts SET locked_until = now() - interval '1 second'"));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(failureCode(counter.auth().signInWithPassword(email, QStringLiteral("again-%1").arg(i))),
                QStringLiteral("invalid_credentials"));
        const auto longer = failureOf(office.auth().signInWithPassword(email, kSignInPassword));
        QVERIFY(longer);
        QVERIFY2(lockSeconds(*longer) > 55 && lockSeconds(*longer) <= 60, qPrintable(longer->message()));

        // A right password after the lock starts the count afresh.
        shop.cluster->execute(QStringLiteral("signin"),
            QStringLiteral("UPDATE sorvik_sign_in_attempts SET locked_until = now() - interval '1 second'"));
        QCOMPARE(attemptRows(shop.keeperUri, email), QStringLiteral("1"));
        await(office.auth().signInWithPassword(email, kSignInPassword));
        QCOMPARE(attemptRows(shop.keeperUri, email), QStringLiteral("0"));
    }

    // A hash made by an older program (Argon2id, checked by the program)
    // becomes pgcrypto's at the account's next right sign-in, not before.
    void aLegacyHashMovesOverAtTheNextSignIn()
    {
        postgres::PgAccountStore keeper(shop.keeperUri);
        const QString email = QStringLiteral("legacy@shop.example");
        const StoredUser legacy { QUuid::createUuid().toString(QUuid::WithoutBraces), email,
            auth_crypto::hashPassword(kSignInPassword, auth_crypto::PasswordHashCost::minimum()) };
        QVERIFY(await(keeper.insertUser(legacy, QDateTime::currentDateTimeUtc())));
        const QString readPrefix = QStringLiteral(
            "SELECT left(password_hash, 4) FROM auth_users WHERE email_key = 'legacy@shop.example'");
        QCOMPARE(firstValue(shop.keeperUri, readPrefix), QStringLiteral("$arg"));

        SignInMachine counter(shop.machineUri);
        QCOMPARE(failureCode(counter.auth().signInWithPassword(email, QStringLiteral("wrong-pass-1"))),
            QStringLiteral("invalid_credentials"));
        QCOMPARE(firstValue(shop.keeperUri, readPrefix), QStringLiteral("$arg"));

        const AuthSession session = await(counter.auth().signInWithPassword(email, kSignInPassword));
        QCOMPARE(session.user.id, legacy.id);
        QCOMPARE(firstValue(shop.keeperUri, readPrefix), QStringLiteral("$2a$"));
        QCOMPARE(attemptRows(shop.keeperUri, email), QStringLiteral("0"));

        // Moved over: signed in the server's way from now on, and a stale
        // legacy hash no longer replaces it.
        SignInMachine office(shop.machineUri);
        await(office.auth().signInWithPassword(email, kSignInPassword));
        const auto stale = await(keeper.moveLegacyPassword(email, legacy.passwordHash,
            QStringLiteral("planted-pass"), std::nullopt, QDateTime::currentDateTimeUtc()));
        QVERIFY(!stale);
        await(office.auth().signInWithPassword(email, kSignInPassword));
    }

    // No session of the machines' role reads an account, a hash or the
    // attempt counts, with or without a signed-in token, nor calls the
    // functions that keep them.
    void noMachineSessionReadsAHash()
    {
        SignInMachine owner(shop.machineUri);
        const auto made = await(owner.auth().signUp(QStringLiteral("reader@shop.example"), kSignInPassword));
        QVERIFY(made);
        for (const QString &token : { QString(), made->accessToken }) {
            postgres::PgConnection session(shop.machineUri);
            await(session.open());
            session.setSessionToken(token);
            for (const QString &sql : { QStringLiteral("SELECT password_hash FROM auth_users"),
                     QStringLiteral("SELECT * FROM auth_users"),
                     QStringLiteral("SELECT * FROM sorvik_sign_in_attempts"),
                     QStringLiteral("UPDATE auth_users SET password_hash = 'x'"),
                     QStringLiteral("INSERT INTO auth_users VALUES ('i', 'e', 'k', 'h', 'c', 'u')"),
                     QStringLiteral("SELECT sorvik_attempt_passed('password', 'anyone')"),
                     QStringLiteral("SELECT id, email FROM auth_users"),
                     QStringLiteral("UPDATE auth_users SET email = 'x@shop.example'"),
                     QStringLiteral("SELECT * FROM sorvik_company_access") })
                QCOMPARE(failureCode(session.exec(sql)), QStringLiteral("42501"));
            // A temporary table of the session's own never stands in for
            // the accounts' in the functions the boundary calls.
            await(session.exec(QStringLiteral(
                "CREATE TEMP TABLE IF NOT EXISTS auth_sessions (user_id text, access_token_sha256 text)")));
            await(session.exec(QStringLiteral(
                "INSERT INTO auth_sessions VALUES ('%1', encode(sha256('forged'::bytea), 'hex')); "
                "SELECT set_config('sorvik.session', 'forged', false)")
                                   .arg(made->user.id))); // an id the server made
            const postgres::PgResult forged
                = await(session.exec(QStringLiteral("SELECT sorvik_session_user() IS NULL")));
            QCOMPARE(forged.text(0, 0), QStringLiteral("t"));
        }
        // The program reads its account with its session instead.
        QCOMPARE(await(owner.auth().refreshSession()).user.email, QStringLiteral("reader@shop.example"));
    }
};

QTEST_GUILESS_MAIN(TestServerSignIn)
#include "test_server_sign_in.moc"
