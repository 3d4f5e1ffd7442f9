// The party form's save, the delete and its undo against the embedded backend.
#include "features/parties/party_undo_window.h"
#include "features/parties/party_writes.h"
#include "parties_fixture.h"
#include "party_test_metatypes.h"
#include "support/await.h"
#include "support/deadlines.h"
#include "support/owner_session.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

using namespace sorvik;
using namespace sorvik::parties;
using backend::Record;

// Saves, deletes and restores parties through the same functions the form uses, then reads the
// rows back from the backend to check what was stored. Every test that touches the database makes
// its own PartiesFixture, so rows and company ids are not shared between tests. An edit starts
// from a PartyFormState taken from the stored row, and the tests depend on that order: the state
// is captured first, then the row is changed or deleted behind it. The last test covers only the
// timed undo memory and needs no database.
class TestPartyWrites : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newPartyStoresSignedBalance_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<BalanceType>("type");
        QTest::addColumn<double>("stored");
        // The amount is unsigned text, and the sign comes from the type alone: "200" with Pay is
        // stored as -200.
        QTest::newRow("paise to receive") << "200.75" << BalanceType::Receive << 200.75;
        QTest::newRow("to pay") << "200" << BalanceType::Pay << -200.0;
        QTest::newRow("thousands separator") << "1,500" << BalanceType::Receive << 1500.0;
    }
    void newPartyStoresSignedBalance()
    {
        QFETCH(QString, amount);
        QFETCH(BalanceType, type);
        QFETCH(double, stored);
        test::PartiesFixture fixture;
        PartyFormState state = PartyFormState::forNew();
        state.name = "  Asha Traders  ";
        state.partyType = kSupplier;
        state.phone = " 98450 12345 ";
        state.email = "asha@example.com";
        state.amount = amount;
        state.balanceType = type;
        sorvik::test::await(savePartyForm(state, fixture.companyId(), QStringLiteral("user-7")));

        const auto rows = sorvik::test::await(
            backend::backend().from("parties").select("*").eq("company_id", fixture.companyId()).execute());
        // The save must insert exactly one row for this company; first() below relies on it.
        QCOMPARE(rows.size(), 1);
        const Record row = rows.first();
        QCOMPARE(row.value("party_name").toString(), QStringLiteral("Asha Traders"));
        QCOMPARE(row.value("phone_number").toString(), QStringLiteral("98450 12345"));
        QCOMPARE(row.value("party_type").toString(), QStringLiteral("Supplier"));
        QCOMPARE(row.value("user_id").toString(), QStringLiteral("user-7"));
        QCOMPARE(row.value("balance").toDouble(), stored);
        QCOMPARE(row.value("address").toString(), QString());
        // The form carries an email, but the row must not have the key at all. contains() would
        // also be true for a key holding null, so this is stricter than checking for an empty
        // value.
        QVERIFY(!row.contains("email"));
    }

    // A sale moved the balance while the form was open: changing only the
    // phone must not write the balance the form opened with.
    void editKeepsBalanceMovedMeanwhile()
    {
        test::PartiesFixture fixture;
        // The third decimal matters: a balance that passed through two-decimal text and back would
        // no longer equal 100.456.
        const QString id = fixture.insertParty({ { "party_name", "Kiran" }, { "party_type", "Customer" },
            { "phone_number", "111" }, { "balance", 100.456 } });
        PartyFormState state = PartyFormState::forEdit(fixture.row("parties", id));
        // Written straight to the table after the state was captured, so the state still holds
        // 100.456 while the row holds 600.456.
        sorvik::test::await(
            backend::backend().from("parties").update({ { "balance", 600.456 } }).eq("id", id).execute());

        state.phone = "98450";
        sorvik::test::await(savePartyForm(state, fixture.companyId(), std::nullopt));
        Record row = fixture.row("parties", id);
        QCOMPARE(row.value("phone_number").toString(), QStringLiteral("98450"));
        QCOMPARE(row.value("balance").toDouble(), 600.456);
        // Saving with std::nullopt as the user leaves user_id null.
        QVERIFY(row.value("user_id").isNull());

        // A changed amount is written whole.
        state.amount = "50";
        state.balanceType = BalanceType::Pay;
        // The same state is saved again. The typed 50 with Pay replaces the moved balance of
        // 600.456 and is not added to it, giving -50.
        sorvik::test::await(savePartyForm(state, fixture.companyId(), std::nullopt));
        QCOMPARE(fixture.row("parties", id).value("balance").toDouble(), -50.0);
    }

    void editOfDeletedPartyIsAnError()
    {
        test::PartiesFixture fixture;
        const QString id = fixture.insertParty({ { "party_name", "Gone" }, { "party_type", "Customer" } });
        // The state has to be taken before the delete, while there is still a row to read.
        PartyFormState state = PartyFormState::forEdit(fixture.row("parties", id));
        sorvik::test::await(deleteParty(test::ownerIn(fixture.companyId()), id));
        state.phone = "1";
        QVERIFY(test::failureOf(savePartyForm(state, fixture.companyId(), std::nullopt)));
        // The failed save must not bring the party back by inserting it anew.
        QVERIFY(fixture.row("parties", id).isEmpty());
    }

    void partyOfAnInvoiceIsNotDeleted()
    {
        test::PartiesFixture fixture;
        const QString id = fixture.insertParty({ { "party_name", "Billed" }, { "party_type", "Customer" } });
        // The sale refers to the party, which is what makes the delete below fail.
        fixture.insertSaleFor(id);
        const auto refusal = test::failureOf(deleteParty(test::ownerIn(fixture.companyId()), id));
        QVERIFY(refusal);
        // 23503 is the SQLSTATE code for a foreign key violation, so the refusal comes from the
        // sale's reference and not from some other error.
        QCOMPARE(refusal->code(), QStringLiteral("23503"));
        QCOMPARE(fixture.row("parties", id).value("party_name").toString(), QStringLiteral("Billed"));
    }

    void undoRestoresEveryLoadedColumn()
    {
        test::PartiesFixture fixture;
        const QString id = fixture.insertParty({ { "party_name", "Chemist" }, { "party_type", "Supplier" },
            { "phone_number", "98" }, { "address", "MG Road" }, { "gstin", "22AAAAA0000A1Z5" },
            { "dl_number", "MH-MZ1-123456" }, { "user_id", "user-1" }, { "balance", -250.5 } });
        // Read back from the backend rather than reusing the inserted values, so it also includes
        // columns the insert did not name.
        const Record loaded = fixture.row("parties", id);
        sorvik::test::await(deleteParty(test::ownerIn(fixture.companyId()), id));
        QVERIFY(fixture.row("parties", id).isEmpty());

        // The restore keeps the old id: the row is found under it below, and a repeat collides
        // with it as a unique violation.
        sorvik::test::await(restoreParty(test::ownerIn(fixture.companyId()), loaded));
        const Record restored = fixture.row("parties", id);
        QCOMPARE(restored.value("dl_number").toString(), QStringLiteral("MH-MZ1-123456"));
        QCOMPARE(restored, loaded); // created_at too: the ledger's opening line keeps its date

        // A second undo of the same row is refused, not duplicated.
        QCOMPARE(test::failureOf(restoreParty(test::ownerIn(fixture.companyId()), loaded))
                     .value_or(backend::BackendError({}))
                     .code(),
            QStringLiteral("23505"));
    }

    void undoWindowForgetsTheParty()
    {
        PartyUndoWindow window(std::chrono::milliseconds(20));
        // The spy must exist before remember(), or the first signal would go uncounted.
        QSignalSpy changed(&window, &PartyUndoWindow::changed);
        window.remember(Record { { "id", "p1" } });
        QCOMPARE(window.remembered()->value("id").toString(), QStringLiteral("p1"));
        QCOMPARE(changed.count(), 1);
        // wait() runs an event loop and returns true only if changed is emitted again before the
        // deadline. The 20 ms window keeps this short, and the deadline is just the upper limit.
        QVERIFY(changed.wait(test::kWorkDeadlineMs)); // the window closes by itself
        QVERIFY(!window.remembered());
    }
};

QTEST_MAIN(TestPartyWrites)
#include "test_party_writes.moc"
