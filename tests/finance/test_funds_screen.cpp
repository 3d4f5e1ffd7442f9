// The business funds screen against the embedded backend: its figures from
// the backend's sums, manual entries written one row at a time, and the
// delete of an automatic entry with its payment or expense, each a whole or
// nothing.
#include "backend/backend_client.h"
#include "core/expenses/expense_writes.h"
#include "core/funds/fund_entry_removal.h"
#include "core/funds/funds_mirror.h"
#include "core/funds/funds_service.h"
#include "core/payments/payment_writes.h"
#include "core/preferences.h"
#include "features/finance/cash_in_hand_screen.h"
#include "features/finance/fund_entries_model.h"
#include "features/finance/fund_entry_form.h"
#include "sales_fixture.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/snack_bar.h"
#include "support/await.h"
#include "support/deadlines.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace sorvik;
using namespace sorvik::finance;
using backend::Record;
using backend::Records;
using test::SalesFixture;

namespace {

// A shown window whose navigator holds one blank page under the funds screen. It is declared after
// SalesFixture in the tests, so it is destroyed first, while the fixture is still there.
struct Window
{
    QWidget window;
    Navigator *navigator = nullptr;
    Window()
    {
        window.resize(1280, 720);
        navigator = new Navigator(&window);
        navigator->pushAndRemoveAll(new QWidget);
        window.show();
    }
    QStringList snacks() const { return shownSnackBarTexts(&window); }
};

// Pushes the funds screen and runs the event loop until its first load is over, so callers can
// read figures at once. A timeout ends the run with qFatal: QVERIFY returns without a value and
// cannot be used in a function that returns a pointer.
CashInHandScreen *openFunds(Window &w)
{
    auto *screen = new CashInHandScreen;
    w.navigator->push(screen);
    if (!QTest::qWaitFor([screen] { return !screen->isLoading(); }, test::kWorkDeadlineMs))
        qFatal("the funds screen never loaded");
    return screen;
}

// The name has to be that of an existing label, since the found pointer is used without a check.
QString labelText(QWidget *screen, const char *name)
{
    return screen->findChild<QLabel *>(QString::fromLatin1(name))->text();
}

// The first flag is the direction, true for money in; the second is the account, true for bank. So
// manual(false, true, "100") takes 100 out of the bank. The amount stays as typed text, because
// parsing it is part of what is tested.
ManualEntryInput manual(bool in, bool bank, const QString &amount, const QString &source = {})
{
    return ManualEntryInput { in, bank, amount, source, QString() };
}

// Ordered by id, so that two readings of an unchanged table compare equal.
Records fundRows(SalesFixture &f)
{
    return f.rows(f.real->from("company_fund_entries").select("*").eq("company_id", f.company).order("id"));
}

// The copy of the entries kept in Preferences, as opposed to the backend's table that fundRows()
// reads. Tests check both, since a write has to leave them in step.
QList<FundEntry> mirrored(const SalesFixture &f)
{
    return FundsMirror(Preferences::instance(), f.company).readEntries();
}

// A completed cash payment from a party. It lowers the party's balance and raises cash: 500 in
// from a party at 1000 leaves the party at 500.
payments::PartyPayment paymentIn(const QString &company, const QString &party, double rupees)
{
    payments::PartyPayment p;
    p.companyId = company;
    p.partyId = party;
    p.amount = Money::fromStored(rupees);
    p.paymentType = payments::kPaymentIn;
    p.balanceEffect = payments::balanceEffectFor(true);
    p.paymentDate = QStringLiteral("2026-03-15T10:30:00.000");
    p.paymentMode = QStringLiteral("Cash");
    p.paymentStatus = QStringLiteral("Completed");
    return p;
}

// A cash expense, so its fund entry lowers cash and leaves the bank figure alone. It has no id
// until it is saved.
expenses::Expense rent(const QString &company, double rupees)
{
    expenses::Expense e;
    e.companyId = company;
    e.category = QStringLiteral("Rent");
    e.amount = Money::fromStored(rupees);
    e.expenseDate = QStringLiteral("2026-03-16T09:00:00.000");
    e.paymentMode = expenses::kCash;
    return e;
}

// Finds the automatic entry that a payment or expense left behind, by the id of that record in
// source_id. The entry's own id is set from the row, as the delete needs it. There is no sensible
// entry to return when none matches, so that ends the run.
FundEntry storedEntry(SalesFixture &f, const QString &sourceId)
{
    for (const Record &row : fundRows(f)) {
        if (row.value("source_id").toString() == sourceId) {
            FundEntry entry = FundEntry::fromRecord(row);
            entry.id = row.value("id").toString();
            return entry;
        }
    }
    qFatal("no fund entry of that source");
}

} // namespace

