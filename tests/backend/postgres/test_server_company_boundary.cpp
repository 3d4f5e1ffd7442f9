// Two companies on one shared server, each owner signed in on a machine of
// their own, connected as a role that owns the tables but is no superuser
// (as a shop's server is set up): neither reads or writes the other's rows,
// and a connection with no sign-in reads and writes none.
#include "backend/backend_error.h"
#include "backend/postgres/postgres_backend.h"
#include "support/await.h"
#include "support/postgres_cluster.h"
#include "support/shop_server.h"
#include "support/test_support.h"

#include <QJsonObject>
#include <QTest>

using namespace sorvik;
using namespace sorvik::backend;
using sorvik::test::await;
using sorvik::test::PostgresCluster;

namespace {

// One machine of the shop: its backend and, once signed up, its owner's company.
struct BoundaryMachine : test::ShopMachine
{
    QString billId;

    using ShopMachine::ShopMachine;

    // A company with a party, a bill (so its month totals) and a staff member.
    void openCompany(const QString &name)
    {
        openCompanyWithCustomer(name);
        Record bill { { "company_id", companyId }, { "party_id", partyId }, { "bill_number", "INV-1" },
            { "bill_date", "2026-12-01T10:00:00.000" }, { "total_amount", 100 } };
        billId = await(backend->from("sale_bills").insert(bill).select("id").single())["id"].toString();
        Record staff { { "company_id", companyId }, { "user_id", userId }, { "name", "Asha" },
            { "user_email", " Asha." + name + "@Shop.example" },
            { "pin", "pbkdf2_sha256$200000$c2FsdA==$aGFzaA==" } };
        await(backend->from("company_users").insert(staff).execute());
    }
};

const QStringList kBoundaryTables { QStringLiteral("parties"), QStringLiteral("sale_bills"),
    QStringLiteral("company_users"), QStringLiteral("sale_bill_month_totals") };

// How many rows of `company` the machine reads in each table, and as the company itself.
int companyRowsSeen(postgres::PostgresBackend &backend, const QString &company)
{
    int seen = int(await(backend.from("companies").select("id").eq("id", company).execute()).size());
    for (const QString &table : kBoundaryTables)
        seen += int(await(backend.from(table).select("id").eq("company_id", company).execute()).size());
    return seen;
}

// The refusal's code of a write, or empty when the write went through.
QString writeRefusal(QCoro::Task<Records> write)
{
    try {
        await(std::move(write));
    } catch (const BackendError &error) {
        return error.code();
    }
    return {};
}

} // namespace

class TestServerCompanyBoundary : public QObject
{
    Q_OBJECT

