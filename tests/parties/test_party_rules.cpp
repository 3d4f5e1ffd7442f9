// Opening balance, form rules, search and tabs of the parties screens, without a
// backend.
#include "core/parties/party_writes.h"
#include "features/parties/party_balance_form.h"
#include "features/parties/party_form_state.h"
#include "features/parties/party_list_filter.h"
#include "features/parties/party_types.h"
#include "party_test_metatypes.h"
#include "support/money_metatype.h"

#include <QTest>

#include <cmath>

using namespace sorvik::parties;
using sorvik::Money;
using sorvik::backend::Record;
using sorvik::backend::Records;

namespace {

// The id is the name itself, so rows in one test need distinct names. Type and phone are JSON
// values rather than strings so that a test can pass null or a number. No balance, gstin or email
// is set; a test that needs one inserts it.
Record party(const QString &name, const QJsonValue &type, const QJsonValue &phone = QJsonValue::Null)
{
    return Record { { "id", name }, { "party_name", name }, { "party_type", type },
        { "phone_number", phone } };
}

// Keeps the order of the rows, so comparing against a list checks the sorting as well as which
// parties are there.
QStringList names(const Records &rows)
{
    QStringList out;
    for (const Record &row : rows)
        out << row.value("party_name").toString();
    return out;
}

} // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data: the _data slot fills a
// table and the test slot runs once per row, reading its cells with QFETCH. Renaming one of a pair
// without the other breaks the link. The cases work on records built in memory, following a party
// from stored record to form, from form to the row to save, and from a list to its tabs.
class TestPartyRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The expected balance in rupees as plain text; "refused" when the reader
    // refuses the text (never stored as 0 in its place).
    void amountBecomesSignedBalance_data()
    {
        // Column names and types must match the QFETCH calls in the test slot exactly, and each
        // column type must be known to Qt's metatype system.
        QTest::addColumn<QString>("amount");
        QTest::addColumn<BalanceType>("type");
        QTest::addColumn<QString>("balance");
        // The choice carries the sign: a typed minus is refused, never turned around.
        QTest::newRow("minus typed, to receive") << "-5" << BalanceType::Receive << "refused";
        QTest::newRow("to pay") << "200" << BalanceType::Pay << "-200.00";
        QTest::newRow("minus typed, to pay") << "-200" << BalanceType::Pay << "refused";
        QTest::newRow("thousands separator") << "1,500" << BalanceType::Receive << "1500.00";
        // Indian grouping puts two digits in the groups above the last three. The commas are
        // dropped to give 150000, and the Pay choice then makes it -150000.00.
        QTest::newRow("indian groups") << "1,50,000" << BalanceType::Pay << "-150000.00";
        // An empty amount counts as zero, not as a refusal. With Pay it also covers negating zero,
        // which the sign check at the end of the test looks at.
        QTest::newRow("empty to pay") << "" << BalanceType::Pay << "0.00";
        QTest::newRow("not a number") << "abc" << BalanceType::Pay << "refused";
        QTest::newRow("blanks around") << " 99.5 " << BalanceType::Receive << "99.50";
        QTest::newRow("infinity is no amount") << "inf" << BalanceType::Receive << "refused";
        // Typed text is refused rather than rounded, unlike a stored balance, where 100.456 opens
        // in the form as 100.46.
        QTest::newRow("a third decimal") << "100.455" << BalanceType::Pay << "refused";
        QTest::newRow("to the paisa") << "100.45" << BalanceType::Pay << "-100.45";
    }
    void amountBecomesSignedBalance()
    {
        QFETCH(QString, amount);
        QFETCH(BalanceType, type);
        QFETCH(QString, balance);
        const sorvik::MoneyReading typed = balanceFromAmount(amount, type);
        // A refused reading has no amount to compare, so this branch checks the error and returns
        // before the value is dereferenced. The error has to name the field, since it is shown as
        // the form's message.
        if (balance == "refused") {
            QVERIFY(!typed.ok());
            QVERIFY2(typed.error.contains("Opening Balance"), qPrintable(typed.error));
            return;
        }
        QVERIFY2(typed.ok(), qPrintable(typed.error));
        QCOMPARE(typed.value->toPlainText(), balance);
        const double stored = typed.value->toStored();
        // Negative zero compares equal to 0, so only signbit can tell the two apart.
        QVERIFY2(!(stored == 0 && std::signbit(stored)), "a zero balance is stored without a sign");
    }

    // Starts from a stored balance of 750 and types text that begins with digits. The row must
    // lack the balance key altogether: 12 would be a half-read amount, and 0 would replace the
    // real balance.
    void refusedAmountWritesNoBalance()
    {
        Record row = party("Asha", kCustomer);
        row.insert("balance", 750);
        PartyFormState state = PartyFormState::forEdit(row);
        state.amount = "12abc";
        QVERIFY(state.validationMessage().has_value());
        QVERIFY(!state.balance().has_value());
        QVERIFY(!state.row("c1", std::nullopt).contains("balance"));
    }

    void storedBalanceReopensForm_data()
    {
        QTest::addColumn<QJsonValue>("balance");
        QTest::addColumn<BalanceType>("type");
        QTest::addColumn<QString>("amount");
        // The sign moves into the choice and the amount is shown without it: -1500 opens as Pay
        // with "1500". Whole amounts show no decimals, fractions show two.
        QTest::newRow("owed to supplier") << QJsonValue(-1500) << BalanceType::Pay << "1500";
        QTest::newRow("fraction") << QJsonValue(250.5) << BalanceType::Receive << "250.50";
        QTest::newRow("zero") << QJsonValue(0) << BalanceType::Receive << "0";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Null) << BalanceType::Receive << "0";
        QTest::newRow("three decimals") << QJsonValue(100.456) << BalanceType::Receive << "100.46";
        // Balances are read to the paisa: what is left below one is none.
        QTest::newRow("below a paisa owed") << QJsonValue(-0.004) << BalanceType::Receive << "0";
        // Halves round away from zero: -0.005 becomes -0.01, which is still owed, so the form
        // opens as Pay with "0.01". The row above rounds to zero and so falls back to Receive.
        QTest::newRow("half a paisa owed") << QJsonValue(-0.005) << BalanceType::Pay << "0.01";
    }
    void storedBalanceReopensForm()
    {
        QFETCH(QJsonValue, balance);
        QFETCH(BalanceType, type);
        QFETCH(QString, amount);
        Record row = party("Asha", kSupplier);
        row.insert("balance", balance);
        const PartyFormState state = PartyFormState::forEdit(row);
        QCOMPARE(state.balanceType, type);
        QCOMPARE(state.amount, amount);
        // Opening a record is not an edit, even when rounding changed what is shown: 100.456
        // appears as "100.46" and must still count as unchanged.
        QVERIFY(!state.balanceChanged());
    }

    void saveIsRefusedWithMessage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("gstType");
        QTest::addColumn<QString>("gstin");
        QTest::addColumn<QString>("message");
        QTest::newRow("regular without GSTIN") << "Acme" << kGstRegular << "" << kGstinRequiredMessage;
        QTest::newRow("composite with blank GSTIN")
            << "Acme" << kGstComposite << "   " << kGstinRequiredMessage;
        QTest::newRow("blank name") << "   " << kGstUnregistered << "" << kNameRequiredMessage;
        // Both the name and the GSTIN are missing here, so the row fixes which message wins.
        QTest::newRow("name checked first") << "" << kGstRegular << "" << kNameRequiredMessage;
        QTest::newRow("unregistered needs none") << "Acme" << kGstUnregistered << "" << QString();
        QTest::newRow("composite with GSTIN") << "Acme" << kGstComposite << "22AAAAA0000A1Z5" << QString();
    }
    void saveIsRefusedWithMessage()
    {
        QFETCH(QString, name);
        QFETCH(QString, gstType);
        QFETCH(QString, gstin);
        QFETCH(QString, message);
        // Party type and amount stay at the defaults of a new form. Those must pass validation
        // themselves, or the rows that expect no message would fail.
        PartyFormState state = PartyFormState::forNew();
        state.name = name;
        state.gstType = gstType;
        state.gstin = gstin;
        // No message becomes an empty string, so an expected QString() means the form accepts the
        // input.
        QCOMPARE(state.validationMessage().value_or(QString()), message);
    }

    // The form refuses what the save would refuse, with the save's message:
    // only "Customer" and "Supplier" are stored.
    void formAndSaveAgreeOnPartyTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("message");
        const QString refused = QStringLiteral("A party is a Customer or a Supplier.");
        QTest::newRow("customer") << kCustomer << false << QString();
        QTest::newRow("supplier, edited") << kSupplier << true << QString();
        // The comparison is exact, so a difference in case alone is enough for a refusal.
        QTest::newRow("lower case") << "customer" << false << refused;
        QTest::newRow("another word, edited") << "Vendor" << true << refused;
        QTest::newRow("none") << "" << false << refused;
    }
    void formAndSaveAgreeOnPartyTypes()
    {
        QFETCH(QString, type);
        QFETCH(bool, editing);
        QFETCH(QString, message);
        // The edited record starts with a valid type, which is then overwritten, so a refusal can
        // only come from the new type.
        PartyFormState state
            = editing ? PartyFormState::forEdit(party("Acme", kCustomer)) : PartyFormState::forNew();
        state.name = QStringLiteral("Acme");
        state.partyType = type;
        QCOMPARE(state.validationMessage().value_or(QString()), message);
        // The row built by the form goes through the save's own check, which is told whether this
        // is an add. The form must hand the bad type on unchanged, or the two messages would
        // differ.
        QCOMPARE(partyRowProblem(state.row("c1", std::nullopt), !editing).value_or(QString()), message);
    }

    // The typed amount is refused with the field's name, never stored as 0.
    void openingAmountIsRefusedWithMessage_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("letter O for zero") << "1,5OO"
                                           << "Opening Balance must be a number";
        QTest::newRow("beyond paise") << "100.456"
                                      << "Opening Balance can have at most 2 decimals";
        QTest::newRow("infinity") << "inf"
                                  << "Opening Balance must be a number";
        QTest::newRow("grouped") << "1,500" << QString();
        QTest::newRow("empty") << "" << QString();
    }
    void openingAmountIsRefusedWithMessage()
    {
        QFETCH(QString, amount);
        QFETCH(QString, message);
        PartyFormState state = PartyFormState::forNew();
        state.name = "Acme";
        state.amount = amount;
        QCOMPARE(state.validationMessage().value_or(QString()), message);
        // The only accepted amount that is not empty is "1,500", hence the fixed 1500. Another
        // accepted amount in the table would need its own expected value. The positive result also
        // relies on a new form starting with Receive.
        if (message.isEmpty() && !amount.isEmpty())
            QCOMPARE(state.row("c1", std::nullopt).value("balance").toDouble(), 1500.0);
    }

    // The record carries no GST type, so the form derives it from the GSTIN: a value gives
    // Regular, null gives Unregistered.
    void storedGstinReopensAsRegular()
    {
        Record row = party("Acme", kCustomer);
        row.insert("gstin", "22AAAAA0000A1Z5");
        QCOMPARE(PartyFormState::forEdit(row).gstType, kGstRegular);
        row.insert("gstin", QJsonValue::Null);
        QCOMPARE(PartyFormState::forEdit(row).gstType, kGstUnregistered);
    }

    void rowWritesBalanceOnlyWhenTouched_data()
    {
        QTest::addColumn<bool>("editMode");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<BalanceType>("type");
        QTest::addColumn<bool>("writesBalance");
        QTest::newRow("add always writes") << false << "" << BalanceType::Receive << true;
        // The stored 100.456 is shown as "100.46". Leaving that text alone must not write the
        // rounded figure back over the stored one.
        QTest::newRow("edit untouched") << true << "100.46" << BalanceType::Receive << false;
        QTest::newRow("edit same value retyped") << true << "100.460" << BalanceType::Receive << false;
        QTest::newRow("edit new amount") << true << "150" << BalanceType::Receive << true;
        // The amount is the same but the sign turns, from 100.46 to -100.46, so the choice alone
        // counts as a change.
        QTest::newRow("edit type flipped") << true << "100.46" << BalanceType::Pay << true;
    }
    void rowWritesBalanceOnlyWhenTouched()
    {
        QFETCH(bool, editMode);
        QFETCH(QString, amount);
        QFETCH(BalanceType, type);
        QFETCH(bool, writesBalance);
        Record stored = party("  Asha Traders ", kSupplier, "98");
        stored.insert("balance", 100.456);
        PartyFormState state = editMode ? PartyFormState::forEdit(stored) : PartyFormState::forNew();
        state.name = "  Asha Traders ";
        state.amount = amount;
        state.balanceType = type;
        const Record row = state.row("company-1", std::nullopt);
        QCOMPARE(row.contains("balance"), writesBalance);
        QCOMPARE(row.value("party_name").toString(), QStringLiteral("Asha Traders"));
        // With no user passed, user_id is null, while email, which nothing here fills in, gets no
        // key at all.
        QVERIFY(row.value("user_id").isNull());
        QVERIFY(!row.contains("email"));
    }

    // Parties whose type is null or differs in case (B, D and E) appear under neither tab.
    void tabsHoldExactTypesOnly()
    {
        const Records rows { party("A", "Customer"), party("B", "customer"), party("C", "Supplier"),
            party("D", QJsonValue::Null), party("E", "SUPPLIER") };
        QCOMPARE(names(partiesOfType(rows, kCustomer)), QStringList { "A" });
        QCOMPARE(names(partiesOfType(rows, kSupplier)), QStringList { "C" });
    }

    void searchMatchesNamePhoneAndType_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("customers");
        QTest::addColumn<QStringList>("suppliers");
        // One query hits two fields: Kiran 98 by name and Ravi by the phone 98450.
        QTest::newRow("phone or name") << "98" << QStringList { "Kiran 98" } << QStringList { "Ravi" };
        QTest::newRow("type text") << "sup" << QStringList {} << QStringList { "Meena", "Ravi" };
        QTest::newRow("ignores case") << "KIRAN" << QStringList { "Kiran 98" } << QStringList {};
        // The query is not trimmed. The blank matches the space inside "Kiran 98"; trimmed, it
        // would be empty and show everyone.
        QTest::newRow("a blank is a search") << " " << QStringList { "Kiran 98" } << QStringList {};
        QTest::newRow("empty shows all")
            << "" << QStringList { "Anil", "Kiran 98" } << QStringList { "Meena", "Ravi" };
    }
    void searchMatchesNamePhoneAndType()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, customers);
        QFETCH(QStringList, suppliers);
        // The list is sorted before it is searched and split, so the expected names are
        // alphabetical and both later steps must keep the order. Anil's phone is a JSON number and
        // two others are null, so the search also meets phones that are not text.
        const Records loaded = sortedByName({ party("Ravi", "Supplier", "98450"),
            party("Kiran 98", "Customer"), party("Anil", "Customer", 12345), party("Meena", "Supplier") });
        const Records shown = searchParties(loaded, query);
        QCOMPARE(names(partiesOfType(shown, kCustomer)), customers);
        QCOMPARE(names(partiesOfType(shown, kSupplier)), suppliers);
    }

    void namesSortIgnoringCase()
    {
        const Records rows { party("beta", kCustomer), party("Zed", kCustomer), party("ant", kCustomer),
            party("Alpha", kCustomer) };
        // Plain character order would put capitals first: Alpha, Zed, ant, beta. The extra
        // parentheses keep the macro from splitting the list at its commas.
        QCOMPARE(names(sortedByName(rows)), (QStringList { "Alpha", "ant", "beta", "Zed" }));
    }

    // The second argument is the search text: when it is empty the tab has no parties yet,
    // otherwise the search found none.
    void emptyTabTexts()
    {
        QCOMPARE(emptyTabText(kCustomer, ""), QStringLiteral("No Customer added yet."));
        QCOMPARE(emptyTabText(kSupplier, "x"), QStringLiteral("No Supplier match your search."));
    }
};

// Runs on QCoreApplication, so no display is needed. The moc include has to follow because the
// Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestPartyRules)
#include "test_party_rules.moc"
