// Ways into another company on a shared server, each tried from a counter
// connected as a role of `sorvik_machines`, through the program's backend
// and straight in SQL: a member taking the company or raising their own
// role, an account renamed to a staff address, a sign-up with a staff
// address before the address was proved, an expired session, another
// company's stored files, a connection with no session listing the
// accounts, listening on a company's channel or reading its name from the
// role's other connections, and a reset link asked for another account.
// Each is refused; what the owner and their staff do keeps working.
#include "backend/backend_error.h"
#include "backend/embedded_auth/auth_crypto.h"
#include "backend/embedded_auth/reset_link.h"
#include "backend/postgres/pg_connection.h"
#include "backend/postgres/postgres_backend.h"
#include "backend/staff_pins.h"
#include "support/await.h"
#include "support/deadlines.h"
#include "support/postgres_cluster.h"
#include "support/shop_server.h"
#include "support/test_support.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

using namespace sorvik;
using namespace sorvik::backend;
using sorvik::test::await;
using sorvik::test::failureCode;
using sorvik::test::failureOf;
using sorvik::test::PostgresCluster;

namespace {

// A counter of the shop, connected as the machines' role, with its own
// data folder (its outbox) and account service.
struct Counter : test::ShopMachine
{
    using ShopMachine::ShopMachine;

    // A company of the signed-in account, with a customer and two bills.
    void openCompany(const QString &name)
    {
        openCompanyWithCustomer(name);
        for (const char *number : { "INV-1", "INV-2" }) {
            Record bill { { "company_id", companyId }, { "party_id", partyId }, { "bill_number", number },
                { "bill_date", "2026-12-01T10:00:00.000" }, { "total_amount", 50 } };
            await(backend->from("sale_bills").insert(bill).execute());
        }
    }

    // A staff entry of this counter's company, as the staff editor writes it.
    QString addStaff(const QString &email, const QString &role = QStringLiteral("Cashier"))
    {
        Record staff { { "company_id", companyId }, { "name", role + " " + email }, { "user_email", email },
            { "role", role } };
        return await(backend->from("company_users").insert(staff).select("id").single())["id"].toString();
    }

    int billsOf(const QString &company)
    {
        return int(
            await(backend->from("sale_bills").select("id").eq("company_id", company).execute()).size());
    }
};

// The refusal's code of a call, or empty when it went through.
template <typename T> QString refusal(QCoro::Task<T> call)
{
    return failureCode(std::move(call));
}

// A company of `owner` with a cashier entry added after `cashier` signed
// up, so bound to that account; gives the entry.
QString openWithCashier(Counter &owner, Counter &cashier, const QString &name)
{
    const QString cashierEmail = QStringLiteral("cashier.%1@shop.example").arg(name);
    cashier.signUp(cashierEmail);
    owner.signUp(QStringLiteral("owner.%1@shop.example").arg(name));
    owner.openCompany(name);
    return owner.addStaff(cashierEmail);
}

} // namespace

class TestServerCompanyTakeover : public QObject
{
    Q_OBJECT

    test::ShopServer shop;
    QString database = QStringLiteral("takeover");

    QString roleUri(const QString &database, const QString &role) const
    {
        return test::roleUri(*shop.cluster, database, role);
    }

    // One statement as the server's superuser (past every policy); its first value.
    QString asSuperuser(const QString &sql)
    {
        postgres::PgConnection connection(shop.cluster->uri(database));
        await(connection.open());
        const postgres::PgResult result = await(connection.exec(sql));
        return result.rows() > 0 ? result.text(0, 0) : QString();
    }

    // A connection of the machines' role, with `token` as its session (none when empty).
    std::unique_ptr<postgres::PgConnection> machineConnection(const QString &token = QString())
    {
        auto connection = std::make_unique<postgres::PgConnection>(shop.machineUri);
        await(connection->open());
        connection->setSessionToken(token);
        // The token goes with the next statement that takes values.
        const postgres::PgParams none { QByteArray("0") };
        await(connection->run(QStringLiteral("SELECT $1::int"), none));
        return connection;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        QVERIFY2(shop.open(QStringLiteral("takeover"), &why), qPrintable(why));
    }

