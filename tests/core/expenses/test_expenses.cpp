// Expenses through the one write path: the amount reader, the mode columns
// an older database has, the fund entry an expense keeps and moves, a
// failure at each step and a lost commit.
#include "backend/backend_client.h"
#include "backend/embedded/embedded_backend.h"
#include "backend/schema.h"
#include "core/expenses/expense.h"
#include "core/expenses/expense_writes.h"
#include "core/funds/funds_mirror.h"
#include "core/funds/funds_service.h"
#include "core/preferences.h"
#include "sales_fixture.h"
#include "support/await.h"
#include "support/losing_commits.h"
#include "support/owner_session.h"
#include "support/test_backend.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <QtTest>

#include <variant>

using namespace sorvik;
using namespace sorvik::expenses;
using backend::Record;
using backend::Records;
using test::SalesFixture;

namespace {

// The id stays unset, so saveExpense adds a row; an edit passes back the saved expense with its
// id. The amount is in paise, so 25050 means ₹250.50.
Expense newExpense(const QString &company, const QString &category, qint64 paise, const QString &mode)
{
    Expense e;
    e.companyId = company;
    e.category = category;
    e.amount = Money::fromPaise(paise);
    e.expenseDate = QStringLiteral("2026-03-15T10:30:00.000");
    e.note = QStringLiteral("office rent");
    e.paymentMode = mode;
    return e;
}

// Reads through f.real and not f.spy, so a hook set on the spy neither counts nor fails these
// reads. The fixed order by id lets failureAtEachStepLeavesNothing compare two results with ==.
Records expenseRowsOf(SalesFixture &f, const QString &table)
{
    return f.rows(f.real->from(table)
                      .select(QStringLiteral("*"))
                      .eq(QStringLiteral("company_id"), f.company)
                      .order(QStringLiteral("id")));
}

// Builds a new FundsMirror on the shared preferences for each call, so a test sees what the
// preferences hold now and not what an earlier object remembered. It needs the instance that
// initTestCase puts in place.
QList<FundEntry> mirroredEntries(const QString &company)
{
    return FundsMirror(Preferences::instance(), company).readEntries();
}

// The program's schema with an `expenses` table as older databases have it:
// the mode in `payment_method`, or in no column at all.
QList<backend::SchemaStep> stepsWithExpenseMode(const QString &modeColumn)
{
    // The list is a copy, and the loops below take references into it, so the column changes land
    // in this copy and the program's own schema keeps its `payment_mode`.
    QList<backend::SchemaStep> steps = backend::schemaSteps();
    for (backend::SchemaStep &step : steps) {
        for (backend::SchemaChange &change : step.changes) {
            // A change may hold something other than a table definition; get_if then gives null
            // and the change is passed over.
            auto *table = std::get_if<backend::TableDef>(&change);
            if (!table || table->name != kExpensesTable)
                continue;
            for (qsizetype i = 0; i < table->columns.size(); ++i) {
                if (table->columns[i].name != QLatin1String("payment_mode"))
                    continue;
                // An empty name drops the column and any other name renames it. Removing an
                // element shifts the later ones down, so the scan must stop after it, which the
                // break does; the outer loops still go on.
                if (modeColumn.isEmpty())
                    table->columns.removeAt(i);
                else
                    table->columns[i].name = modeColumn;
                break;
            }
        }
    }
    return steps;
}

} // namespace

// Tests that share one preferences file for the whole run but set up their books afresh inside the
// test functions. Most of them save or delete through the write functions and then compare three
// places that must agree: the `expenses` rows, the `company_fund_entries` rows and the mirror in
// the preferences.
class TestExpenses : public QObject
{
    Q_OBJECT

    QTemporaryDir m_prefsDir;

private Q_SLOTS:
    // Runs once, before the first test. The home check comes first, so no preferences are created
    // when it stops the run; after it the mirror's data goes to a file in the temporary directory.
    void initTestCase()
    {
        test::requireIsolatedHome();
        Preferences::setInstance(std::make_shared<Preferences>(m_prefsDir.filePath("preferences.json")));
    }
    // Lets go of the preferences while m_prefsDir still exists, since the directory is removed
    // only when the test object is destroyed.
    void cleanupTestCase() { Preferences::setInstance(nullptr); }

