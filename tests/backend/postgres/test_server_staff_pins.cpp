// Staff PINs checked by the shop's server: the machines connect as a role of
// `sorvik_machines`, the server hashes and checks each PIN under its own
// attempt limit, and no session of a machine reads a PIN hash or writes the
// sessions and reset links itself.
#include "backend/backend_error.h"
#include "backend/embedded_auth/reset_link.h"
#include "backend/postgres/pg_connection.h"
#include "backend/postgres/postgres_backend.h"
#include "core/pin/pin_hasher.h"
#include "core/staff/staff_pin_sign_in.h"
#include "core/staff/staff_writes.h"
#include "support/await.h"
#include "support/owner_session.h"
#include "support/postgres_cluster.h"
#include "support/shop_server.h"
#include "support/test_support.h"

#include <QTest>
#include <QUrl>

using namespace sorvik;
using namespace sorvik::backend;
using sorvik::test::await;
using sorvik::test::failureCode;
using sorvik::test::PostgresCluster;
using staff::PinSignIn;

namespace {

// A counter of the shop, connected as the machines' role, its owner signed
// in with a company of their own.
struct PinMachine : test::ShopMachine
{
    QString companyId;

    PinMachine(const QString &uri, const QString &email)
        : ShopMachine(uri)
    {
        const auto session = await(auth().signUp(email, QStringLiteral("secret-pass-1")));
        Record company { { "user_id", session->user.id }, { "company_name", email } };
        companyId = await(backend->from("companies").insert(company).select("id").single())["id"].toString();
    }

    // The machine the core's calls go to from now on.
    void atTheCounter() { setBackend(backend); }

    QString addStaff(const QString &name, const QString &pin)
    {
        atTheCounter();
        Record details { { "name", name }, { "role", "Cashier" } };
        return await(staff::saveStaffMember(test::ownerIn(companyId), std::nullopt, companyId, details, pin));
    }
};

PinSignIn::Outcome signIn(PinMachine &machine, const QString &staffId, const QString &pin)
{
    machine.atTheCounter();
    return await(staff::signInWithPin(machine.companyId, staffId, pin)).outcome;
}

} // namespace

class TestServerStaffPins : public QObject
{
    Q_OBJECT

    test::ShopServer server;

    // One statement as the server's superuser (past every policy); its first value.
    QString asSuperuser(const QString &sql)
    {
        postgres::PgConnection connection(server.cluster->uri(QStringLiteral("pins")));
        await(connection.open());
        const postgres::PgResult result = await(connection.exec(sql));
        return result.rows() > 0 ? result.text(0, 0) : QString();
    }

    QString storedPin(const QString &staffId)
    {
        return asSuperuser(QStringLiteral("SELECT pin FROM company_users WHERE id = '%1'").arg(staffId));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        QVERIFY2(server.open(QStringLiteral("pins"), &why), qPrintable(why));
    }

    void cleanup() { setBackend(nullptr); }