    // B's cashier (an account bound to B's staff) uses B's bills, but
    // cannot make B theirs or delete it; the owner still sees all of B, and
    // an "Admin" may delete it, as the chooser offers.
    void aMemberCannotTakeTheCompany()
    {
        Counter owner(shop.machineUri), cashier(shop.machineUri);
        const QString entry = openWithCashier(owner, cashier, QStringLiteral("beta"));
        // What a cashier does with the company's data goes through.
        QCOMPARE(cashier.billsOf(owner.companyId), 2);
        Record balance { { "balance", 150 } };
        QCOMPARE(await(cashier.backend->from("parties")
                           .update(balance)
                           .eq("id", owner.partyId)
                           .select("id")
                           .execute())
                     .size(),
            1);
        Record takeOver { { "user_id", cashier.userId } };
        QCOMPARE(
            refusal(cashier.backend->from("companies").update(takeOver).eq("id", owner.companyId).execute()),
            QStringLiteral("42501"));
        QCOMPARE(refusal(cashier.backend->from("companies").remove().eq("id", owner.companyId).execute()),
            QStringLiteral("42501"));
        const auto session = machineConnection(cashier.auth().currentSession()->accessToken);
        for (const QString &sql : { QStringLiteral("UPDATE companies SET user_id = '%1' WHERE id = '%2'")
                                        .arg(cashier.userId, owner.companyId),
                 QStringLiteral("DELETE FROM companies WHERE id = '%1'").arg(owner.companyId) })
            QCOMPARE(failureCode(session->exec(sql)), QStringLiteral("42501"));
        QCOMPARE(owner.billsOf(owner.companyId), 2);

        Record admin { { "role", "Admin" } };
        QCOMPARE(
            await(owner.backend->from("company_users").update(admin).eq("id", entry).select("id").execute())
                .size(),
            1);
        await(cashier.backend->from("companies").remove().eq("id", owner.companyId).execute());
        QCOMPARE(owner.billsOf(owner.companyId), 0);
    }

    // Nor raise their own role and permissions, add, change or remove staff,
    // or set a PIN; the owner still does.
    void aMemberCannotRaiseTheirRoleOrChangeTheStaff()
    {
        Counter owner(shop.machineUri), cashier(shop.machineUri);
        const QString entry = openWithCashier(owner, cashier, QStringLiteral("lambda"));
        QCOMPARE(cashier.billsOf(owner.companyId), 2);
        const QString other
            = owner.addStaff(QStringLiteral("asha.lambda@shop.example"), QStringLiteral("Manager"));
        QJsonObject everything;
        everything.insert("settings", QJsonObject { { "view", true }, { "edit", true } });
        Record raised { { "role", "Admin" }, { "permissions", everything } };
        QCOMPARE(refusal(cashier.backend->from("company_users").update(raised).eq("id", entry).execute()),
            QStringLiteral("42501"));
        Record moved { { "user_email", "cashier.lambda@shop.example" }, { "name", "Renamed" } };
        QCOMPARE(refusal(cashier.backend->from("company_users").update(moved).eq("id", other).execute()),
            QStringLiteral("42501"));
        QCOMPARE(refusal(cashier.backend->from("company_users").remove().eq("id", other).execute()),
            QStringLiteral("42501"));
        Record planted { { "company_id", owner.companyId }, { "name", "Planted" }, { "role", "Admin" },
            { "user_email", "cashier.lambda@shop.example" } };
        QCOMPARE(refusal(cashier.backend->from("company_users").insert(planted).execute()),
            QStringLiteral("42501"));
        QVERIFY(!await(cashier.backend->staffPins()->setPin(owner.companyId, other, QStringLiteral("1234"))));
        const auto session = machineConnection(cashier.auth().currentSession()->accessToken);
        QCOMPARE(failureCode(session->exec(
                     QStringLiteral("UPDATE company_users SET role = 'Owner' WHERE id = '%1'").arg(entry))),
            QStringLiteral("42501"));

        const Record stored
            = await(owner.backend->from("company_users").select("role").eq("id", entry).single());
        QCOMPARE(stored.value("role").toString(), QStringLiteral("Cashier"));
        QCOMPARE(
            await(owner.backend->from("company_users").update(raised).eq("id", entry).select("id").execute())
                .size(),
            1);
        QVERIFY(await(owner.backend->staffPins()->setPin(owner.companyId, other, QStringLiteral("1234"))));
        await(owner.backend->from("company_users").remove().eq("id", other).execute());
        QCOMPARE(cashier.billsOf(owner.companyId), 2);
    }