class TestFundsScreen : public QObject
{
    Q_OBJECT

    QTemporaryDir m_prefsDir;

private Q_SLOTS:
    void initTestCase()
    {
        // The check of the home directory comes before any preferences file is named; the funds
        // mirror then writes into the temporary directory only.
        test::requireIsolatedHome();
        Preferences::setInstance(std::make_shared<Preferences>(m_prefsDir.filePath("preferences.json")));
    }
    // Lets go of the shared Preferences before the temporary directory is removed with the test
    // object.
    void cleanupTestCase() { Preferences::setInstance(nullptr); }

    // Openings bank 500, cash 1000, then entries made on the screen; an
    // entry without an account (stored by an older version) counts as cash.
    void figuresFollowTheEntries_data()
    {
        QTest::addColumn<bool>("withoutAccount");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("total");
        // Cash is 1000 + 300 - 120 = 1180, bank 500 - 100 = 400, together 1580. The second case
        // adds 50.50 to cash and so to the total: 1230.50 and 1630.50.
        QTest::newRow("screen entries") << false << "₹1180.00"
                                        << "₹400.00"
                                        << "₹1580.00";
        QTest::newRow("and one without account") << true << "₹1230.50"
                                                 << "₹400.00"
                                                 << "₹1630.50";
    }
    void figuresFollowTheEntries()
    {
        QFETCH(bool, withoutAccount);
        QFETCH(QString, cash);
        QFETCH(QString, bank);
        QFETCH(QString, total);
        SalesFixture f;
        Window w;
        // The bank opening is passed before the cash one; the two different amounts would show a
        // swap in the lines checked below. They are saved before the screen opens, so its first
        // load has to pick them up.
        test::await(FundsService::saveOpenings(
            AppGlobals::session(), f.company, Money::fromRupees(500), Money::fromRupees(1000)));
        // Inserted directly, because entries made through the form always state cash or bank.
        if (withoutAccount)
            f.insert("company_fund_entries",
                { { "company_id", f.company }, { "type", "in" }, { "amount", 50.5 } });
        CashInHandScreen *screen = openFunds(w);
        QVERIFY(test::await(screen->addEntry(manual(true, false, "300", "Owner"))));
        QVERIFY(test::await(screen->addEntry(manual(false, false, "120"))));
        QVERIFY(test::await(screen->addEntry(manual(false, true, "100"))));
        // Read without waiting: the figures must be up to date by the time addEntry's task
        // completes.
        QCOMPARE(labelText(screen, "cashBalance"), cash);
        QCOMPARE(labelText(screen, "bankBalance"), bank);
        QCOMPARE(labelText(screen, "totalFunds"), total);
        QCOMPARE(labelText(screen, "openingCashLine"), QStringLiteral("Opening Cash: ₹1000.00"));
        QCOMPARE(labelText(screen, "openingBankLine"), QStringLiteral("Opening Bank: ₹500.00"));
        // Newest first.
        QCOMPARE(screen->entries()->entryAt(0).amount, Money::fromRupees(100));
        // The two openings are not entries and must not be listed or counted.
        QCOMPARE(screen->entries()->rowCount(), withoutAccount ? 4 : 3);
    }

