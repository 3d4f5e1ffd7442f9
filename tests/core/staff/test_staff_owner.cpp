// The owner of staff writes against the embedded backend: what a save
// stores (the PIN only hashed), what it refuses with nothing written, and
// the rewrite of a PIN kept from before hashing.
#include "backend/schema/company_columns.h"
#include "core/pin/pin_hasher.h"
#include "core/staff/staff_writes.h"
#include "support/await.h"
#include "support/company_fixture.h"
#include "support/owner_session.h"

#include <QtTest>

using namespace sorvik;
using namespace sorvik::staff;
using backend::Record;
using Users = backend::columns::CompanyUsers;

namespace {

// The shared starting row for a new member. It is const, so the tests that need a variant copy it
// first and change the copy. The permissions are a nested object, which the save has to keep as it
// is.
const Record kCashier { { "name", "Ravi" }, { "user_email", "ravi@shop.in" }, { "role", "Cashier" },
    { "permissions", QJsonObject { { "sales", QJsonObject { { "create", true } } } } } };

// Runs a save and reports how it ended: "" when it stored a row, else the
// failure's text.
QString saveOutcome(
    std::optional<QString> staffId, const QString &company, const Record &details, const QString &pin)
{
    // A backend error and StaffNotStored both come out as their text, so a test can compare a
    // refusal by its words whichever type carried it.
    try {
        test::await(saveStaffMember(test::ownerIn(company), staffId, company, details, pin));
        return {};
    } catch (const backend::BackendError &e) {
        return e.message();
    } catch (const StaffNotStored &e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

// refusals() checks the rules as a plain function with no backend at all; the other tests run the
// writes against a fixture of their own and read the stored row back.
class TestStaffOwner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusals_data()
    {
        QTest::addColumn<Record>("details");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("problem");
        Record blankName = kCashier;
        blankName.insert("name", "  ");
        Record withPin = kCashier;
        withPin.insert("pin", "1234");
        // The leading zero shows that a PIN is text: as a number, "0420" would become 420 and lose
        // a digit.
        QTest::newRow("new member") << kCashier << "0420" << true << QString();
        // On an edit an empty PIN means "leave it", and the details may hold just the columns that
        // change, so a missing name is no problem either.
        QTest::newRow("edit keeps pin") << Record { { "role", "Manager" } } << "" << false << QString();
        QTest::newRow("new without pin") << kCashier << "" << true << "A PIN is four digits.";
        // This is an edit: the PIN may be left empty there, but one that is given must still be
        // four digits.
        QTest::newRow("three digits") << kCashier << "123" << false << "A PIN is four digits.";
        QTest::newRow("not digits") << kCashier << "12a4" << true << "A PIN is four digits.";
        // Four characters that Unicode counts as digits, and QChar::isDigit() would accept; only
        // the ASCII digits 0 to 9 pass.
        QTest::newRow("arabic digits")
            << kCashier << QString::fromUtf8("١٢٣٤") << true << "A PIN is four digits.";
        QTest::newRow("blank name") << blankName << "1234" << true << "A staff member needs a name.";
        // The PIN has its own parameter. A "pin" inside the details would reach the row as plain
        // digits, so it is refused even when the parameter is empty.
        QTest::newRow("digits in the row") << withPin << "" << false << "A PIN is stored only hashed.";
    }
    void refusals()
    {
        QFETCH(Record, details);
        QFETCH(QString, pin);
        QFETCH(bool, isNew);
        QFETCH(QString, problem);
        // No problem is an empty optional, which becomes the empty text of the passing rows.
        QCOMPARE(staffMemberProblem(details, pin, isNew).value_or(QString()), problem);
    }

    void saveStoresHashAndEditKeepsIt()
    {
        test::CompanyFixture f;
        const QString id = test::awaitOrFail(
            saveStaffMember(test::ownerIn(f.companyId()), std::nullopt, f.companyId(), kCashier, "0420"),
            "save");
        Record row = f.row(Users::table, id);
        QCOMPARE(row.value(Users::companyId).toString(), f.companyId());
        QVERIFY(row.value(Users::userId).isNull());
        QCOMPARE(row.value(Users::permissions).toObject(), kCashier.value("permissions").toObject());
        const QString hash = row.value(Users::pin).toString();
        // The prefix names the hashing scheme. The rest is checked through verifyPin(), which
        // takes the digits and the stored text, and not against a fixed hash.
        QVERIFY(hash.startsWith("pbkdf2_sha256$"));
        QVERIFY(pin::verifyPin("0420", hash).matches);

        // Only the role is sent and the PIN is empty, so the other columns must stay. The hash is
        // compared as text below: hashing the PIN afresh would not count as keeping it.
        test::awaitOrFail(
            saveStaffMember(test::ownerIn(f.companyId()), id, f.companyId(), { { "role", "Manager" } }, ""),
            "edit");
        row = f.row(Users::table, id);
        QCOMPARE(row.value(Users::role).toString(), QStringLiteral("Manager"));
        QCOMPARE(row.value(Users::pin).toString(), hash);

        // The reverse case: no details at all, just a new PIN, which is a valid edit and replaces
        // the stored hash.
        test::awaitOrFail(
            saveStaffMember(test::ownerIn(f.companyId()), id, f.companyId(), {}, "9999"), "new pin");
        QVERIFY(pin::verifyPin("9999", f.row(Users::table, id).value(Users::pin).toString()).matches);
    }

    void refusedOrMissedWritesChangeNothing()
    {
        test::CompanyFixture f;
        const QString other = test::createTestCompany("Other Traders");
        QCOMPARE(saveOutcome(std::nullopt, f.companyId(), kCashier, "12"),
            QStringLiteral("A PIN is four digits."));
        // The PIN is checked before the insert, so not even a row without a PIN is left behind.
        QVERIFY(f.rows(Users::table).isEmpty());

        const QString id = test::awaitOrFail(
            saveStaffMember(test::ownerIn(f.companyId()), std::nullopt, f.companyId(), kCashier, "0420"),
            "save");
        // Another company's member is not reached by id alone.
        QCOMPARE(saveOutcome(id, other, { { "role", "Manager" } }, ""),
            QStringLiteral("The staff member no longer exists."));
        // Unlike the save above, a delete that matches no row ends without an error, so the row
        // has to be read again to see that it is still there.
        test::awaitOrFail(deleteStaffMember(test::ownerIn(other), id, other), "delete elsewhere");
        QCOMPARE(f.row(Users::table, id).value(Users::role).toString(), QStringLiteral("Cashier"));

        test::awaitOrFail(deleteStaffMember(test::ownerIn(f.companyId()), id, f.companyId()), "delete");
        QVERIFY(f.row(Users::table, id).isEmpty());
        // Saving under an id that is gone must fail and not insert the member again, which the
        // empty table below confirms.
        QCOMPARE(saveOutcome(id, f.companyId(), { { "role", "Manager" } }, ""),
            QStringLiteral("The staff member no longer exists."));
        QVERIFY(f.rows(Users::table).isEmpty());
    }

    void legacyPinIsRewrittenHashed()
    {
        test::CompanyFixture f;
        // The row is inserted directly because saveStaffMember() would hash the PIN, and the test
        // needs one still kept as plain digits.
        const QString id = f.insert(
            Users::table, { { "company_id", f.companyId() }, { "name", "Old" }, { "pin", "4321" } });
        test::awaitOrFail(storeStaffPin(test::ownerIn(f.companyId()), id, f.companyId(), "4321"), "rehash");
        const QString stored = f.row(Users::table, id).value(Users::pin).toString();
        QVERIFY(stored != QLatin1String("4321"));
        QVERIFY(pin::verifyPin("4321", stored).matches);
        // The rewrite keeps the four-digit rule too: "43" ends in an error.
        QVERIFY(test::failureOf(storeStaffPin(test::ownerIn(f.companyId()), id, f.companyId(), "43")));
    }

    // The sign-in's rewrite needs no right, the PIN being the proof: it
    // writes only the digits the row still holds, with the PIN that matches
    // them.
    void signInRewritesOnlyTheDigitsItMatched()
    {
        test::CompanyFixture f;
        const QString id = f.insert(
            Users::table, { { "company_id", f.companyId() }, { "name", "Old" }, { "pin", "4321" } });
        // Either exception type counts as a refusal. The lambda returns false only when the
        // rewrite ran to its end, so the checks below can tell the two apart.
        const auto refused = [&](const QString &pin, const QString &legacy) {
            try {
                test::await(rehashLegacyPin(id, f.companyId(), pin, legacy));
            } catch (const backend::BackendError &) {
                return true;
            } catch (const StaffNotStored &) {
                return true;
            }
            return false;
        };
        QVERIFY(refused("9999", "4321")); // not the PIN of those digits
        // PIN and digits agree with each other here, so only the comparison with the stored "4321"
        // can refuse the call.
        QVERIFY(refused("9999", "9999")); // not the digits the row holds
        // Checked after both refusals, so neither of them may have touched the row.
        QCOMPARE(f.row(Users::table, id).value(Users::pin).toString(), QStringLiteral("4321"));

        QVERIFY(!refused("4321", "4321"));
        const QString stored = f.row(Users::table, id).value(Users::pin).toString();
        QVERIFY(pin::verifyPin("4321", stored).matches);
        // Once rewritten, the old digits move nothing.
        QVERIFY(refused("4321", "4321"));
        // The row now holds the hash, so "4321" is no longer what it stores, and the refused call
        // leaves the hash exactly as it was.
        QCOMPARE(f.row(Users::table, id).value(Users::pin).toString(), stored);
    }
};

QTEST_GUILESS_MAIN(TestStaffOwner)
#include "test_staff_owner.moc"