    // No accepted amount is below zero, which leaves -1 free to mark a refusal. The top limit is
    // inclusive: 1,00,00,00,000 rupees gives 100000000000 paise and passes, while one paisa more
    // is refused. Commas and outer blanks are dropped, and a single decimal counts as tens of
    // paise, so " 150.5 " gives 15050.
    void amountReading_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("paise"); // -1: refused
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << qint64(-1) << "Please enter an amount";
        QTest::newRow("blanks") << "   " << qint64(-1) << "Please enter an amount";
        QTest::newRow("zero") << "0" << qint64(-1) << "Amount cannot be below 0.01";
        QTest::newRow("negative") << "-5" << qint64(-1) << "Amount cannot be below 0.01";
        QTest::newRow("letters") << "abc" << qint64(-1) << "Amount must be a number";
        QTest::newRow("three decimals") << "1.005" << qint64(-1) << "Amount can have at most 2 decimals";
        QTest::newRow("above 100 crore")
            << "1000000000.01" << qint64(-1) << "Amount cannot be above ₹100 crore";
        QTest::newRow("grouped") << "1,500" << qint64(150000) << "";
        QTest::newRow("paise") << " 150.5 " << qint64(15050) << "";
        QTest::newRow("100 crore") << "1,00,00,00,000" << qint64(100000000000) << "";
    }
    // The message is compared only for refused amounts. The value may be dereferenced only after
    // ok() has held, because QVERIFY2 leaves the function when it does not.
    void amountReading()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, paise);
        QFETCH(QString, message);
        const MoneyReading reading = readExpenseAmount(typed);
        if (paise < 0) {
            QVERIFY(!reading.ok());
            QCOMPARE(reading.error, message);
        } else {
            QVERIFY2(reading.ok(), qPrintable(reading.error));
            QCOMPARE(*reading.value, Money::fromPaise(paise));
        }
    }

    // `payment_mode` wins when both columns are set. With no mode to be found, or only an empty
    // one, the result is Cash.
    void modeReadsTheFirstSetColumn_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("mode");
        QTest::newRow("none") << QJsonObject {} << "Cash";
        QTest::newRow("payment_mode")
            << QJsonObject { { "payment_mode", "Bank" }, { "payment_method", "Cash" } } << "Bank";
        // A default QJsonValue is JSON null, which counts as unset here, so the reader goes on to
        // `payment_method`.
        QTest::newRow("null mode, method")
            << QJsonObject { { "payment_mode", QJsonValue() }, { "payment_method", "Bank" } } << "Bank";
        QTest::newRow("empty mode") << QJsonObject { { "payment_mode", "" } } << "Cash";
    }
    void modeReadsTheFirstSetColumn()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, mode);
        QCOMPARE(expenseModeOf(row), mode);
        // None of the rows has a category, so a record without one must read as "Other".
        QCOMPARE(Expense::fromRecord(row).category, QStringLiteral("Other"));
    }

    // Cash then Bank: the one entry moves, the balances follow exactly.
    void editMovesTheEntryBetweenAccounts()
    {
        SalesFixture f;
        // The books start at zero, so one cash expense of ₹250.50 leaves cash at -25050 paise and
        // bank untouched.
        const Expense saved = test::awaitOrFail(
            saveExpense(test::ownerIn(f.company), newExpense(f.company, "Rent", 25050, "Cash")), "save");
        QVERIFY(!saved.id.isEmpty());
        FundsBalances balances = test::await(FundsService::balances(f.company));
        QCOMPARE(balances.cash, Money::fromPaise(-25050));
        QCOMPARE(balances.bank, Money());

        // Copying the saved expense keeps its id, which makes the next save an edit. A fresh
        // newExpense here would add a second row.
        Expense edited = saved;
        edited.paymentMode = kBank;
        edited.category = QStringLiteral("Utilities");
        test::awaitOrFail(saveExpense(test::ownerIn(f.company), edited), "edit");
        balances = test::await(FundsService::balances(f.company));
        // Cash back at zero shows that the old entry was moved. Had the edit added an entry
        // instead, both accounts would stand at -25050.
        QCOMPARE(balances.cash, Money());
        QCOMPARE(balances.bank, Money::fromPaise(-25050));

        const Records rows = expenseRowsOf(f, "expenses");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value("payment_mode").toString(), kBank);
        QCOMPARE(rows.first().value("category").toString(), QStringLiteral("Utilities"));
        const Records entries = expenseRowsOf(f, "company_fund_entries");
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().value("account").toString(), QStringLiteral("bank"));
        QCOMPARE(entries.first().value("type").toString(), QStringLiteral("out"));
        QCOMPARE(entries.first().value("source").toString(), QStringLiteral("Expense: Utilities"));
        QCOMPARE(entries.first().value("source_id").toString(), saved.id);
        const QList<FundEntry> mirrored = mirroredEntries(f.company);
        QCOMPARE(mirrored.size(), 1);
        QCOMPARE(mirrored.first().account, QStringLiteral("bank"));
        // The mirror must hold the very entry the table holds, under the same id, and not a
        // look-alike made separately.
        QCOMPARE(mirrored.first().id, entries.first().value("id").toString());
    }

    void deleteRemovesRowAndEntryOnce()
    {
        SalesFixture f;
        const Expense saved = test::awaitOrFail(
            saveExpense(test::ownerIn(f.company), newExpense(f.company, "Salary", 100000, "Bank")), "save");
        test::awaitOrFail(deleteExpense(test::ownerIn(f.company), saved.id), "delete");
        QVERIFY(expenseRowsOf(f, "expenses").isEmpty());
        QVERIFY(expenseRowsOf(f, "company_fund_entries").isEmpty());
        QVERIFY(mirroredEntries(f.company).isEmpty());
        QCOMPARE(test::await(FundsService::balances(f.company)).bank, Money());

        // Gone already: refused with the list's message, nothing touched.
        const auto again = test::failureOf(deleteExpense(test::ownerIn(f.company), saved.id));
        // failureOf gives an empty result when the call succeeds, so this check must come before
        // the message is read.
        QVERIFY(again);
        QCOMPARE(again->message(), deleteRefusedMessage());
    }

    void amountsOutsideTheRangeWriteNothing()
    {
        SalesFixture f;
        // Money::fromPaise goes round readExpenseAmount, so saveExpense has to refuse these
        // itself: zero, a negative amount, and one paisa above the limit of 100000000000.
        for (qint64 paise : { qint64(0), qint64(-500), qint64(100000000001) })
            QVERIFY(test::failureOf(
                saveExpense(test::ownerIn(f.company), newExpense(f.company, "Rent", paise, "Cash"))));
        QVERIFY(expenseRowsOf(f, "expenses").isEmpty());
        QVERIFY(expenseRowsOf(f, "company_fund_entries").isEmpty());
    }

    // The mode goes to the first column the database has; only a refusal
    // naming the missing column moves on.
    void olderTablesGetTheModeWhereTheyCan_data()
    {
        QTest::addColumn<QString>("modeColumn");
        QTest::newRow("payment_method only") << "payment_method";
        QTest::newRow("no mode column") << "";
    }
    // Opens its own backend because the altered schema has to be there when the database is
    // created. `dir` is declared before `older`, so the directory outlasts this function's hold on
    // the backend.
    void olderTablesGetTheModeWhereTheyCan()
    {
        QFETCH(QString, modeColumn);
        QTemporaryDir dir;
        auto older = std::make_shared<backend::embedded::EmbeddedBackend>(
            dir.path(), stepsWithExpenseMode(modeColumn));
        backend::setBackend(older);
        const QString company = test::createTestCompany(QStringLiteral("Older Books"));
        const Expense saved = test::awaitOrFail(
            saveExpense(test::ownerIn(company), newExpense(company, "Rent", 5000, "Bank")), "save");
        // With no column to keep it, the requested Bank is lost. The returned expense must then
        // say Cash, which is also what expenseModeOf gives for a row without a mode.
        QCOMPARE(saved.paymentMode, modeColumn.isEmpty() ? kCash : kBank);
        const Records rows = test::await(older->from(kExpensesTable).select().execute());
        QCOMPARE(rows.size(), 1);
        if (!modeColumn.isEmpty())
            QCOMPARE(rows.first().value(modeColumn).toString(), kBank);
        QVERIFY(!rows.first().contains("payment_mode"));
        // The entry follows the mode that was stored.
        const Records entries = test::await(older->from("company_fund_entries").select().execute());
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().value("account").toString(), modeColumn.isEmpty() ? "cash" : "bank");
        // Ends the global use of this backend before its directory is removed.
        backend::setBackend(nullptr);
    }

    // A network failure is no missing column: the save ends, nothing stored.
    void networkFailureOnTheFirstFormEndsTheSave()
    {
        SalesFixture f;
        // Counts queries on the expenses table. Only the first one throws, so a second try with
        // another column would go through and raise the count to 2; the check for 1 below rules
        // that out.
        int expenseWrites = 0;
        f.spy->state().before = [&expenseWrites](const backend::QuerySpec &spec) {
            if (spec.table == kExpensesTable && ++expenseWrites == 1)
                throw backend::BackendError(QStringLiteral("Network unreachable"));
        };
        const auto error = test::failureOf(
            saveExpense(test::ownerIn(f.company), newExpense(f.company, "Rent", 5000, "Bank")));
        // The hook holds a reference to a local counter, so it must be gone before the function
        // ends.
        f.spy->state().before = nullptr;
        QVERIFY(error);
        QCOMPARE(error->message(), QStringLiteral("Network unreachable"));
        QCOMPARE(expenseWrites, 1);
        QVERIFY(expenseRowsOf(f, "expenses").isEmpty());
        QVERIFY(expenseRowsOf(f, "company_fund_entries").isEmpty());
        QVERIFY(mirroredEntries(f.company).isEmpty());
    }

    void failureAtEachStepLeavesNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("save") << "save";
        QTest::newRow("edit") << "edit";
        QTest::newRow("delete") << "delete";
    }
    // Fails the first query of the operation, then the second, and so on, until a turn gets
    // through untouched. If an operation makes 4 queries, turns 1 to 4 fail and must leave both
    // tables, the mirror and the balances as they were; turn 5 succeeds with `seen` at 4.
    void failureAtEachStepLeavesNothing()
    {
        QFETCH(QString, operation);
        SalesFixture f;
        Expense expense = newExpense(f.company, "Logistics", 12345, "Cash");
        // Edit and delete need a stored expense to work on. The new mode and amount matter to the
        // edit alone, as delete passes only the id.
        if (operation != QLatin1String("save")) {
            expense = test::awaitOrFail(saveExpense(test::ownerIn(f.company), expense), "save");
            expense.paymentMode = kBank;
            expense.amount = Money::fromPaise(999);
        }
        auto state = [&f] {
            return QList<Records> { expenseRowsOf(f, "expenses"), expenseRowsOf(f, "company_fund_entries") };
        };
        const QList<Records> before = state();
        const QList<FundEntry> mirrorBefore = mirroredEntries(f.company);
        const FundsBalances balancesBefore = test::await(FundsService::balances(f.company));

        int step = 1;
        for (;; ++step) {
            int seen = 0;
            // `seen` is taken by reference and starts at 0 in each turn, while `step` is copied,
            // so exactly one query per turn throws.
            f.spy->state().before = [&seen, step](const backend::QuerySpec &) {
                if (++seen == step)
                    throw backend::BackendError(QStringLiteral("injected"));
            };
            std::optional<backend::BackendError> error;
            if (operation == QLatin1String("delete"))
                error = test::failureOf(deleteExpense(test::ownerIn(f.company), expense.id));
            else
                error = test::failureOf(saveExpense(test::ownerIn(f.company), expense));
            // Cleared before the checks, so that their own queries cannot hit the injected
            // failure, and before `seen` goes out of scope.
            f.spy->state().before = nullptr;
            // Success is accepted only if the hook never threw. If `seen` had reached `step`, the
            // operation would have hidden a failed query.
            if (!error) {
                QVERIFY2(
                    seen < step, qPrintable(QStringLiteral("step %1 failed, yet it succeeded").arg(step)));
                break;
            }
            QCOMPARE(error->message(), QStringLiteral("injected"));
            QVERIFY2(state() == before, qPrintable(QStringLiteral("step %1 left a change").arg(step)));
            QCOMPARE(mirroredEntries(f.company), mirrorBefore);
            const FundsBalances balances = test::await(FundsService::balances(f.company));
            QCOMPARE(balances.cash, balancesBefore.cash);
            QCOMPARE(balances.bank, balancesBefore.bank);
        }
        // At least two turns must have failed. Without this the test would pass even if the spy
        // saw no queries at all.
        QVERIFY(step > 2);
        // The last turn did its work, so the result must show: the save takes 12345 paise from
        // cash, the edit takes 999 from bank, and the delete brings cash back to zero.
        const FundsBalances after = test::await(FundsService::balances(f.company));
        if (operation == QLatin1String("save"))
            QCOMPARE(after.cash, Money::fromPaise(-12345));
        else if (operation == QLatin1String("edit"))
            QCOMPARE(after.bank, Money::fromPaise(-999));
        else
            QCOMPARE(after.cash, Money());
    }

    // The save must come out well although a commit is lost on the way. Two transactions begun
    // show that it tried again, and the single row, fund entry and mirror entry show that the
    // second try did not store the expense twice.
    void lostCommitSavesOnce()
    {
        SalesFixture f;
        auto losing = std::make_shared<test::LosingCommits>(f.real, 1);
        backend::setBackend(losing);
        test::awaitOrFail(
            saveExpense(test::ownerIn(f.company), newExpense(f.company, "Packaging", 4200, "Bank")), "save");
        // The fixture's own backend returns for the checks; the local pointer keeps `losing` alive
        // so that its count can still be read.
        backend::setBackend(f.spy);
        QCOMPARE(losing->begun(), 2);
        QCOMPARE(expenseRowsOf(f, "expenses").size(), 1);
        QCOMPARE(expenseRowsOf(f, "company_fund_entries").size(), 1);
        QCOMPARE(mirroredEntries(f.company).size(), 1);
    }
};

// Runs the tests without a GUI. The moc include below has to stay, because the Q_OBJECT class is
// defined in this .cpp.
QTEST_GUILESS_MAIN(TestExpenses)
#include "test_expenses.moc"