    PostgresCluster *cluster = nullptr;
    QString uri;

private Q_SLOTS:
    void initTestCase()
    {
        test::requireIsolatedHome();
        QString why;
        cluster = PostgresCluster::shared(&why);
        QVERIFY2(cluster, qPrintable(why));
        cluster->execute(QStringLiteral("postgres"), QStringLiteral("CREATE ROLE shop LOGIN"));
        cluster->execute(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE boundary OWNER shop"));
        uri = cluster->uri(QStringLiteral("boundary"))
                  .replace(QStringLiteral("user=postgres"), QStringLiteral("user=shop"));
    }

    void aSessionSeesAndWritesOnlyItsOwnCompanies()
    {
        BoundaryMachine a(uri), b(uri);
        a.signUp(QStringLiteral("a@shop.example"));
        b.signUp(QStringLiteral("b@shop.example"));
        a.openCompany(QStringLiteral("Alpha"));
        b.openCompany(QStringLiteral("Beta"));
        QCOMPARE(companyRowsSeen(*a.backend, a.companyId), 5);
        QCOMPARE(companyRowsSeen(*b.backend, b.companyId), 5);

        // A reads nothing of B, not even through a filter that names B's rows alone.
        QCOMPARE(companyRowsSeen(*a.backend, b.companyId), 0);
        QVERIFY(await(a.backend->from("parties").select("id").eq("id", b.partyId).execute()).isEmpty());
        QVERIFY(await(a.backend->from("sale_bill_month_totals").select("amount_paise.sum()").execute())
                    .first()
                    .value("sum")
                    .toDouble()
            == 10000);

        // Nor changes it: updates and deletes find no row, inserts are refused.
        Record balance { { "balance", 999 } };
        QVERIFY(await(a.backend->from("parties").update(balance).eq("id", b.partyId).select("id").execute())
                    .isEmpty());
        QVERIFY(await(a.backend->from("sale_bills").remove().eq("id", b.billId).select("id").execute())
                    .isEmpty());
        QVERIFY(await(
            a.backend->from("company_users").remove().eq("company_id", b.companyId).select("id").execute())
                    .isEmpty());
        Record intruder { { "company_id", b.companyId }, { "party_name", "Planted" } };
        QCOMPARE(
            writeRefusal(a.backend->from("parties").insert(intruder).execute()), QStringLiteral("42501"));
        Record moved { { "company_id", b.companyId } };
        QCOMPARE(
            writeRefusal(a.backend->from("parties").update(moved).eq("id", a.partyId).select("id").execute()),
            QStringLiteral("42501"));
        Record claimed { { "user_id", a.userId } };
        QVERIFY(
            await(a.backend->from("companies").update(claimed).eq("id", b.companyId).select("id").execute())
                .isEmpty());

        QCOMPARE(companyRowsSeen(*b.backend, b.companyId), 5);
        const Record party = await(b.backend->from("parties").select("balance").eq("id", b.partyId).single());
        QCOMPARE(party.value("balance").toDouble(), 100.0);

        // After signing out, A's machine reads nothing of its own company either.
        await(a.backend->auth().signOut());
        QCOMPARE(companyRowsSeen(*a.backend, a.companyId), 0);
    }

    // An account bound to a company's staff entry (the owner added its
    // address after it signed up) uses that company, and only that one;
    // taken off the staff, it sees nothing of it.
    void staffSeeTheirCompanyAlone()
    {
        BoundaryMachine owner(uri), other(uri), staff(uri);
        owner.signUp(QStringLiteral("epsilon@shop.example"));
        other.signUp(QStringLiteral("zeta@shop.example"));
        staff.signUp(QStringLiteral("asha.epsilon@shop.example"));
        owner.openCompany(QStringLiteral("Epsilon"));
        other.openCompany(QStringLiteral("Zeta"));

        QCOMPARE(companyRowsSeen(*staff.backend, owner.companyId), 5);
        QCOMPARE(companyRowsSeen(*staff.backend, other.companyId), 0);
        Record balance { { "balance", 150 } };
        QCOMPARE(
            await(
                staff.backend->from("parties").update(balance).eq("id", owner.partyId).select("id").execute())
                .size(),
            1);

        await(owner.backend->from("company_users")
                  .remove()
                  .eq("company_id", owner.companyId)
                  .select("id")
                  .execute());
        QCOMPARE(companyRowsSeen(*staff.backend, owner.companyId), 0);
    }

    void aConnectionWithoutSignInReadsAndWritesNothing()
    {
        BoundaryMachine owner(uri), stranger(uri);
        owner.signUp(QStringLiteral("owner@shop.example"));
        owner.openCompany(QStringLiteral("Gamma"));

        QCOMPARE(companyRowsSeen(*stranger.backend, owner.companyId), 0);
        QVERIFY(await(stranger.backend->from("companies").select("id").execute()).isEmpty());
        Record balance { { "balance", 0 } };
        QVERIFY(await(
            stranger.backend->from("parties").update(balance).eq("id", owner.partyId).select("id").execute())
                    .isEmpty());
        QVERIFY(
            await(stranger.backend->from("sale_bills").remove().eq("id", owner.billId).select("id").execute())
                .isEmpty());
        Record company { { "user_id", owner.userId }, { "company_name", "Forged" } };
        QCOMPARE(writeRefusal(stranger.backend->from("companies").insert(company).execute()),
            QStringLiteral("42501"));

        QCOMPARE(companyRowsSeen(*owner.backend, owner.companyId), 5);
    }

    void aSavesTransactionCarriesTheSession()
    {
        BoundaryMachine owner(uri);
        owner.signUp(QStringLiteral("saver@shop.example"));
        owner.openCompany(QStringLiteral("Delta"));
        auto tx = await(owner.backend->begin());
        Record balance { { "balance", 250 } };
        QCOMPARE(
            await(tx->from("parties").update(balance).eq("id", owner.partyId).select("id").execute()).size(),
            1);
        await(tx->commit());
        // A rolled-back transaction does not take the session's setting with it.
        auto undone = await(owner.backend->begin());
        await(undone->from("parties").update(balance).eq("id", owner.partyId).select("id").execute());
        await(undone->rollback());
        QCOMPARE(companyRowsSeen(*owner.backend, owner.companyId), 5);
    }
};

QTEST_GUILESS_MAIN(TestServerCompanyBoundary)
#include "test_server_company_boundary.moc"