    void manualEntryWritesItsOneRow()
    {
        SalesFixture f;
        Window w;
        CashInHandScreen *screen = openFunds(w);
        // Makes three entries, 10 and 12 into cash and 11 into the bank, so that there are older
        // rows which the next write could wrongly touch.
        for (int i = 0; i < 3; ++i)
            QVERIFY(test::await(screen->addEntry(manual(true, i == 1, QString::number(10 + i)))));
        // Forgets the writes made so far, so that the counts below cover one addEntry call.
        f.spy->clear();
        QVERIFY(test::await(screen->addEntry(manual(false, false, "1,500", "  Rent paid "))));
        // Exactly one insert and no delete: storing the whole list again would also end with the
        // right rows, but show up here as extra writes.
        QCOMPARE(f.spy->writes("company_fund_entries", backend::Operation::Insert), 1);
        QCOMPARE(f.spy->writes("company_fund_entries", backend::Operation::Delete), 0);
        const FundEntry added = screen->entries()->entryAt(0);
        QCOMPARE(added.amount, Money::fromRupees(1500));
        // The spaces typed around the text are trimmed before it is stored.
        QCOMPARE(added.source, QStringLiteral("Rent paid"));
        // No source type marks the entry as manual, so deleting it takes no payment or expense
        // along.
        QVERIFY(!added.sourceType);

        // Cleared again, so that the insert above does not count against the delete.
        f.spy->clear();
        QVERIFY(test::await(screen->deleteEntry(added)));
        QCOMPARE(f.spy->writes("company_fund_entries", backend::Operation::Delete), 1);
        QCOMPARE(f.spy->writes("company_fund_entries", backend::Operation::Insert), 0);
        QCOMPARE(fundRows(f).size(), 3);
        QCOMPARE(mirrored(f).size(), 3);
        // The two cash entries are left, 10 + 12 = 22. The 11 went to the bank, and the 1500 taken
        // out no longer counts.
        QCOMPARE(labelText(screen, "cashBalance"), QStringLiteral("₹22.00"));
    }