    // Renaming an account to the address of another company's staff entry
    // opens nothing, and no session changes an address but through the
    // account's own session and password.
    void aRenamedAccountDoesNotOpenAnotherCompany()
    {
        Counter alpha(shop.machineUri), beta(shop.machineUri);
        alpha.signUp(QStringLiteral("owner.alpha@shop.example"));
        beta.signUp(QStringLiteral("owner.gamma@shop.example"));
        beta.openCompany(QStringLiteral("Gamma"));
        beta.addStaff(QStringLiteral("cashier.gamma@shop.example"));

        QCOMPARE(failureCode(alpha.auth().changeEmail(
                     QStringLiteral("cashier.gamma@shop.example"), QStringLiteral("wrong-pass-9"))),
            QStringLiteral("invalid_credentials"));
        const AuthUser renamed = await(
            alpha.auth().changeEmail(QStringLiteral("cashier.gamma@shop.example"), test::kShopPassword));
        QCOMPARE(renamed.email, QStringLiteral("cashier.gamma@shop.example"));
        QCOMPARE(alpha.billsOf(beta.companyId), 0);
        Record balance { { "balance", 999 } };
        QVERIFY(await(
            alpha.backend->from("parties").update(balance).eq("id", beta.partyId).select("id").execute())
                    .isEmpty());
        // Not by the program's old way, nor by hand, signed in or not.
        QCOMPARE(
            failureCode(alpha.auth().updateUser(QStringLiteral("owner.gamma@shop.example"), std::nullopt)),
            QStringLiteral("reauthentication_needed"));
        for (const QString &token : { QString(), alpha.auth().currentSession()->accessToken }) {
            const auto session = machineConnection(token);
            QCOMPARE(failureCode(session->exec(QStringLiteral(
                         "UPDATE auth_users SET email = 'x@shop.example', email_key = 'x@shop.example'"))),
                QStringLiteral("42501"));
        }
        QCOMPARE(beta.billsOf(beta.companyId), 2);
        QCOMPARE(await(beta.backend->from("parties").select("balance").eq("id", beta.partyId).single())
                     .value("balance")
                     .toDouble(),
            100.0);
    }