    void rightAndWrongPinsUnderTheServersLimit()
    {
        PinMachine shop(server.machineUri, QStringLiteral("pins@shop.example"));
        const QString asha = shop.addStaff(QStringLiteral("Asha"), QStringLiteral("4821"));
        const QString zoya = shop.addStaff(QStringLiteral("Zoya"), QStringLiteral("1111"));
        QVERIFY(staff::backendLimitsPinAttempts());
        QCOMPARE(storedPin(asha).left(4), QStringLiteral("$2a$"));

        QCOMPARE(signIn(shop, asha, QStringLiteral("4821")), PinSignIn::Outcome::Passed);
        QCOMPARE(signIn(shop, asha, QStringLiteral("1111")), PinSignIn::Outcome::Refused);
        QCOMPARE(signIn(shop, zoya, QStringLiteral("4821")), PinSignIn::Outcome::Refused);

        // Five wrong in a row lock the member on the server, for every machine.
        for (int attempt = 2; attempt <= 4; ++attempt)
            QCOMPARE(signIn(shop, asha, QStringLiteral("0000")), PinSignIn::Outcome::Refused);
        QCOMPARE(signIn(shop, asha, QStringLiteral("0000")), PinSignIn::Outcome::Locked);
        shop.atTheCounter();
        const PinSignIn locked = await(staff::signInWithPin(shop.companyId, asha, QStringLiteral("4821")));
        QCOMPARE(locked.outcome, PinSignIn::Outcome::Locked);
        QVERIFY2(locked.waitSeconds > 0 && locked.waitSeconds <= 30,
            qPrintable(QString::number(locked.waitSeconds)));
        // Another member is not locked with them.
        QCOMPARE(signIn(shop, zoya, QStringLiteral("1111")), PinSignIn::Outcome::Passed);

        // When the lock has run out the right PIN passes.
        asSuperuser(
            QStringLiteral("UPDATE sorvik_sign_in_attempts SET locked_until = now() - interval '1 second'"
                           " WHERE kind = 'pin' AND subject = '%1'")
                .arg(asha));
        QCOMPARE(signIn(shop, asha, QStringLiteral("4821")), PinSignIn::Outcome::Passed);

        // A new PIN through the staff owner replaces the old one.
        shop.atTheCounter();
        await(staff::storeStaffPin(
            test::ownerIn(shop.companyId), asha, shop.companyId, QStringLiteral("7777")));
        QCOMPARE(signIn(shop, asha, QStringLiteral("4821")), PinSignIn::Outcome::Refused);
        QCOMPARE(signIn(shop, asha, QStringLiteral("7777")), PinSignIn::Outcome::Passed);
        QVERIFY(test::failureOf(staff::storeStaffPin(
            test::ownerIn(shop.companyId), asha, shop.companyId, QStringLiteral("77a7"))));
    }

    // Another company's session, or none, cannot check or set a member's PIN.
    void onlyTheCompanysSessionsCheckItsPins()
    {
        PinMachine shop(server.machineUri, QStringLiteral("own@shop.example"));
        PinMachine other(server.machineUri, QStringLiteral("other@shop.example"));
        const QString asha = shop.addStaff(QStringLiteral("Asha"), QStringLiteral("4821"));
        StaffPins *pins = other.backend->staffPins();
        QCOMPARE(await(pins->check(shop.companyId, asha, QStringLiteral("4821"))).outcome,
            StaffPinAnswer::Outcome::Refused);
        QVERIFY(!await(pins->setPin(shop.companyId, asha, QStringLiteral("0000"))));
        await(other.backend->auth().signOut());
        QCOMPARE(await(pins->check(shop.companyId, asha, QStringLiteral("4821"))).outcome,
            StaffPinAnswer::Outcome::Refused);
        QCOMPARE(signIn(shop, asha, QStringLiteral("4821")), PinSignIn::Outcome::Passed);
        // Those refusals were no guesses at the member.
        QCOMPARE(
            asSuperuser(QStringLiteral("SELECT count(*) FROM sorvik_sign_in_attempts WHERE subject = '%1'")
                            .arg(asha)),
            QStringLiteral("0"));
    }

    void pinsMadeBeforeMoveOverAtTheirNextSignIn()
    {
        PinMachine shop(server.machineUri, QStringLiteral("legacy@shop.example"));
        const QString hashed = pin::hashPin(QStringLiteral("1357"), 1000);
        QString ids[2];
        int index = 0;
        for (const QString &stored : { hashed, QStringLiteral("2468") }) {
            ids[index++]
                = asSuperuser(QStringLiteral("INSERT INTO company_users (id, company_id, name, pin) VALUES "
                                             "(gen_random_uuid()::text, '%1', 'Old', '%2') RETURNING id")
                                  .arg(shop.companyId, stored)); // the test's own values
        }
        const QString &older = ids[0];
        const QString &digits = ids[1];

        QCOMPARE(signIn(shop, older, QStringLiteral("1358")), PinSignIn::Outcome::Refused);
        QCOMPARE(storedPin(older), hashed);
        QCOMPARE(signIn(shop, older, QStringLiteral("1357")), PinSignIn::Outcome::Passed);
        QCOMPARE(storedPin(older).left(4), QStringLiteral("$2a$"));
        QCOMPARE(signIn(shop, older, QStringLiteral("1357")), PinSignIn::Outcome::Passed);
        // A stale legacy hash no longer replaces the server's.
        QVERIFY(!await(
            shop.backend->staffPins()->moveLegacyPin(shop.companyId, older, hashed, QStringLiteral("0000"))));

        QCOMPARE(signIn(shop, digits, QStringLiteral("2469")), PinSignIn::Outcome::Refused);
        QCOMPARE(signIn(shop, digits, QStringLiteral("2468")), PinSignIn::Outcome::Passed);
        QCOMPARE(storedPin(digits).left(4), QStringLiteral("$2a$"));
        // The successes cleared the failures counted before them.
        QCOMPARE(asSuperuser(QStringLiteral("SELECT count(*) FROM sorvik_sign_in_attempts WHERE kind = 'pin' "
                                            "AND subject IN ('%1', '%2')")
                                 .arg(older, digits)),
            QStringLiteral("0"));
    }