    void refusedAmountsWriteNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero") << "0"
                              << "Amount cannot be below 0.01";
        QTest::newRow("negative") << "-5"
                                  << "Amount cannot be below 0.01";
        QTest::newRow("letters") << "abc"
                                 << "Amount must be a number";
        QTest::newRow("empty") << ""
                               << "Amount is required";
        // 100 crore is 1,000,000,000, so this amount is one rupee past the limit.
        QTest::newRow("above 100 crore") << "1000000001"
                                         << "Amount cannot be above ₹100 crore";
    }
    void refusedAmountsWriteNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        SalesFixture f;
        Window w;
        CashInHandScreen *screen = openFunds(w);
        // A refusal is a false result, not an exception. The message is already showing when the
        // task ends, so it is read without polling.
        QVERIFY(!test::await(screen->addEntry(manual(true, false, typed))));
        QVERIFY(w.snacks().contains(message));
        QVERIFY(fundRows(f).isEmpty());
    }

    // A dialog refusing what was typed stays open with it and says why;
    // corrected, it saves.
    void dialogsKeepWhatWasTyped_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("corrected");
        // Holds two values in one string, split at the first "=": the label's object name, then
        // the text it must show after the corrected save.
        QTest::addColumn<QString>("saved"); // the screen's label, then its text
        // The "x" makes the whole text invalid. The field has to take it as typed, so that the
        // refusal comes from saving and not from the keyboard filter.
        QTest::newRow("opening balances") << "setOpeningsButton"
                                          << "openingCashField"
                                          << "12,00x"
                                          << "Opening Cash must be a number"
                                          << "1,200"
                                          << "openingCashLine=Opening Cash: ₹1200.00";
        QTest::newRow("fund entry") << "addEntryButton"
                                    << "entryAmountField"
                                    << "-5"
                                    << "Amount cannot be below 0.01"
                                    << "300"
                                    << "cashBalance=₹300.00";
    }
    void dialogsKeepWhatWasTyped()
    {
        QFETCH(QString, button);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, problem);
        QFETCH(QString, corrected);
        QFETCH(QString, saved);
        SalesFixture f;
        Window w;
        CashInHandScreen *screen = openFunds(w);
        screen->findChild<QAbstractButton *>(button)->click();
        QList<QWidget *> overlays = w.navigator->openOverlays();
        QCOMPARE(overlays.size(), 1);
        // A QPointer turns null if the dialog is destroyed, so the check after saving can tell a
        // deleted dialog from an open one without touching freed memory.
        QPointer<QWidget> dialog = overlays.first();
        auto *input = dialog->findChild<QLineEdit *>(field);
        // The field may open with a value in it; without clearing, the typed keys would be added
        // to that.
        input->clear();
        QTest::keyClicks(input, typed);
        const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
        QPushButton *save = nullptr;
        // Searching by the prefix "save" lets the same test body serve both dialogs, whatever the
        // rest of the button's name is.
        for (QPushButton *b : buttons)
            if (b->objectName().startsWith("save"))
                save = b;
        save->click();
        // Gives anything queued by the click a chance to run, so a dialog that was about to close
        // would be caught by the next check.
        QCoreApplication::processEvents();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(input->text(), typed);
        QStringList shown;
        // Only labels that are not hidden inside the dialog count; an error text that is set but
        // not shown would not tell the user anything.
        for (QLabel *label : dialog->findChildren<QLabel *>())
            if (label->isVisibleTo(dialog))
                shown << label->text();
        QVERIFY2(shown.contains(problem), qPrintable(shown.join(" | ")));
        QVERIFY(fundRows(f).isEmpty());

        // Goes on in the same dialog: the earlier refusal must not block a second attempt.
        input->clear();
        QTest::keyClicks(input, corrected);
        save->click();
        const QString label = saved.section('=', 0, 0);
        const QString text = saved.section('=', 1);
        // The click only starts the save, so the label is polled until the stored figure comes
        // through.
        QTRY_COMPARE_WITH_TIMEOUT(labelText(screen, qPrintable(label)), text, test::kWorkDeadlineMs);
        QVERIFY(w.navigator->openOverlays().isEmpty());
    }

    void deletingAnAutomaticEntryTakesItsRecord()
    {
        SalesFixture f;
        Window w;
        const QString party = f.addCustomer("Anil", 1000);
        // Goes through the same write calls as the rest of the application, which change the
        // balance and add the fund entry along with the record.
        const QString paymentId
            = test::awaitOrFail(payments::recordPartyPayment(AppGlobals::session(),
                                    paymentIn(f.company, party, 500), QStringLiteral("Anil")),
                "payment")
                  .payment.id;
        const QString expenseId
            = test::awaitOrFail(expenses::saveExpense(AppGlobals::session(), rent(f.company, 75)), "expense")
                  .id;
        QCOMPARE(f.number("parties", party, "balance"), 500.0);
        CashInHandScreen *screen = openFunds(w);
        // 500 from the payment less 75 for the expense, with no openings set.
        QCOMPARE(labelText(screen, "cashBalance"), QStringLiteral("₹425.00"));

        // The entry is read back from the table by its source id, since the test knows the
        // payment's id but not that of the entry.
        QVERIFY(test::await(screen->deleteEntry(storedEntry(f, paymentId))));
        // Deleting the payment undoes its effect on the party, from 500 back to 1000. One fund
        // entry remains, that of the expense.
        QCOMPARE(f.number("parties", party, "balance"), 1000.0);
        QVERIFY(!f.maybeRow("party_payments", paymentId));
        QCOMPARE(fundRows(f).size(), 1);

        QVERIFY(test::await(screen->deleteEntry(storedEntry(f, expenseId))));
        QVERIFY(!f.maybeRow("expenses", expenseId));
        QVERIFY(fundRows(f).isEmpty());
        // The mirror in Preferences has to empty with the table, or the deleted entries could
        // still be read from there.
        QVERIFY(mirrored(f).isEmpty());
        QCOMPARE(labelText(screen, "totalFunds"), QStringLiteral("₹0.00"));
    }

    // An entry whose payment is gone already goes alone; no balance moves.
    void entryOfAGonePaymentGoesAlone()
    {
        SalesFixture f;
        const QString party = f.addCustomer("Bina", 1000);
        const QString paymentId = test::awaitOrFail(
            payments::recordPartyPayment(AppGlobals::session(), paymentIn(f.company, party, 200), {}),
            "payment")
                                      .payment.id;
        const FundEntry entry = storedEntry(f, paymentId);
        // Removes only the payment row, without undoing its effect on the balance, and leaves the
        // fund entry pointing at a record that is gone.
        test::await(f.real->from("party_payments").remove().eq("id", paymentId).execute());
        test::awaitOrFail(deleteFundEntry(AppGlobals::session(), f.company, entry), "delete");
        QVERIFY(fundRows(f).isEmpty());
        // Still 1000 - 200. A delete that undid the payment without finding it would give 1000.
        QCOMPARE(f.number("parties", party, "balance"), 800.0);
    }

    void failureAtEachStepLeavesNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("manual add") << "add";
        QTest::newRow("manual delete") << "delete";
        QTest::newRow("payment entry delete") << "payment";
        QTest::newRow("expense entry delete") << "expense";
    }
    void failureAtEachStepLeavesNothing()
    {
        QFETCH(QString, operation);
        SalesFixture f;
        const QString party = f.addCustomer("Chand", 1000);
        test::awaitOrFail(
            payments::recordPartyPayment(AppGlobals::session(), paymentIn(f.company, party, 300), {}),
            "payment");
        // Taken while the payment's entry is the only fund row. After the expense below is saved,
        // first() could be the other entry.
        const QString paymentId = fundRows(f).first().value("source_id").toString();
        const QString expenseId
            = test::awaitOrFail(expenses::saveExpense(AppGlobals::session(), rent(f.company, 40)), "expense")
                  .id;
        // The parsed entry is used without a check, which holds because "60" is a valid amount.
        // This entry is stored now, as the target for the delete case.
        const FundEntry manualEntry = test::awaitOrFail(
            FundsService::addEntry(AppGlobals::session(), f.company,
                *readManualEntry(manual(true, true, "60"), QDateTime::currentDateTime()).entry),
            "manual");
        // Only parsed here, not stored; the add case writes it inside the loop.
        const FundEntry newEntry
            = *readManualEntry(manual(false, false, "12.5"), QDateTime::currentDateTime()).entry;

        // The tables that these operations write to: parties for the balance, payments, expenses
        // and fund entries. Comparing whole rows catches a changed field as well as a missing row.
        auto state = [&f] {
            return QList<Records> { f.rows("parties"), f.rows("party_payments"), f.rows("expenses"),
                fundRows(f) };
        };
        const QList<Records> before = state();
        const QList<FundEntry> mirrorBefore = mirrored(f);
        const FundsBalances balancesBefore = test::await(FundsService::balances(f.company));
        // Builds a fresh task for each round, as a coroutine can run only once. The add case goes
        // through a small coroutine to drop addEntry's result and fit Task<void>.
        auto run = [&]() -> QCoro::Task<void> {
            // The company and entry are passed as parameters, which are copied into the
            // coroutine's frame. Captures would live in the temporary lambda, which is gone by the
            // time the task resumes.
            if (operation == QLatin1String("add"))
                return [](QString c, FundEntry e) -> QCoro::Task<void> {
                    co_await FundsService::addEntry(AppGlobals::session(), c, e);
                }(f.company, newEntry);
            if (operation == QLatin1String("delete"))
                return deleteFundEntry(AppGlobals::session(), f.company, manualEntry);
            return deleteFundEntry(AppGlobals::session(), f.company,
                storedEntry(f, operation == QLatin1String("payment") ? paymentId : expenseId));
        };

        // Makes the first query fail, then the second, and so on, until a round gets through. With
        // four queries, rounds 1 to 4 fail and round 5 succeeds with seen at 4. The number of
        // steps is thus never written down and follows the code when it changes.
        int step = 1;
        for (;; ++step) {
            int seen = 0;
            // The hook runs before each query and throws at the chosen one, so that query never
            // reaches the backend while the earlier ones did. It refers to this round's counter,
            // so it must be taken off before the round ends.
            f.spy->state().before = [&seen, step](const backend::QuerySpec &) {
                if (++seen == step)
                    throw backend::BackendError(QStringLiteral("injected"));
            };
            const auto error = test::failureOf(run());
            // Taken off before the state is read, so that the checks' own queries are not counted
            // or made to fail.
            f.spy->state().before = nullptr;
            if (!error) {
                // Success is fine only if the chosen step was never reached. If it was, the
                // injected error was swallowed on the way.
                QVERIFY2(
                    seen < step, qPrintable(QStringLiteral("step %1 failed, yet it succeeded").arg(step)));
                break;
            }
            QCOMPARE(error->message(), QStringLiteral("injected"));
            // The earlier steps of this round did run, so equal rows mean that they were rolled
            // back.
            QVERIFY2(state() == before, qPrintable(QStringLiteral("step %1 left a change").arg(step)));
            // The mirror lies outside the backend's transaction, so it has to be checked apart: it
            // may change only once the backend's write has gone through.
            QCOMPARE(mirrored(f), mirrorBefore);
            const FundsBalances balances = test::await(FundsService::balances(f.company));
            QCOMPARE(balances.cash, balancesBefore.cash);
            QCOMPARE(balances.bank, balancesBefore.bank);
        }
        // The last round ran without a failure and must have changed something; otherwise an
        // operation that does nothing would pass all the rounds.
        QVERIFY(state() != before);
        // The payment of 300 had brought the balance to 700, and the successful delete gives the
        // 300 back.
        if (operation == QLatin1String("payment"))
            QCOMPARE(f.number("parties", party, "balance"), 1000.0);
    }

    void automaticFailureIsShownAndChangesNothing()
    {
        SalesFixture f;
        Window w;
        const QString expenseId
            = test::awaitOrFail(expenses::saveExpense(AppGlobals::session(), rent(f.company, 40)), "expense")
                  .id;
        CashInHandScreen *screen = openFunds(w);
        // Only deletes on the fund entries fail, so a delete of the expense itself is let through
        // and has to be undone.
        f.spy->state().before = [](const backend::QuerySpec &spec) {
            if (spec.table == QLatin1String("company_fund_entries")
                && spec.operation == backend::Operation::Delete)
                throw backend::BackendError(QStringLiteral("disk full"));
        };
        // Set before the call; the case fails if this warning, with the cause in it, is not
        // logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Error deleting fund entry: .*disk full"));
        QVERIFY(!test::await(screen->deleteEntry(storedEntry(f, expenseId))));
        f.spy->state().before = nullptr;
        QVERIFY(w.snacks().contains(QStringLiteral("Error deleting original record: disk full")));
        // The expense and its entry are both still there, since neither may go without the other.
        QVERIFY(f.maybeRow("expenses", expenseId));
        QCOMPARE(fundRows(f).size(), 1);
        // The loading state must end on failure too, or the screen would stay busy after the
        // error.
        QVERIFY(!screen->isLoading());
    }

    void confirmationTexts_data()
    {
        QTest::addColumn<QString>("sourceType");
        QTest::addColumn<QString>("text");
        QTest::newRow("manual")
            << ""
            << "Are you sure you want to delete this manual entry? This cannot be undone.";
        QTest::newRow("payment")
            << "party_payment"
            << "This is an automated entry. Deleting this will also delete the original party "
               "payment record. Are you sure?";
        QTest::newRow("expense") << "expense"
                                 << "This is an automated entry. Deleting this will also delete the original "
                                    "expense record. Are you sure?";
    }
    void confirmationTexts()
    {
        QFETCH(QString, sourceType);
        QFETCH(QString, text);
        FundEntry entry;
        // The manual case leaves sourceType unset instead of storing an empty text, just as a
        // stored manual entry has none.
        if (!sourceType.isEmpty())
            entry.sourceType = sourceType;
        QCOMPARE(deleteConfirmationText(entry), text);
        // A default entry has neither direction nor account set here, and is titled as cash coming
        // in to the cash account.
        QCOMPARE(entryTitle(entry), QStringLiteral("Cash In"));
        QCOMPARE(accountLabel(entry), QStringLiteral("Cash In Hand"));
    }

    void noCompanyReadsAndWritesNothing()
    {
        SalesFixture f;
        Window w;
        // Done after the fixture, which works with a company of its own, and before the screen
        // opens, so that its first load already finds none.
        AppGlobals::currentCompanyId.reset();
        f.spy->clear();
        CashInHandScreen *screen = openFunds(w);
        QVERIFY(!test::await(screen->addEntry(manual(true, false, "10"))));
        // Neither opening the screen nor the refused entry may send a query, not even a read.
        QCOMPARE(f.spy->state().seen.size(), 0);
        QVERIFY(!Preferences::instance().contains(FundsMirror::openingCashKey("default")));
    }
};

QTEST_MAIN(TestFundsScreen)
#include "test_funds_screen.moc"