    // A sign-up with a staff entry's address opens nothing until the
    // account opens the one-time link the owner's save mailed: a link for
    // another address, a used one and an expired one are refused.
    void aStaffAddressIsProvedByItsLink()
    {
        Counter owner(shop.machineUri), asha(shop.machineUri), stranger(shop.machineUri);
        owner.signUp(QStringLiteral("owner.delta@shop.example"));
        owner.openCompany(QStringLiteral("Delta"));
        const QString entry = owner.addStaff(QStringLiteral("asha.delta@shop.example"));
        asha.signUp(QStringLiteral("Asha.Delta@shop.example"));
        stranger.signUp(QStringLiteral("stranger.delta@shop.example"));
        QCOMPARE(asha.billsOf(owner.companyId), 0);

        // Only the owner mails a link, and only for an entry not bound yet.
        QVERIFY(!await(asha.auth().sendStaffLink(owner.companyId, entry)));
        QVERIFY(await(owner.auth().sendStaffLink(owner.companyId, entry)));
        const QUrl link = owner.takeMailedLink();
        QVERIFY2(isStaffLink(link), qPrintable(link.toString()));
        QCOMPARE(parseStaffLink(link)->email, QStringLiteral("asha.delta@shop.example"));

        QCOMPARE(failureCode(stranger.auth().useStaffLink(link)), QStringLiteral("other_account"));
        QCOMPARE(stranger.billsOf(owner.companyId), 0);
        QCOMPARE(await(asha.auth().useStaffLink(link)), owner.companyId);
        QCOMPARE(asha.billsOf(owner.companyId), 2);
        QCOMPARE(failureCode(asha.auth().useStaffLink(link)), QStringLiteral("otp_expired"));
        // Bound, the entry needs no link; moved to another address, it is
        // bound no more.
        QVERIFY(!await(owner.auth().sendStaffLink(owner.companyId, entry)));
        Record readdressed { { "user_email", "stranger.delta@shop.example" } };
        await(owner.backend->from("company_users").update(readdressed).eq("id", entry).execute());
        QCOMPARE(asha.billsOf(owner.companyId), 0);
        // ...and bound at once to the account that carries the new address
        // (the owner added an account that exists).
        QCOMPARE(stranger.billsOf(owner.companyId), 2);

        const QString late = owner.addStaff(QStringLiteral("late.delta@shop.example"));
        QVERIFY(await(owner.auth().sendStaffLink(owner.companyId, late)));
        const QUrl expiring = owner.takeMailedLink();
        Counter latecomer(shop.machineUri);
        latecomer.signUp(QStringLiteral("late.delta@shop.example"));
        asSuperuser(QStringLiteral("UPDATE sorvik_staff_links SET expires_at = now() - interval '1 second' "
                                   "WHERE used_at IS NULL"));
        QCOMPARE(failureCode(latecomer.auth().useStaffLink(expiring)), QStringLiteral("otp_expired"));
        QCOMPARE(latecomer.billsOf(owner.companyId), 0);
    }

    // A token past its expiry reads and writes nothing; renewed, it does.
    void anExpiredSessionIsRefused()
    {
        Counter owner(shop.machineUri);
        owner.signUp(QStringLiteral("owner.epsilon@shop.example"));
        owner.openCompany(QStringLiteral("Epsilon"));
        asSuperuser(QStringLiteral("UPDATE auth_sessions SET access_expires_at = '2020-01-01T00:00:00.000Z' "
                                   "WHERE user_id = '%1'")
                        .arg(owner.userId));
        QCOMPARE(
            refusal(owner.backend->from("parties").select("id").eq("company_id", owner.companyId).execute()),
            QStringLiteral("28000"));
        Record balance { { "balance", 1 } };
        QCOMPARE(refusal(owner.backend->from("parties").update(balance).eq("id", owner.partyId).execute()),
            QStringLiteral("28000"));
        QCOMPARE(refusal(owner.auth().updateUser(std::nullopt, QStringLiteral("other-pass-2"))),
            QStringLiteral("session_not_found"));
        await(owner.auth().refreshSession());
        QCOMPARE(owner.billsOf(owner.companyId), 2);
    }