    // Signed in or not, no session of a machine reads a PIN hash or writes
    // the sessions and reset links; what the program reads stays readable.
    void noMachineSessionReadsPinsOrWritesSessions()
    {
        PinMachine shop(server.machineUri, QStringLiteral("reader@shop.example"));
        const QString asha = shop.addStaff(QStringLiteral("Asha"), QStringLiteral("4821"));
        QCOMPARE(failureCode(shop.backend->from("company_users").select("pin").execute()),
            QStringLiteral("42501"));
        QCOMPARE(
            failureCode(shop.backend->from("company_users").select().execute()), QStringLiteral("42501"));
        QCOMPARE(await(shop.backend->from("company_users").select("id, name").execute()).size(), 1);

        const QString token = shop.backend->auth().currentSession()->accessToken;
        for (const QString &session : { QString(), token }) {
            postgres::PgConnection connection(server.machineUri);
            await(connection.open());
            connection.setSessionToken(session);
            for (const QString &sql : { QStringLiteral("SELECT pin FROM company_users"),
                     QStringLiteral("SELECT * FROM company_users"),
                     QStringLiteral("UPDATE company_users SET pin = 'x'"),
                     QStringLiteral("SELECT sorvik_attempt_wait('pin', 'anyone')"),
                     QStringLiteral("SELECT * FROM auth_sessions"),
                     QStringLiteral("INSERT INTO auth_sessions VALUES ('s', 'u', 'a', 'e', 'r', 'c', 'd')"),
                     QStringLiteral("UPDATE auth_sessions SET access_token_sha256 = 'd'"),
                     QStringLiteral("DELETE FROM auth_sessions"),
                     QStringLiteral("SELECT * FROM auth_reset_tokens"),
                     QStringLiteral("INSERT INTO auth_reset_tokens VALUES ('t', 'u', 'e', NULL, 'c')"),
                     QStringLiteral("UPDATE auth_reset_tokens SET used_at = NULL"),
                     QStringLiteral("DELETE FROM auth_reset_tokens") })
                QCOMPARE(failureCode(connection.exec(sql)), QStringLiteral("42501"));
        }
        // The session is still the server's, and renews through its functions.
        QCOMPARE(failureCode(shop.backend->auth().refreshSession()), QString());
        QCOMPARE(signIn(shop, asha, QStringLiteral("4821")), PinSignIn::Outcome::Passed);
    }

    // Through the server's functions, a reset link the administrator
    // handed over opens one recovery session for its own account, within
    // its expiry.
    void aResetLinkWorksOnceWithinItsExpiry()
    {
        PinMachine shop(server.machineUri, QStringLiteral("reset@shop.example"));
        AuthClient &auth = shop.backend->auth();
        const auto linkMailed = [&] {
            await(auth.resetPasswordForEmail(
                QStringLiteral("reset@shop.example"), QString::fromLatin1(kResetPasswordRedirect)));
            return test::waitingResetLink(server.keeperUri, QStringLiteral("reset@shop.example"));
        };

        const QUrl link = linkMailed();
        QVERIFY(link.isValid());
        QVERIFY(await(auth.recoverFromLink(link)).recovery);
        QCOMPARE(failureCode(auth.recoverFromLink(link)), QStringLiteral("otp_expired"));
        await(auth.updateUser(std::nullopt, QStringLiteral("after-reset-9")));

        const QUrl late = linkMailed();
        asSuperuser(QStringLiteral("UPDATE sorvik_reset_links SET expires_at = now() - interval '1 second' "
                                   "WHERE used_at IS NULL"));
        QCOMPARE(failureCode(auth.recoverFromLink(late)), QStringLiteral("otp_expired"));
    }
};

QTEST_GUILESS_MAIN(TestServerStaffPins)
#include "test_server_staff_pins.moc"
