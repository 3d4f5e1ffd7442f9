// Payments through the one write path: the readers every screen shares, the
// balance move a payment makes and takes back, its fund entry and this
// machine's copy, a failure at each step and a lost commit.
#include "backend/backend_client.h"
#include "backend/embedded/embedded_backend.h"
#include "backend/schema.h"
#include "core/funds/funds_mirror.h"
#include "core/payments/party_payment.h"
#include "core/payments/payment_save.h"
#include "core/payments/payment_writes.h"
#include "core/payments/receipt_numbers.h"
#include "core/preferences.h"
#include "sales_fixture.h"
#include "support/await.h"
#include "support/losing_commits.h"
#include "support/owner_session.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace sorvik;
using namespace sorvik::payments;
using backend::Record;
using backend::Records;
using test::SalesFixture;

namespace {

// Drives payments through two entrances, the ledger's recordPartyPayment and the form's
// savePayment, and checks four places after them: the party's balance, the payment row, the
// company fund entry and the copy of that entry kept in the preferences. The helpers build a
// payment or a draft, save it as the owner, and read rows straight from the real backend. Writes
// pass through the fixture's spy, whose before hook lets a case count queries or make one throw.
// Preferences must be installed before the first case, because the mirror is read from them. Cases
// that swap the backend put it back themselves.
PartyPayment newPayment(
    const QString &company, const QString &party, double rupees, bool in, const QString &mode)
{
    PartyPayment p;
    p.companyId = company;
    p.partyId = party;
    p.amount = Money::fromStored(rupees);
    p.paymentType = in ? kPaymentIn : kPaymentOut;
    p.balanceEffect = balanceEffectFor(in);
    p.paymentDate = QStringLiteral("2026-03-15T10:30:00.000");
    p.paymentMode = mode;
    p.paymentStatus = QStringLiteral("Completed");
    return p;
}

// Unless a case says otherwise the draft is a completed cash payment with no receipt number, so
// the save has to propose one.
PaymentDraft newDraft(const QString &company, const QString &party, qint64 rupees, bool in,
    const QString &mode = QStringLiteral("Cash"), const QString &status = QStringLiteral("Completed"))
{
    PaymentDraft d;
    d.companyId = company;
    d.partyId = party;
    d.moneyIn = in;
    d.amount = Money::fromRupees(rupees);
    d.paymentDate = QDateTime(QDate(2026, 3, 15), QTime(10, 30));
    d.mode = mode;
    d.status = status;
    return d;
}

SavedPayment saved(PaymentDraft d, std::optional<QString> id = std::nullopt)
{
    // Made in its own statement because the draft is moved in the next one; arguments are
    // evaluated in no fixed order, and companyId could be read after the move.
    const Session owner = test::ownerIn(d.companyId);
    return test::awaitOrFail(savePayment(owner, std::move(d), QStringLiteral("Anil"), std::move(id)), "save");
}

// Goes to f.real and not to the spy, so looking at the result neither counts as a query nor sets
// off an injected failure. The order by id makes two snapshots of the same rows compare equal.
Records rowsOf(SalesFixture &f, const QString &table)
{
    return f.rows(f.real->from(table)
                      .select(QStringLiteral("*"))
                      .eq(QStringLiteral("company_id"), f.company)
                      .order(QStringLiteral("id")));
}

// Builds a new mirror for each call, so it shows what the preferences hold now and not what an
// earlier reader kept.
QList<FundEntry> mirrored(const SalesFixture &f)
{
    return FundsMirror(Preferences::instance(), f.company).readEntries();
}

} // namespace

class TestPartyPayments : public QObject
{
    Q_OBJECT

    // The funds copy of this machine lives in the preferences.
    QTemporaryDir m_prefsDir;

private Q_SLOTS:
    void initTestCase()
    {
        test::requireIsolatedHome();
        Preferences::setInstance(std::make_shared<Preferences>(m_prefsDir.filePath("preferences.json")));
    }
    // Lets go of the preferences while m_prefsDir still exists; the directory is removed only when
    // the test object is destroyed.
    void cleanupTestCase() { Preferences::setInstance(nullptr); }