    // Stored files belong to the company their path starts with.
    void anotherCompanysFilesAreOutOfReach()
    {
        Counter alpha(shop.machineUri), beta(shop.machineUri);
        alpha.signUp(QStringLiteral("owner.zeta@shop.example"));
        alpha.openCompany(QStringLiteral("Zeta"));
        beta.signUp(QStringLiteral("owner.eta@shop.example"));
        beta.openCompany(QStringLiteral("Eta"));
        const QString logo = beta.companyId + QStringLiteral("/logo.png");
        await(beta.backend->storage().upload("company-logos", logo, "beta's logo", "image/png", true));

        QCOMPARE(refusal(alpha.backend->storage().download("company-logos", logo)), QStringLiteral("404"));
        QCOMPARE(
            refusal(alpha.backend->storage().upload("company-logos", logo, "planted", "image/png", true)),
            QStringLiteral("42501"));
        await(alpha.backend->storage().upload("company-logos", alpha.companyId + QStringLiteral("/logo.png"),
            "alpha's logo", "image/png", true));
        const auto stranger = machineConnection();
        QCOMPARE(
            failureCode(stranger->exec(
                QStringLiteral("UPDATE sorvik_storage_objects SET bytes = 'x' WHERE path = '%1'").arg(logo))),
            QString());
        QCOMPARE(
            await(stranger->exec(QStringLiteral("SELECT count(*) FROM sorvik_storage_objects"))).text(0, 0),
            QStringLiteral("0"));
        QCOMPARE(await(beta.backend->storage().download("company-logos", logo)), QByteArray("beta's logo"));
    }

    // With the connection's address alone (no session, or another
    // company's session) no account is listed and no company's channel named.
    void noSessionListsTheAccounts()
    {
        Counter owner(shop.machineUri), other(shop.machineUri);
        owner.signUp(QStringLiteral("owner.theta@shop.example"));
        owner.openCompany(QStringLiteral("Theta"));
        other.signUp(QStringLiteral("owner.iota@shop.example"));
        for (const QString &token : { QString(), other.auth().currentSession()->accessToken }) {
            const auto session = machineConnection(token);
            for (const QString &sql : { QStringLiteral("SELECT id, email FROM auth_users"),
                     QStringLiteral("SELECT count(*) FROM auth_users"),
                     QStringLiteral("SELECT * FROM sorvik_company_access"),
                     QStringLiteral("SELECT * FROM sorvik_company_channels"),
                     QStringLiteral("SELECT * FROM sorvik_staff_links") })
                QCOMPARE(failureCode(session->exec(sql)), QStringLiteral("42501"));
            const QString asked = QStringLiteral("SELECT sorvik_listen_company('%1')").arg(owner.companyId);
            QCOMPARE(await(session->exec(asked)).text(0, 0), QStringLiteral("f"));
            QCOMPARE(await(session->exec(QStringLiteral("SELECT count(*) FROM pg_listening_channels()")))
                         .text(0, 0),
                QStringLiteral("0"));
        }
    }

