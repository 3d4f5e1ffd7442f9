// The owner of party writes against the embedded backend: what each write
// stores, what it refuses with nothing written, and a commit lost to another
// machine's save that runs the write again once.
#include "backend/schema/party_columns.h"
#include "core/parties/party_writes.h"
#include "support/await.h"
#include "support/company_fixture.h"
#include "support/losing_commits.h"
#include "support/owner_session.h"

#include <QtTest>

using namespace sorvik;
using namespace sorvik::parties;
using backend::Record;
using Parties = backend::columns::Parties;

// Each case builds its own CompanyFixture, runs a party write under an owner session for that
// company, and then reads the table through the fixture, so the checks rest on stored rows as well
// as on what the write returned. Refusals come back as optional errors from failureOf, while
// awaitOrFail ends the case when a write that should succeed does not. The row check is tested
// first, from a data table and without a backend. The last case puts a commit-losing backend in
// front of the fixture's and must set the fixture's own back before it ends.
class TestPartyOwner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusedRows_data()
    {
        QTest::addColumn<Record>("row");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("problem");
        const Record good { { "party_name", "Asha" }, { "party_type", "Customer" }, { "balance", 12.5 } };
        // Holds its own copy of the valid row and replaces one column in a further copy, so a
        // refused row differs from the good one in that column alone and the problem can only come
        // from it.
        const auto with = [good](const char *key, const QJsonValue &value) {
            Record row = good;
            row.insert(QLatin1String(key), value);
            return row;
        };
        QTest::newRow("good new") << good << true << QString();
        QTest::newRow("blank name") << with("party_name", "   ") << true << "Party Name is required";
        QTest::newRow("no name on create")
            << Record { { "party_type", "Supplier" } } << true << "Party Name is required";
        // An edit may omit the name, since a column left out is not touched. A name that is
        // present but empty is refused on an edit just as on a create.
        QTest::newRow("edit leaves name out") << Record { { "phone_number", "9" } } << false << QString();
        QTest::newRow("edit blanks name")
            << Record { { "party_name", "" } } << false << "Party Name is required";
        QTest::newRow("unknown type")
            << with("party_type", "Vendor") << true << "A party is a Customer or a Supplier.";
        QTest::newRow("balance as text") << with("balance", "12") << true << "The balance is not a number.";
    }
    void refusedRows()
    {
        QFETCH(Record, row);
        QFETCH(bool, isNew);
        QFETCH(QString, problem);
        // No problem is an empty optional; value_or turns it into the empty string that the
        // accepted rows expect.
        QCOMPARE(partyRowProblem(row, isNew).value_or(QString()), problem);
    }

    void refusalWritesNothing()
    {
        test::CompanyFixture f;
        const Record blank { { "company_id", f.companyId() }, { "party_name", " " },
            { "party_type", "Customer" } };
        const auto refusal = test::failureOf(saveParty(test::ownerIn(f.companyId()), std::nullopt, blank));
        QVERIFY(refusal);
        // 23514 is PostgreSQL's code for a check violation, so the refusal reads like one raised
        // by the database.
        QCOMPARE(refusal->code(), QStringLiteral("23514"));
        QVERIFY(f.rows(Parties::table).isEmpty());

        // Inserted through the fixture, not through saveParty, so the refused edit has a stored
        // name it could damage.
        const QString id = f.insert(Parties::table,
            { { "company_id", f.companyId() }, { "party_name", "Kiran" }, { "party_type", "Customer" } });
        QVERIFY(test::failureOf(updatePartyDetails(test::ownerIn(f.companyId()), id, { " ", "1", "", "" })));
        QCOMPARE(f.row(Parties::table, id).value(Parties::partyName).toString(), QStringLiteral("Kiran"));

        QVERIFY(test::failureOf(addParty(test::ownerIn(f.companyId()), blank)));
        // Still one row: Kiran's. The refused quick add left nothing beside it.
        QCOMPARE(f.rows(Parties::table).size(), 1);
    }

    // The quick add's party comes back as stored, so the editor bills its id.
    void addedPartyComesBackAsStored()
    {
        test::CompanyFixture f;
        const records::Party added
            = test::awaitOrFail(addParty(test::ownerIn(f.companyId()),
                                    { { "company_id", f.companyId() }, { "party_name", "Asha" },
                                        { "party_type", "Supplier" }, { "balance", -500.25 } }),
                "add");
        QVERIFY(!added.id.isEmpty());
        QCOMPARE(added.companyId, f.companyId());
        QCOMPARE(added.partyType, QStringLiteral("Supplier"));
        // -500.25 rupees is -50025 paise; the comparison is made in whole paise, so no rounding of
        // the double can hide in it.
        QCOMPARE(added.balance, Money::fromPaise(-50025));
        QCOMPARE(
            f.row(Parties::table, added.id).value(Parties::partyName).toString(), QStringLiteral("Asha"));
    }

    // Create, edit, details, delete and undo: each leaves exactly what it says.
    void writesStoreWhatTheySay()
    {
        test::CompanyFixture f;
        const QString id = test::awaitOrFail(
            saveParty(test::ownerIn(f.companyId()), std::nullopt,
                { { "company_id", f.companyId() }, { "party_name", "Asha" }, { "party_type", "Supplier" },
                    { "dl_number", "DL-1" }, { "balance", -250.5 } }),
            "create");
        QCOMPARE(f.row(Parties::table, id).value(Parties::balance).toDouble(), -250.5);

        // The edit sends one column and gives back the id it was called with.
        QCOMPARE(test::awaitOrFail(
                     saveParty(test::ownerIn(f.companyId()), id, { { "phone_number", "98450" } }), "edit"),
            id);
        Record stored = f.row(Parties::table, id);
        QCOMPARE(stored.value(Parties::phoneNumber).toString(), QStringLiteral("98450"));
        QCOMPARE(stored.value(Parties::balance).toDouble(), -250.5); // left out, left alone

        // Outer spaces are trimmed before storing: " MG Road " becomes "MG Road", and the phone
        // number given as one space replaces 98450 with nothing. The licence number from the
        // create stays DL-1.
        const PartyDetails details = test::awaitOrFail(
            updatePartyDetails(test::ownerIn(f.companyId()), id, { " Asha Traders ", " ", " MG Road ", "" }),
            "details");
        QCOMPARE(details.partyName, QStringLiteral("Asha Traders"));
        // This copy is also what the undo below sends back, so it has to be read after the last
        // edit and before the delete.
        stored = f.row(Parties::table, id);
        QCOMPARE(stored.value(Parties::address).toString(), QStringLiteral("MG Road"));
        QCOMPARE(stored.value(Parties::phoneNumber).toString(), QString());
        QCOMPARE(stored.value(Parties::dlNumber).toString(), QStringLiteral("DL-1"));

        test::awaitOrFail(deleteParty(test::ownerIn(f.companyId()), id), "delete");
        QVERIFY(f.row(Parties::table, id).isEmpty());
        QVERIFY(test::failureOf(saveParty(
            test::ownerIn(f.companyId()), id, { { "phone_number", "1" } }))); // gone: an error, not a save
        QVERIFY(test::failureOf(updatePartyDetails(test::ownerIn(f.companyId()), id, { "X", "", "", "" })));

        test::awaitOrFail(restoreParty(test::ownerIn(f.companyId()), stored), "restore");
        // The whole row is compared, so the undo must bring back the same id and every stored
        // column, not a new party with the same name.
        QCOMPARE(f.row(Parties::table, id), stored);
        // The id is taken again, so a second undo hits the unique key, 23505. The value_or keeps a
        // write that wrongly succeeds from reading an empty optional; it fails the comparison
        // instead.
        QCOMPARE(test::failureOf(restoreParty(test::ownerIn(f.companyId()), stored))
                     .value_or(backend::BackendError({}))
                     .code(),
            QStringLiteral("23505"));
    }

    void partyOfADocumentStays()
    {
        test::CompanyFixture f;
        const QString id = f.insert(Parties::table,
            { { "company_id", f.companyId() }, { "party_name", "Billed" }, { "party_type", "Customer" } });
        // The bill's party_id points at the party, and that reference is what blocks the delete
        // with 23503, a foreign key violation.
        f.insert("sale_bills",
            { { "company_id", f.companyId() }, { "party_id", id }, { "bill_number", "INV-1" } });
        QCOMPARE(test::failureOf(deleteParty(test::ownerIn(f.companyId()), id))
                     .value_or(backend::BackendError({}))
                     .code(),
            QStringLiteral("23503"));
        QVERIFY(!f.row(Parties::table, id).isEmpty());
    }

    void lostCommitCreatesOnce()
    {
        test::CompanyFixture f;
        // Loses one commit. The first attempt is thrown away, and the second goes through.
        auto losing = std::make_shared<test::LosingCommits>(f.client(), 1);
        backend::setBackend(losing);
        test::awaitOrFail(
            saveParty(test::ownerIn(f.companyId()), std::nullopt,
                { { "company_id", f.companyId() }, { "party_name", "Once" }, { "party_type", "Customer" } }),
            "create");
        backend::setBackend(f.client());
        // Two transactions begun but one row stored: the lost attempt left no party behind for the
        // second to duplicate.
        QCOMPARE(losing->begun(), 2);
        QCOMPARE(f.rows(Parties::table).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestPartyOwner)
#include "test_party_owner.moc"