    void modeAndStatusReadTheFirstSetColumn_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("status");
        QTest::newRow("nothing set") << QJsonObject {} << "Cash"
                                     << "Completed";
        // Every column here disagrees with the next, so the result shows the order of reading:
        // payment_mode beats payment_method, and payment_status beats status.
        QTest::newRow("first columns") << QJsonObject { { "payment_mode", "UPI" },
            { "payment_method", "Bank" }, { "payment_status", "Pending" }, { "status", "Completed" } }
                                       << "UPI"
                                       << "Pending";
        // A column that is present but null counts as not set, so the reader goes on to
        // payment_method. The status falls through to transfer_status in the same way.
        QTest::newRow("second columns") << QJsonObject { { "payment_mode", QJsonValue() },
            { "payment_method", "Cheque" }, { "transfer_status", "Pending" } }
                                        << "Cheque"
                                        << "Pending";
        QTest::newRow("third columns") << QJsonObject { { "mode", "Bank" }, { "status", "Failed" } } << "Bank"
                                       << "Failed";
    }
    void modeAndStatusReadTheFirstSetColumn()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, mode);
        QFETCH(QString, status);
        QCOMPARE(paymentModeOf(row), mode);
        QCOMPARE(paymentStatusOf(row), status);
    }

    void moveFollowsEffectThenType_data()
    {
        QTest::addColumn<QJsonValue>("effect");
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("movePaise");
        // The effect and the type contradict each other on purpose in the first two rows. Credit
        // on a Payment Out still lowers the balance, so the type is consulted only when there is
        // no effect.
        QTest::newRow("credit lowers") << QJsonValue("credit") << "Payment Out" << qint64(-50000);
        // Upper case shows that the effect is compared without regard to case.
        QTest::newRow("debit raises") << QJsonValue("DEBIT") << "Payment In" << qint64(50000);
        QTest::newRow("no effect, in lowers") << QJsonValue() << "Payment In" << qint64(-50000);
        // An empty effect is treated like null: the type decides, and a Payment In of 500 moves
        // the balance by -50000 paise.
        QTest::newRow("empty effect, in lowers") << QJsonValue("") << "Payment In" << qint64(-50000);
        QTest::newRow("no effect, out raises") << QJsonValue() << "Payment Out" << qint64(50000);
    }
    void moveFollowsEffectThenType()
    {
        QFETCH(QJsonValue, effect);
        QFETCH(QString, type);
        QFETCH(qint64, movePaise);
        Record row { { "amount", 500.0 }, { "payment_type", type }, { "balance_effect", effect } };
        QCOMPARE(PartyPayment::fromRecord(row).move(), Money::fromPaise(movePaise));
    }

    void recordMovesBalanceAndKeepsFundEntry_data()
    {
        QTest::addColumn<bool>("in");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("balanceAfter");
        QTest::addColumn<QString>("account");
        // The party starts at 1200, so 500 in leaves 700 and 500 out leaves 1700. Cash goes to the
        // cash account; UPI and Cheque both go to the bank.
        QTest::newRow("in, cash") << true << "Cash" << 700.0 << "cash";
        QTest::newRow("in, UPI") << true << "UPI" << 700.0 << "bank";
        QTest::newRow("out, cheque") << false << "Cheque" << 1700.0 << "bank";
    }
    void recordMovesBalanceAndKeepsFundEntry()
    {
        QFETCH(bool, in);
        QFETCH(QString, mode);
        QFETCH(double, balanceAfter);
        QFETCH(QString, account);
        SalesFixture f;
        const QString party = f.addCustomer("Anil", 1200);
        const RecordedPayment recorded
            = test::awaitOrFail(recordPartyPayment(test::ownerIn(f.company),
                                    newPayment(f.company, party, 500, in, mode), QStringLiteral("Anil")),
                "record");

        QCOMPARE(f.number("parties", party, "balance"), balanceAfter);
        // The balance handed back must be the one stored, since a caller can show it without
        // reading the party again.
        QCOMPARE(recorded.partyBalance, Money::fromStored(balanceAfter));
        const Records stored = rowsOf(f, "party_payments");
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().value("id").toString(), recorded.payment.id);
        QCOMPARE(stored.first().value("balance_effect").toString(), in ? "credit" : "debit");
        // The payment went in with the status Completed, yet the ledger's write leaves the column
        // null. Readers must therefore treat null as completed.
        QVERIFY(stored.first().value("payment_status").isNull()); // read as completed
        QVERIFY(stored.first().value("note").isNull());

        const Records entries = rowsOf(f, "company_fund_entries");
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().value("account").toString(), account);
        QCOMPARE(entries.first().value("type").toString(), in ? "in" : "out");
        QCOMPARE(entries.first().value("source").toString(), QStringLiteral("Party: Anil"));
        // source_id ties the fund entry to its payment; the later cases find an entry by it.
        QCOMPARE(entries.first().value("source_id").toString(), recorded.payment.id);
        QCOMPARE(mirrored(f).size(), 1);
        // The mirrored entry carries the database row's id, so the two copies can be matched one
        // to one.
        QCOMPARE(mirrored(f).first().id, entries.first().value("id").toString());
    }

    void amountsOutsideTheRangeWriteNothing()
    {
        SalesFixture f;
        const QString party = f.addCustomer("Anil", 100);
        // Zero, a negative amount, and one paisa above 1,000,000,000. The payments are read after
        // each, so the amount that slipped through would be the one that stops the loop.
        for (double amount : { 0.0, -5.0, 1000000000.01 }) {
            QVERIFY(test::failureOf(recordPartyPayment(
                test::ownerIn(f.company), newPayment(f.company, party, amount, true, "Cash"), {})));
            QVERIFY(rowsOf(f, "party_payments").isEmpty());
        }
        QCOMPARE(f.number("parties", party, "balance"), 100.0);
    }

    // The delete takes back exactly the move the payment made, whichever
    // columns decided it, and its fund entry with it.
    void deleteTakesBackTheShownMove_data()
    {
        QTest::addColumn<QJsonValue>("effect");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("recorded"); // the balance once the payment is in
        // From 500, a payment of 200 out gives 700 and one in gives 300. The pairs with and
        // without an effect end on the same balance, so the delete has to work out the move by the
        // same rule as the record.
        QTest::newRow("out, debit") << QJsonValue("debit") << "Payment Out" << 700.0;
        QTest::newRow("out, no effect") << QJsonValue() << "Payment Out" << 700.0;
        QTest::newRow("in, credit") << QJsonValue("credit") << "Payment In" << 300.0;
        QTest::newRow("in, no effect") << QJsonValue() << "Payment In" << 300.0;
    }
    void deleteTakesBackTheShownMove()
    {
        QFETCH(QJsonValue, effect);
        QFETCH(QString, type);
        QFETCH(double, recorded);
        SalesFixture f;
        const QString party = f.addCustomer("Bina", 500);
        PartyPayment p = newPayment(f.company, party, 200, type == kPaymentIn, "Cash");
        p.paymentType = type;
        // Replaces the effect that newPayment filled in. A null in the data becomes an empty
        // optional, which leaves the type to decide the direction.
        p.balanceEffect = effect.isNull() ? std::nullopt : std::optional(effect.toString());
        const QString id = test::awaitOrFail(
            recordPartyPayment(test::ownerIn(f.company), p, QStringLiteral("Bina")), "record")
                               .payment.id;
        // Checked before the delete, so that finding no entry afterwards proves it was removed and
        // not that it was never written.
        QCOMPARE(rowsOf(f, "company_fund_entries").size(), 1);
        QCOMPARE(f.number("parties", party, "balance"), recorded);

        const std::optional<PartyPayment> deleted
            = test::awaitOrFail(deletePartyPayment(test::ownerIn(f.company), id), "delete");
        QVERIFY(deleted);
        QCOMPARE(f.number("parties", party, "balance"), 500.0);
        QVERIFY(rowsOf(f, "party_payments").isEmpty());
        QVERIFY(rowsOf(f, "company_fund_entries").isEmpty());
        QVERIFY(mirrored(f).isEmpty());

        // Gone already: nothing moves again.
        QVERIFY(!test::awaitOrFail(deletePartyPayment(test::ownerIn(f.company), id), "second delete"));
        // The second delete returned an empty optional and no error. Had it moved the balance
        // again, 500 would have shifted by another 200.
        QCOMPARE(f.number("parties", party, "balance"), 500.0);
    }

    // The form's save: every column it keeps, the number it proposes, the
    // balance move, and a fund entry only while completed.
    void formSaveRecordsAndCompletes()
    {
        SalesFixture f;
        const QString party = f.addCustomer("Anil", 1200);
        PaymentDraft cash = newDraft(f.company, party, 500, true);
        const SavedPayment first = saved(cash);
        QCOMPARE(f.number("parties", party, "balance"), 700.0);
        QCOMPARE(first.partyBalance, Money::fromRupees(700));
        // The draft had no receipt number and the company has no payments yet, so the proposal
        // starts at 1.
        QCOMPARE(first.receiptNumber, QStringLiteral("RCP-1"));
        const Record row = f.rows("party_payments", "id", first.payment.id).first();
        QCOMPARE(row.value("balance_effect").toString(), QStringLiteral("credit"));
        QCOMPARE(row.value("payment_type").toString(), QStringLiteral("Payment In"));
        QCOMPARE(row.value("note").toString(), QString()); // "" not null
        // toString gives an empty string for null as well, so only isString tells a stored "" from
        // null.
        QVERIFY(row.value("note").isString());
        // The form writes the mode to all three columns and the status to all three of its own, so
        // a reader gets the same answer from whichever it looks at first.
        for (const char *column : { "payment_mode", "payment_method", "mode" })
            QCOMPARE(row.value(column).toString(), QStringLiteral("Cash"));
        for (const char *column : { "payment_status", "transfer_status", "status" })
            QCOMPARE(row.value(column).toString(), QStringLiteral("Completed"));
        Records entries = rowsOf(f, "company_fund_entries");
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().value("account").toString(), QStringLiteral("cash"));

        // Cash is always completed, whatever status the form held.
        QCOMPARE(paymentFormRow(newDraft(f.company, party, 1, true, "Cash", "Pending"), {})
                     .value("status")
                     .toString(),
            QStringLiteral("Completed"));

        // A pending payment moves the balance at once, 700 + 300 = 1000, but the fund entries stay
        // at one, the earlier cash payment's.
        const SavedPayment bank = saved(newDraft(f.company, party, 300, false, "Bank", "Pending"));
        QCOMPARE(bank.receiptNumber, QStringLiteral("RCP-2"));
        QCOMPARE(f.number("parties", party, "balance"), 1000.0);
        QCOMPARE(rowsOf(f, "company_fund_entries").size(), 1);
        QVERIFY(isPendingPayment(f.rows("party_payments", "id", bank.payment.id).first()));

        // Completing only adds the fund entry held back at the save. The balance took its move
        // then, so it has to stay at 1000; moving it here would count the 300 twice.
        const PartyPayment completed
            = test::awaitOrFail(markPaymentCompleted(test::ownerIn(f.company), bank.payment.id), "complete");
        QCOMPARE(completed.paymentStatus, QStringLiteral("Completed"));
        QVERIFY(!isPendingPayment(f.rows("party_payments", "id", bank.payment.id).first()));
        entries = f.rows("company_fund_entries", "source_id", bank.payment.id);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().value("account").toString(), QStringLiteral("bank"));
        QCOMPARE(entries.first().value("type").toString(), QStringLiteral("out"));
        QCOMPARE(f.number("parties", party, "balance"), 1000.0);
        // One copy for the cash payment and one for the bank payment now completed.
        QCOMPARE(mirrored(f).size(), 2);
    }

    void markingAPaymentGoneWritesNothing()
    {
        SalesFixture f;
        const QString party = f.addCustomer("Anil", 0);
        // Saved as pending, so no fund entry exists at any point before the marking and the empty
        // tables below can be laid to it alone.
        const SavedPayment bank = saved(newDraft(f.company, party, 300, true, "Cheque", "Pending"));
        test::awaitOrFail(deletePartyPayment(test::ownerIn(f.company), bank.payment.id), "delete");
        const std::optional<backend::BackendError> error
            = test::failureOf(markPaymentCompleted(test::ownerIn(f.company), bank.payment.id));
        QVERIFY(error);
        // The payment is no longer there to update, and this is reported as a failed update, not
        // passed over as the second delete of a payment is.
        QCOMPARE(error->message(), kUpdateFailedMessage);
        QVERIFY(rowsOf(f, "company_fund_entries").isEmpty());
        QVERIFY(mirrored(f).isEmpty());
    }

    void receiptNumbersFollowTheLastDigitRun_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("next");
        QTest::newRow("none") << QStringList {} << "RCP-1";
        // As text RCP-9 sorts after RCP-10 and would give 10 again. Compared as numbers the
        // highest is 10, so the next is 11.
        QTest::newRow("numeric order") << QStringList { "RCP-9", "RCP-10" } << "RCP-11";
        // Only the last run of digits counts: 0007 is 7, so the next is RCP-8. The 2024 before it
        // is ignored, and the padding is not carried over.
        QTest::newRow("last run counts") << QStringList { "RCP-2024-0007" } << "RCP-8";
        QTest::newRow("leading zeros") << QStringList { "RCP-007" } << "RCP-8";
        // The prefix plays no part in the search for the highest number: 500 beats 12, and the
        // proposal is RCP-501 with its own prefix.
        QTest::newRow("typed beside") << QStringList { "R-500", "RCP-12" } << "RCP-501";
        QTest::newRow("no digits") << QStringList { "CASH" } << "RCP-1";
        // A run too long for a 64-bit integer is left out and does not overflow, so the 3 beside
        // it decides and RCP-4 follows.
        QTest::newRow("beyond 64 bits") << QStringList { "RCP-99999999999999999999", "RCP-3" } << "RCP-4";
    }
    void receiptNumbersFollowTheLastDigitRun()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, next);
        SalesFixture f;
        const QString party = f.addCustomer("Anil", 0);
        for (const QString &number : stored) {
            PaymentDraft d = newDraft(f.company, party, 1, true);
            d.receiptNumber = number;
            saved(d);
        }
        // Forgets the queries of the saves above, so that the count below covers the proposal
        // alone.
        f.spy->clear();
        QCOMPARE(
            test::awaitOrFail(PaymentReceiptNumberService::generateNextReceiptNumber(f.company), "propose"),
            next);
        QCOMPARE(f.spy->state().seen.size(), 1); // one aggregate, not every number
        // No row limit on the query, so an old payment with a high number cannot fall outside what
        // is searched.
        QCOMPARE(f.spy->state().seen.first().limit, std::nullopt);
        // An empty field gets the proposal at the save.
        QCOMPARE(saved(newDraft(f.company, party, 1, true)).receiptNumber, next);
    }

    void receiptProposalWithoutCompanyOrBackend()
    {
        SalesFixture f;
        f.spy->clear();
        // Without a company there is nothing to look up: RCP-1 comes back and no query is sent.
        QCOMPARE(test::awaitOrFail(PaymentReceiptNumberService::generateNextReceiptNumber(QString()), "none"),
            QStringLiteral("RCP-1"));
        QVERIFY(f.spy->state().seen.isEmpty());
        // Throws before any query goes on, so the proposal meets a backend that cannot be reached.
        // It must pass the error on, because an invented number could already belong to another
        // payment.
        f.spy->state().before = [](const backend::QuerySpec &) { throw backend::BackendError("offline"); };
        const std::optional<backend::BackendError> error
            = test::failureOf(PaymentReceiptNumberService::generateNextReceiptNumber(f.company));
        f.spy->state().before = nullptr;
        QVERIFY(error); // never a number made up from the clock
        QCOMPARE(receiptProposalFailedText(error->message()),
            QStringLiteral("Could not propose a receipt number: offline"));
        QCOMPARE(lastDigitRun("RCP-2024-0007"), std::optional<qint64>(7));
        // Text without digits gives an empty optional and not 0.
        QCOMPARE(lastDigitRun("abc"), std::nullopt);
    }

    // Ruling 35 for receipts: a proposal left as it was moves on, a typed
    // number held by another payment is refused, an edit keeps its own.
    void receiptNumbersStayUnique()
    {
        SalesFixture f;
        const QString party = f.addCustomer("Anil", 0);
        const SavedPayment first = saved(newDraft(f.company, party, 10, true));
        PaymentDraft stale = newDraft(f.company, party, 20, true);
        // emplace returns the string it stored, so the number and the proposal are set to the same
        // text. Their being equal marks a number the user did not change. RCP-1 is already held by
        // the first payment, so the save moves on to RCP-2.
        stale.receiptNumber = stale.proposedReceipt.emplace(QStringLiteral("RCP-1"));
        QCOMPARE(saved(stale).receiptNumber, QStringLiteral("RCP-2"));

        // No proposedReceipt is set here, which makes RCP-2 a number the user typed. The save may
        // not change it silently, so it refuses.
        PaymentDraft typed = newDraft(f.company, party, 30, true);
        typed.receiptNumber = QStringLiteral("RCP-2");
        const std::optional<backend::BackendError> error
            = test::failureOf(savePayment(test::ownerIn(f.company), typed, {}));
        QVERIFY(error);
        QCOMPARE(error->message(),
            QStringLiteral("This receipt number already exists. Please use a unique receipt number."));
        QCOMPARE(rowsOf(f, "party_payments").size(), 2);
        // 0 - 10 - 20 = -30. The refused 30 has moved nothing.
        QCOMPARE(f.number("parties", party, "balance"), -30.0);

        PaymentDraft edit = newDraft(f.company, party, 15, true);
        edit.receiptNumber = QStringLiteral("RCP-1");
        // The payment being edited holds RCP-1 itself, so the check for a number in use has to
        // leave that payment out.
        QCOMPARE(saved(edit, first.payment.id).receiptNumber, QStringLiteral("RCP-1"));
        // Raising the amount from 10 to 15 moves the balance by the difference of 5, from -30 to
        // -35.
        QCOMPARE(f.number("parties", party, "balance"), -35.0);

        // An edit sent with the field empty keeps the stored receipt too.
        edit.receiptNumber.clear();
        edit.amount = Money::fromRupees(12);
        QCOMPARE(saved(edit, first.payment.id).receiptNumber, QStringLiteral("RCP-1"));
        // From 15 down to 12 gives 3 back: -35 becomes -32. The empty field neither cleared the
        // receipt nor took a new number.
        QCOMPARE(f.number("parties", party, "balance"), -32.0);
        QStringList receipts;
        for (const Record &row : rowsOf(f, "party_payments"))
            receipts << row.value("receipt_number").toString();
        // The rows come in order of id, which says nothing about the order of their receipts, so
        // the list is sorted before comparing.
        receipts.sort();
        QCOMPARE(receipts, (QStringList { "RCP-1", "RCP-2" }));
    }

    // An edit moves the balance by the change of the signed effect; a move
    // to another party gives the old one its effect back.
    void editMovesByTheChange_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<bool>("in");
        QTest::addColumn<bool>("otherParty");
        QTest::addColumn<double>("first"); // the first party's balance after the edit
        QTest::addColumn<double>("second"); // the other party's
        // The first party stands at 700 after the original 500 in. Taking that back gives 1200,
        // and 300 in leaves 900.
        QTest::newRow("500 to 300") << qint64(300) << true << false << 900.0 << 100.0;
        // A change of direction counts both parts: 700 + 500 taken back, then 200 out, makes 1400.
        QTest::newRow("in 500 to out 200") << qint64(200) << false << false << 1400.0 << 100.0;
        QTest::newRow("unchanged") << qint64(500) << true << false << 700.0 << 100.0;
        // The first party returns to 1200 as if never paid, and the other takes the whole payment:
        // 100 - 500 = -400.
        QTest::newRow("to another party") << qint64(500) << true << true << 1200.0 << -400.0;
        QTest::newRow("to another, out 50") << qint64(50) << false << true << 1200.0 << 150.0;
    }
    void editMovesByTheChange()
    {
        QFETCH(qint64, amount);
        QFETCH(bool, in);
        QFETCH(bool, otherParty);
        QFETCH(double, first);
        QFETCH(double, second);
        SalesFixture f;
        const QString a = f.addCustomer("Anil", 1200);
        const QString b = f.addCustomer("Bina", 100);
        const SavedPayment original = saved(newDraft(f.company, a, 500, true));
        QCOMPARE(f.number("parties", a, "balance"), 700.0);

        PaymentDraft edit = newDraft(f.company, otherParty ? b : a, amount, in);
        edit.receiptNumber = original.receiptNumber;
        const SavedPayment edited = saved(edit, original.payment.id);
        QCOMPARE(f.number("parties", a, "balance"), first);
        QCOMPARE(f.number("parties", b, "balance"), second);
        // The balance returned is that of the party the payment belongs to after the edit, not of
        // the one it left.
        QCOMPARE(edited.partyBalance, Money::fromStored(otherParty ? second : first));
        QCOMPARE(rowsOf(f, "party_payments").size(), 1);
        const Records entries = rowsOf(f, "company_fund_entries");
        // The edit leaves a single fund entry with the new amount; one more beside the old would
        // count the money twice. The mirror has to agree.
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().value("amount").toDouble(), double(amount));
        QCOMPARE(mirrored(f).size(), 1);
    }

    // Each payment keeps the balance its receipt first printed: later
    // payments leave it, an edit of the payment itself keeps the new one.
    void receiptKeepsTheBalanceSavedWithIt()
    {
        SalesFixture f;
        const QString party = f.addCustomer("Anil", 1200);
        const SavedPayment first = saved(newDraft(f.company, party, 500, true));
        const QString ledger = test::awaitOrFail(
            recordPartyPayment(test::ownerIn(f.company), newPayment(f.company, party, 200, true, "UPI"), {}),
            "record")
                                   .payment.id;
        const SavedPayment out = saved(newDraft(f.company, party, 50, false));
        const auto keptOf
            = [&f](const QString &id) { return f.number("party_payments", id, "balance_after"); };
        // The balance runs 1200, then 700 after 500 in, 500 after 200 in, and 550 after 50 out.
        // Each row keeps the figure from its own save, for a ledger payment as for a form payment.
        QCOMPARE(keptOf(first.payment.id), 700.0);
        QCOMPARE(keptOf(ledger), 500.0);
        QCOMPARE(keptOf(out.payment.id), 550.0);
        QCOMPARE(PartyPayment::fromRecord(f.rows("party_payments", "id", ledger).first()).balanceAfter,
            Money::fromRupees(500));

        PaymentDraft edit = newDraft(f.company, party, 300, true);
        edit.receiptNumber = first.receiptNumber;
        saved(edit, first.payment.id);
        // The edit from 500 to 300 gives 200 back on the current balance: 550 + 200 = 750. That is
        // stored on the edited payment alone; the two later rows are not recalculated.
        QCOMPARE(keptOf(first.payment.id), 750.0);
        QCOMPARE(keptOf(ledger), 500.0);
        QCOMPARE(keptOf(out.payment.id), 550.0);
    }

    // A stored mode outside the form's three is written back as it is.
    void editKeepsALedgerMode()
    {
        SalesFixture f;
        const QString party = f.addCustomer("Anil", 0);
        PartyPayment ledger = newPayment(f.company, party, 100, true, "UPI");
        const QString id
            = test::awaitOrFail(recordPartyPayment(test::ownerIn(f.company), ledger, {}), "ledger")
                  .payment.id;
        const Record row = f.rows("party_payments", "id", id).first();
        // Fills the draft through the shared readers, as an edit starts from a stored row. The
        // ledger left the status null, so paymentStatusOf supplies Completed.
        PaymentDraft edit = newDraft(f.company, party, 100, true, paymentModeOf(row), paymentStatusOf(row));
        saved(edit, id);
        QCOMPARE(f.rows("party_payments", "id", id).first().value("mode").toString(), QStringLiteral("UPI"));
        QCOMPARE(
            rowsOf(f, "company_fund_entries").first().value("account").toString(), QStringLiteral("bank"));
        // Editing with the same amount changes nothing: the balance stays at 0 - 100 = -100.
        QCOMPARE(f.number("parties", party, "balance"), -100.0);
    }

    // A database that refuses ten columns in turn: ten attempts, no more,
    // and the save says no row came back.
    void tenRefusedColumnsEndTheSave()
    {
        SalesFixture f;
        const QString party = f.addCustomer("Anil", 50);
        int attempts = 0;
        f.spy->state().before = [&attempts](const backend::QuerySpec &spec) {
            // Only inserts into party_payments are refused. Other queries pass, so the attempts
            // counted are those of the payment row.
            if (spec.table != QLatin1String("party_payments") || spec.operation != backend::Operation::Insert)
                return;
            ++attempts;
            QStringList columns = spec.rows.first().keys();
            // company_id is kept out of the choice, so the refused column is one of the others.
            // Each retry drops the column named, and the first key left is then a new one, which
            // keeps the refusals coming.
            columns.removeAll(QStringLiteral("company_id"));
            // Worded and coded as PostgREST reports an unknown column. This is the error that
            // makes the save drop a column and try again.
            throw backend::BackendError(
                QStringLiteral("Could not find the '%1' column of 'party_payments' in the schema cache")
                    .arg(columns.first()),
                QStringLiteral("PGRST204"));
        };
        PaymentDraft d = newDraft(f.company, party, 5, true);
        d.receiptNumber = QStringLiteral("RCP-7");
        const std::optional<backend::BackendError> error
            = test::failureOf(savePayment(test::ownerIn(f.company), d, {}));
        f.spy->state().before = nullptr;
        QVERIFY(error);
        // The last refusal is not shown to the caller; after the limit the save ends with its own
        // message.
        QCOMPARE(error->message(), kRecordFailedMessage);
        QCOMPARE(attempts, kPaymentColumnFallbackLimit);
        QVERIFY(rowsOf(f, "party_payments").isEmpty());
        // The balance and the fund entries are as they were, so giving up on the payment row also
        // gives up the rest of the save.
        QCOMPARE(f.number("parties", party, "balance"), 50.0);
        QVERIFY(rowsOf(f, "company_fund_entries").isEmpty());
    }

    // A database made before the status copies existed keeps the payment on
    // the third attempt.
    void olderTableStoresWithoutMissingColumns()
    {
        // A copy of the first schema step alone. Its columns can be taken out without touching the
        // schema other backends are made from.
        QList<backend::SchemaStep> steps { backend::schemaSteps().first() };
        for (backend::SchemaChange &change : steps.first().changes) {
            // A step can hold changes other than tables; get_if gives null for those and they are
            // passed over.
            if (auto *table = std::get_if<backend::TableDef>(&change);
                table && table->name == "party_payments")
                table->columns.removeIf([](const backend::ColumnDef &c) {
                    return c.name == "transfer_status" || c.name == "status";
                });
        }
        QTemporaryDir dir;
        auto older = std::make_shared<backend::embedded::EmbeddedBackend>(dir.path(), steps);
        // The company and the party below are written straight to the older backend, while the
        // save goes through the spy, which counts its inserts.
        auto spy = std::make_shared<test::SpyBackend>(older);
        backend::setBackend(spy);
        const QString company
            = test::await(older->from("companies").insert(Record { { "name", "Old" } }).select().single())
                  .value("id")
                  .toString();
        const QString party = test::await(
            older->from("parties")
                .insert(Record { { "company_id", company }, { "party_name", "Anil" }, { "balance", 1200 } })
                .select()
                .single())
                                  .value("id")
                                  .toString();
        PaymentDraft d = newDraft(company, party, 500, true, "Bank", "Pending");
        d.receiptNumber = QStringLiteral("RCP-1");
        const SavedPayment result = test::awaitOrFail(savePayment(test::ownerIn(company), d, {}), "save");
        // The backend is let go before the temporary directory beneath it is removed at the end of
        // the case.
        backend::setBackend(nullptr);
        // One refusal for each of the two columns taken out, then the insert that succeeds.
        // payment_status is still there, so Pending is kept even though both copies were dropped.
        QCOMPARE(spy->writes("party_payments", backend::Operation::Insert), 3);
        QCOMPARE(result.payment.paymentStatus, QStringLiteral("Pending"));
        QCOMPARE(result.partyBalance, Money::fromRupees(700));
    }

    void failureAtEachStepLeavesNothing_data()
    {
        QTest::addColumn<QString>("action");
        for (const char *action : { "record", "delete", "save", "edit", "move", "complete" })
            QTest::newRow(action) << QString::fromLatin1(action);
    }
    void failureAtEachStepLeavesNothing()
    {
        QFETCH(QString, action);
        SalesFixture f;
        const QString party = f.addCustomer("Chand", 1200);
        const QString other = f.addCustomer("Dev", 300);
        QString id;
        // Delete starts from a completed cash payment, so there is a fund entry to remove. Edit,
        // move and complete start from a pending bank payment without one. Both are 200 out, so
        // the party stands at 1400 in all four; record and save start from 1200.
        if (action == "delete")
            id = test::awaitOrFail(recordPartyPayment(test::ownerIn(f.company),
                                       newPayment(f.company, party, 200, false, "Cash"), {}),
                "record")
                     .payment.id;
        else if (action != "record" && action != "save")
            id = saved(newDraft(f.company, party, 200, false, "Bank", "Pending")).payment.id;
        // Called again for each step with the same arguments. This works only because a failed run
        // must leave nothing, so the next one starts from the same rows.
        auto run = [&]() -> std::optional<backend::BackendError> {
            if (action == "record")
                return test::failureOf(recordPartyPayment(
                    test::ownerIn(f.company), newPayment(f.company, party, 500, true, "Cash"), {}));
            if (action == "delete")
                return test::failureOf(deletePartyPayment(test::ownerIn(f.company), id));
            if (action == "save")
                return test::failureOf(
                    savePayment(test::ownerIn(f.company), newDraft(f.company, party, 500, true), {}));
            if (action == "complete")
                return test::failureOf(markPaymentCompleted(test::ownerIn(f.company), id));
            PaymentDraft edit = newDraft(f.company, action == "move" ? other : party, 450, true, "Cash");
            edit.receiptNumber = QStringLiteral("RCP-1");
            return test::failureOf(savePayment(test::ownerIn(f.company), edit, {}, id));
        };
        // Whole rows of the three tables a payment touches, so a change in any column shows, not
        // just a different count or balance.
        auto state = [&f] {
            return QList<Records> { rowsOf(f, "parties"), rowsOf(f, "party_payments"),
                rowsOf(f, "company_fund_entries") };
        };
        const QList<Records> before = state();
        const int mirrorBefore = int(mirrored(f).size());

        int step = 1;
        // Fails the first query, then the second, and so on, one for each run. The loop has no
        // bound of its own: it ends when the action makes fewer queries than the step asks for and
        // so succeeds.
        for (;; ++step) {
            int seen = 0;
            f.spy->state().before = [&seen, step](const backend::QuerySpec &) {
                if (++seen == step)
                    throw backend::BackendError(QStringLiteral("injected"));
            };
            const std::optional<backend::BackendError> error = run();
            f.spy->state().before = nullptr;
            if (!error) {
                // Success with seen at or past step would mean the injected error was thrown and
                // swallowed on the way.
                QVERIFY2(
                    seen < step, qPrintable(QStringLiteral("step %1 failed, yet it succeeded").arg(step)));
                break;
            }
            QCOMPARE(error->message(), QStringLiteral("injected"));
            QVERIFY2(state() == before, qPrintable(QStringLiteral("step %1 left a change").arg(step)));
            // The copy in the preferences lies outside the database transaction and is not undone
            // by a rollback, so it must be written only after the commit.
            QCOMPARE(int(mirrored(f).size()), mirrorBefore);
        }
        // Leaving the loop past 3 means at least three queries were failed in turn. Fewer would
        // suggest the action no longer passes through the spy.
        QVERIFY(step > 3);
        QVERIFY(state() != before);
        // Record and save give 1200 - 500 = 700. Delete takes 1400 back to 1200. Edit undoes the
        // 200 out and takes 450 in: 1400 - 200 - 450 = 750.
        const double balance = f.number("parties", party, "balance");
        if (action == "record" || action == "save")
            QCOMPARE(balance, 700.0);
        else if (action == "delete")
            QCOMPARE(balance, 1200.0);
        else if (action == "edit")
            QCOMPARE(balance, 750.0);
        else if (action == "move")
            QCOMPARE(f.number("parties", other, "balance"), -150.0);
        // In a move the old party gets its 200 out taken back, 1400 to 1200, while the new one
        // takes the edited payment: 300 - 450 = -150.
        if (action == "move")
            QCOMPARE(balance, 1200.0);
        // The mirror was empty while the payment was pending; completing it adds the one copy.
        if (action == "complete")
            QCOMPARE(int(mirrored(f).size()), 1);
    }

    void lostCommitSavesOnce()
    {
        SalesFixture f;
        const QString party = f.addCustomer("Dev", 1000);
        // Wraps f.real directly, so the spy is out of the path until it is set back below.
        auto losing = std::make_shared<test::LosingCommits>(f.real, 1);
        backend::setBackend(losing);
        const RecordedPayment recorded = test::awaitOrFail(
            recordPartyPayment(test::ownerIn(f.company), newPayment(f.company, party, 250, true, "UPI"), {}),
            "record");
        backend::setBackend(f.spy);
        QCOMPARE(losing->begun(), 2);
        // 1000 - 250 = 750. Had the lost attempt kept its move, the balance would be 500.
        QCOMPARE(f.number("parties", party, "balance"), 750.0);
        QCOMPARE(rowsOf(f, "party_payments").size(), 1);
        QCOMPARE(rowsOf(f, "company_fund_entries").size(), 1);
        // The mirror lies outside the transaction, so a copy written during the lost attempt would
        // show up here as a second entry.
        QCOMPARE(mirrored(f).size(), 1);
        QCOMPARE(recorded.partyBalance, Money::fromRupees(750));

        // The first wrapper has used up its one loss, so the form's save needs a new one to be run
        // twice as well.
        auto losingAgain = std::make_shared<test::LosingCommits>(f.real, 1);
        backend::setBackend(losingAgain);
        const SavedPayment formSave = test::awaitOrFail(
            savePayment(test::ownerIn(f.company), newDraft(f.company, party, 100, false), {}), "save");
        backend::setBackend(f.spy);
        QCOMPARE(losingAgain->begun(), 2);
        // The number is proposed anew when the save is run again; the lost attempt did not use up
        // RCP-1, and the ledger payment stored before it has no number to count from.
        QCOMPARE(formSave.receiptNumber, QStringLiteral("RCP-1"));
        // 750 + 100 out = 850, moved once although the save ran twice.
        QCOMPARE(f.number("parties", party, "balance"), 850.0);
        QCOMPARE(rowsOf(f, "party_payments").size(), 2);
        QCOMPARE(rowsOf(f, "company_fund_entries").size(), 2);
        QCOMPARE(mirrored(f).size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestPartyPayments)
#include "test_party_payments.moc"