    // A member following their company sends its channel's name in no
    // statement, so a connection with no session that reads every query
    // of the machines' role in pg_stat_activity meanwhile finds none, and
    // hears nothing while the company saves.
    void aFollowedCompanysChannelIsNamedInNoQuery()
    {
        Counter owner(shop.machineUri), cashier(shop.machineUri);
        openWithCashier(owner, cashier, QStringLiteral("xi"));
        QList<ChangeEvent> seen;
        auto channel = cashier.backend->channel("parties_live");
        channel->on(
            "parties", "company_id", owner.companyId, [&](const ChangeEvent &event) { seen << event; });
        channel->subscribe();
        // The owner saves until the cashier hears it: the server listens
        // for the cashier by then, and nothing has run on the cashier's
        // connection since.
        int balance = 0;
        const auto save = [&] {
            Record changed { { "balance", ++balance } };
            await(owner.backend->from("parties").update(changed).eq("id", owner.partyId).execute());
        };
        const auto heard = [&] {
            if (seen.isEmpty())
                save();
            return !seen.isEmpty();
        };
        QTRY_VERIFY_WITH_TIMEOUT(heard(), test::kWorkDeadlineMs);

        const auto watcher = machineConnection();
        const QString read
            = QStringLiteral("SELECT query FROM pg_stat_activity WHERE pid <> pg_backend_pid()");
        const postgres::PgResult activity = await(watcher->exec(read));
        QStringList queries;
        for (int row = 0; row < activity.rows(); ++row)
            queries << activity.text(row, 0);
        QVERIFY2(queries.size() >= 2, qPrintable(queries.join(u'\n'))); // the role's statements are readable
        const QString secret = asSuperuser(
            QStringLiteral("SELECT channel FROM sorvik_company_channels WHERE company_id = '%1'")
                .arg(owner.companyId));
        QVERIFY(secret.startsWith(QLatin1String("sorvik_changes_")));
        const QString token = cashier.auth().currentSession()->accessToken;
        for (const QString &query : std::as_const(queries)) {
            QVERIFY2(!query.contains(secret), qPrintable(query));
            QVERIFY2(!query.contains(token), qPrintable(query));
        }

        // Listening on every name found, and asking the server for the
        // company without a session, the watcher hears none of its saves.
        QStringList overheard;
        watcher->onNotification = [&](const QString &, const QString &payload) { overheard << payload; };
        static const QRegularExpression named(QStringLiteral("sorvik_changes_[0-9a-f]+"));
        for (const QString &query : std::as_const(queries)) {
            for (const QRegularExpressionMatch &match : named.globalMatch(query))
                await(watcher->exec(QStringLiteral("LISTEN %1").arg(match.captured())));
        }
        const QString asked = QStringLiteral("SELECT sorvik_listen_company('%1')").arg(owner.companyId);
        QCOMPARE(failureCode(watcher->exec(asked)), QString());
        const qsizetype before = seen.size();
        for (int times = 0; times < 3; ++times)
            save();
        QTRY_VERIFY_WITH_TIMEOUT(seen.size() >= before + 3, test::kWorkDeadlineMs);
        await(watcher->exec(QStringLiteral("SELECT 1")));
        test::stayQuietFor(300);
        await(watcher->exec(QStringLiteral("SELECT 1")));
        QVERIFY2(overheard.isEmpty(), qPrintable(overheard.join(u'\n')));
    }

    // A reset link is never handed to the machine that asks for it: asked
    // as the machines' role for another company's owner, it gives the
    // asker no token and no hint whether the address has an account, no
    // token the asker makes opens a reset, and the owner's password still
    // works. The server's administrator reads the link and hands it to
    // the owner, for whom it works once.
    void aResetLinkIsNeverHandedToTheAsker()
    {
        Counter owner(shop.machineUri), stranger(shop.machineUri);
        const QString address = QStringLiteral("Owner.Nu+Till@shop.example");
        owner.signUp(address);
        owner.openCompany(QStringLiteral("Nu"));
        await(owner.auth().signOut());
        const QString redirect = QString::fromLatin1(kResetPasswordRedirect);
        const QString unknown = QStringLiteral("nobody.nu@shop.example");

        // The older call, with a token the asker made, names nobody.
        const QString made = QStringLiteral("made-by-the-asker");
        const auto bare = machineConnection();
        const QString older = QStringLiteral("SELECT * FROM sorvik_add_reset_link($1, $2, $3, $4)");
        const postgres::PgParams olderParams { auth_crypto::tokenDigest(made).toUtf8(),
            QByteArray("owner.nu+till@shop.example"), QByteArray("2100-01-01T00:00:00.000Z"),
            QByteArray("2026-01-01T00:00:00.000Z") };
        QCOMPARE(failureCode(bare->run(older, olderParams)), QStringLiteral("42883"));

        // Through the program and by hand: nothing comes back, the same
        // for the owner's address and an unknown one.
        QStringList answers;
        for (const QString &asked : { address, unknown }) {
            await(stranger.auth().resetPasswordForEmail(asked, redirect));
            QVERIFY(stranger.takeMailedLink().isEmpty());
            const postgres::PgResult answer = await(bare->run(
                QStringLiteral("SELECT * FROM sorvik_ask_reset_link($1)"), { asked.toLower().toUtf8() }));
            QCOMPARE(answer.rows(), 1);
            QCOMPARE(answer.columns(), 1);
            answers << answer.text(0, 0);
        }
        // One empty value (of type void) either way.
        QCOMPARE(answers, QStringList({ "", "" }));
        for (const QString &sql : { QStringLiteral("SELECT * FROM sorvik_waiting_reset_links"),
                 QStringLiteral("SELECT * FROM sorvik_reset_links"),
                 QStringLiteral("UPDATE sorvik_reset_links SET token_sha256 = 'x'"),
                 QStringLiteral("INSERT INTO auth_reset_tokens VALUES ('t', 'u', 'e', NULL, 'c')") })
            QCOMPARE(failureCode(bare->exec(sql)), QStringLiteral("42501"));

        // No token of the asker's opens a reset, in the program or by hand.
        QCOMPARE(failureCode(stranger.auth().recoverFromLink(buildResetLink(redirect, { made, address }))),
            QStringLiteral("otp_expired"));
        const QString use = QStringLiteral(
            "SELECT outcome FROM sorvik_use_reset_link($1, $2, NULL, NULL, NULL, NULL, NULL, $3)");
        for (const QString &digest : { auth_crypto::tokenDigest(made), auth_crypto::serverTokenDigest(made) })
            QCOMPARE(await(bare->run(use,
                               { digest.toUtf8(), QByteArray("owner.nu+till@shop.example"),
                                   QByteArray("2026-01-01T00:00:00.000Z") }))
                         .text(0, 0),
                QStringLiteral("unknown"));
        QVERIFY(!stranger.auth().currentSession());
        await(owner.auth().signInWithPassword(address, test::kShopPassword));
        QCOMPARE(owner.billsOf(owner.companyId), 2);

        // The administrator hands the owner the link the server made.
        QVERIFY(test::waitingResetLink(shop.keeperUri, unknown).isEmpty());
        const QUrl link = test::waitingResetLink(shop.keeperUri, address);
        QVERIFY2(isResetLink(link), qPrintable(link.toString()));
        QCOMPARE(parseResetLink(link)->email, address);
        await(owner.auth().signOut());
        QVERIFY(await(owner.auth().recoverFromLink(link)).recovery);
        await(owner.auth().updateUser(std::nullopt, QStringLiteral("after-reset-9")));
        QCOMPARE(failureCode(stranger.auth().recoverFromLink(link)), QStringLiteral("otp_expired"));
        QVERIFY(test::waitingResetLink(shop.keeperUri, address).isEmpty());
        QCOMPARE(owner.billsOf(owner.companyId), 2);
    }

    // A company's changes are heard only by a session the server named its
    // channel to, not by one listening on the name its id would give.
    void noSessionHearsACompany()
    {
        Counter owner(shop.machineUri);
        owner.signUp(QStringLiteral("owner.mu@shop.example"));
        owner.openCompany(QStringLiteral("Mu"));
        QStringList overheard;
        postgres::PgConnection eavesdropper(shop.machineUri);
        const QString guessed = QStringLiteral("sorvik_changes_")
            + QString::fromLatin1(
                QCryptographicHash::hash(owner.companyId.toUtf8(), QCryptographicHash::Md5).toHex());
        eavesdropper.sessionSetup = QStringLiteral("LISTEN sorvik_changes; LISTEN %1;").arg(guessed);
        eavesdropper.onNotification = [&](const QString &, const QString &payload) { overheard << payload; };
        await(eavesdropper.open());
        // The owner's own screens hear the change.
        QList<ChangeEvent> seen;
        auto channel = owner.backend->channel("parties_live");
        channel->on(
            "parties", "company_id", owner.companyId, [&](const ChangeEvent &event) { seen << event; });
        // Calls keep their order: the update runs once the channel the
        // subscription asked for is named and listened to.
        channel->subscribe();
        Record balance { { "balance", 7 } };
        await(owner.backend->from("parties").update(balance).eq("id", owner.partyId).execute());
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 1, 60000);
        await(eavesdropper.exec(QStringLiteral("SELECT 1")));
        test::stayQuietFor(300);
        QVERIFY2(overheard.isEmpty(), qPrintable(overheard.join(u'\n')));
    }

    // A database an older program made let staff in by their address: the
    // upgrade binds each entry once to the account that carries its address
    // then, so members keep their companies, and an account that takes an
    // entry's address afterwards gains nothing. The older calls that handed
    // a machine a reset link or a channel's name are gone.
    void anUpgradeKeepsTheMembersItFound()
    {
        const QString older = QStringLiteral("older");
        shop.cluster->execute(
            QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE older OWNER keeper"));
        const QString keeper = roleUri(older, QStringLiteral("keeper"));
        const QString machine = roleUri(older, QStringLiteral("counter"));
        await(postgres::PostgresBackend::connect(keeper));
        Counter owner(machine), member(machine);
        owner.signUp(QStringLiteral("owner.kappa@shop.example"));
        owner.openCompany(QStringLiteral("Kappa"));
        member.signUp(QStringLiteral("member.kappa@shop.example"));
        // As the older program left it: no access table, entries by address alone.
        shop.cluster->execute(older,
            QStringLiteral(
                "DROP FUNCTION sorvik_boundary_version(); DROP TABLE sorvik_company_access; "
                "SET session_replication_role = replica; "
                "INSERT INTO company_users (id, company_id, name, user_email, role) VALUES "
                "(gen_random_uuid()::text, '%1', 'Member', ' Member.Kappa@Shop.example ', 'Cashier'), "
                "(gen_random_uuid()::text, '%1', 'Later', 'later.kappa@shop.example', 'Cashier')")
                .arg(owner.companyId)); // an id the server made
        const QStringList olderCalls { QStringLiteral("sorvik_add_reset_link(text, text, text, text)"),
            QStringLiteral("sorvik_company_channel(text)") };
        for (const QString &call : olderCalls)
            shop.cluster->execute(older,
                QStringLiteral("CREATE FUNCTION %1 RETURNS text LANGUAGE sql AS $fn$SELECT 'planted'$fn$; "
                               "GRANT EXECUTE ON FUNCTION %1 TO sorvik_machines")
                    .arg(call));

        await(postgres::PostgresBackend::connect(keeper));
        QCOMPARE(member.billsOf(owner.companyId), 2);
        QCOMPARE(owner.billsOf(owner.companyId), 2);
        Counter later(machine);
        later.signUp(QStringLiteral("later.kappa@shop.example"));
        QCOMPARE(later.billsOf(owner.companyId), 0);
        postgres::PgConnection counter(machine);
        await(counter.open());
        for (const QString &call : olderCalls)
            QCOMPARE(await(counter.exec(QStringLiteral("SELECT to_regprocedure('%1') IS NULL").arg(call)))
                         .text(0, 0),
                QStringLiteral("t"));
    }

    // A counter whose role may not prepare the database says what to do.
    void aMachineOnADatabaseNobodyUpgradedSaysWhatToDo()
    {
        shop.cluster->execute(
            QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE untouched OWNER keeper"));
        const auto failure = failureOf(postgres::PostgresBackend::connect(
            roleUri(QStringLiteral("untouched"), QStringLiteral("counter"))));
        QVERIFY(failure);
        QCOMPARE(failure->code(), QStringLiteral("42501"));
        QVERIFY2(failure->message().contains(
                     QLatin1String("Start Sorvik ERP once with the role that owns the database")),
            qPrintable(failure->message()));
        QVERIFY2(
            !failure->message().contains(QLatin1String("permission denied")), qPrintable(failure->message()));
        // Prepared once by the owner's role, the counter connects.
        await(postgres::PostgresBackend::connect(
            roleUri(QStringLiteral("untouched"), QStringLiteral("keeper"))));
        await(postgres::PostgresBackend::connect(
            roleUri(QStringLiteral("untouched"), QStringLiteral("counter"))));
    }
};

QTEST_GUILESS_MAIN(TestServerCompanyTakeover)
#include "test_server_company_takeover.moc"
