// The expense editor and the expenses list against the embedded backend:
// what the editor refuses and saves, the list's period bounds, its search
// kept over reloads, and a delete of a row already gone.
#include "backend/backend_client.h"
#include "core/expenses/expense_writes.h"
#include "core/period_presets.h"
#include "core/preferences.h"
#include "features/expenses/add_expense_screen.h"
#include "features/expenses/expenses_list_screen.h"
#include "features/expenses/expenses_rows_model.h"
#include "sales_fixture.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/snack_bar.h"
#include "support/await.h"
#include "support/deadlines.h"
#include "support/test_support.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace sorvik;
using backend::Record;
using backend::Records;
using test::SalesFixture;

namespace {

// A shown 1280x720 window whose navigator already holds one blank page, so a pushed screen has
// something beneath it. Tests declare it after SalesFixture; locals go in reverse order, so the
// window and what it owns are destroyed before the fixture.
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

// Inserts straight through the fixture, past saveExpense, so the date text is chosen to the
// millisecond by the caller. Returns the new row's id.
QString addExpenseRow(
    SalesFixture &f, const QString &category, double amount, const QString &date, const QString &note = {})
{
    return f.insert("expenses",
        { { "company_id", f.company }, { "category", category }, { "amount", amount },
            { "expense_date", date }, { "note", note }, { "payment_mode", "Cash" } });
}

// Reads the table itself rather than the screen's model, ordered by id so that first() is the same
// row on each run.
Records expenseRows(SalesFixture &f)
{
    return f.rows(f.real->from("expenses").select("*").eq("company_id", f.company).order("id"));
}

QStringList shownCategories(ExpensesListScreen *screen)
{
    QStringList out;
    for (int i = 0; i < screen->rows()->rowCount(); ++i)
        out << expenses::shownExpenseCategory(screen->rows()->rowAt(i));
    return out;
}

// Runs the event loop until the model stops loading, and gives false at the deadline, so callers
// wrap it in QVERIFY. It returns at once if no load is under way, so it belongs after a call that
// has started one.
bool settled(ExpensesListScreen *screen)
{
    return QTest::qWaitFor([screen] { return !screen->rows()->loading(); }, test::kWorkDeadlineMs);
}

} // namespace

class TestExpenseScreens : public QObject
{
    Q_OBJECT

    QTemporaryDir m_prefsDir;

private Q_SLOTS:
    void initTestCase()
    {
        // Comes first, before any preferences file is set up. The shared Preferences are then
        // pointed into the temporary directory, away from the user's own settings.
        test::requireIsolatedHome();
        Preferences::setInstance(std::make_shared<Preferences>(m_prefsDir.filePath("preferences.json")));
    }
    // Lets go of the shared Preferences while the temporary directory still exists; m_prefsDir
    // goes only with the test object.
    void cleanupTestCase() { Preferences::setInstance(nullptr); }

    void editorRefusesOrSaves_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // The column does two jobs: above 0 it is the amount the row must hold, and 0 means that
        // the editor must refuse and write no row.
        QTest::addColumn<double>("stored"); // 0: nothing stored
        QTest::newRow("empty") << ""
                               << "Please enter an amount" << 0.0;
        QTest::newRow("zero") << "0"
                              << "Amount cannot be below 0.01" << 0.0;
        QTest::newRow("negative") << "-5"
                                  << "Amount cannot be below 0.01" << 0.0;
        QTest::newRow("letters") << "abc"
                                 << "Amount must be a number" << 0.0;
        // The comma is accepted as a digit separator: "1,500" is stored as 1500, not refused like
        // letters and not cut to 1.
        QTest::newRow("grouped") << "1,500"
                                 << "Expense Saved Successfully!" << 1500.0;
    }
    void editorRefusesOrSaves()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(double, stored);
        SalesFixture f;
        Window w;
        auto *editor = new AddExpenseScreen;
        w.navigator->push(editor);
        editor->findChild<QLineEdit *>("amountField")->setText(typed);
        // A category is picked in each case, so the amount is the only thing that differs between
        // a refusal and a save.
        editor->findChild<QPushButton *>("categoryChip_Utilities")->click();
        // Awaiting the task itself means that the write has ended, or been refused, before the
        // table is read below.
        test::await(editor->saveExpense());
        QTRY_VERIFY_WITH_TIMEOUT(w.snacks().contains(message), test::kWorkDeadlineMs);
        const Records rows = expenseRows(f);
        // The message alone is not enough: a refusal must also leave the table empty, and a save
        // must add exactly one row.
        QCOMPARE(rows.size(), stored > 0 ? 1 : 0);
        if (stored > 0) {
            QCOMPARE(rows.first().value("amount").toDouble(), stored);
            QCOMPARE(rows.first().value("category").toString(), QStringLiteral("Utilities"));
            // The test never touches the payment mode, so this checks the editor's default.
            QCOMPARE(rows.first().value("payment_mode").toString(), QStringLiteral("Cash"));
        }
    }

    // Ends of the month: the last day's last second with its fraction is in,
    // the next month's first moment is out.
    void thisMonthCoversTheWholeLastDay()
    {
        SalesFixture f;
        Window w;
        const QDate today = QDate::currentDate();
        const QDate last(today.year(), today.month(), today.daysInMonth());
        const QDate first(today.year(), today.month(), 1);
        // Two rows sit just inside the month and two just outside. In April the dates would be 30
        // April 23:59:59.500 and 1 April 00:00 inside, 1 May 00:00 and 31 March 23:59:59.999
        // outside. An end bound of 23:59:59 without a fraction would lose the first of them.
        addExpenseRow(f, "Rent", 150, last.toString(Qt::ISODate) + "T23:59:59.500");
        addExpenseRow(f, "Salary", 150.5, first.toString(Qt::ISODate) + "T00:00:00.000");
        addExpenseRow(f, "Packaging", 20, last.addDays(1).toString(Qt::ISODate) + "T00:00:00.000");
        addExpenseRow(f, "Logistics", 20, first.addDays(-1).toString(Qt::ISODate) + "T23:59:59.999");
        auto *screen = new ExpensesListScreen;
        w.navigator->push(screen);
        QVERIFY(settled(screen));
        // No period has been set, so this is the list's default, the current month. Rent comes
        // before Salary because the latest date is listed first, not the latest insert.
        QCOMPARE(shownCategories(screen), (QStringList { "Rent", "Salary" }));
        QCOMPARE(expenses::shownExpenseAmount(screen->rows()->rowAt(0)), QStringLiteral("₹150.00"));
        QCOMPARE(expenses::shownExpenseAmount(screen->rows()->rowAt(1)), QStringLiteral("₹150.50"));
        // All four rows appear once the bound is lifted, which shows that the other two were held
        // back by the period and not lost on insert.
        screen->setPeriod("All Time");
        QVERIFY(settled(screen));
        QCOMPARE(screen->rows()->rowCount(), 4);
    }

    void searchStaysAppliedOverReloads()
    {
        SalesFixture f;
        Window w;
        const QString day = QDate::currentDate().toString(Qt::ISODate);
        addExpenseRow(f, "Rent", 100, day + "T10:00:00.000");
        // Matches only through its note, and in capitals, so the search has to cover more than the
        // category and ignore case. The rows all carry today's date, to fall in the default
        // period.
        addExpenseRow(f, "Utilities", 40, day + "T11:00:00.000", "office RENT share");
        addExpenseRow(f, "Salary", 900, day + "T12:00:00.000");
        addExpenseRow(f, "Other", 5, day + "T13:00:00.000", "100%_off");
        auto *screen = new ExpensesListScreen;
        w.navigator->push(screen);
        QVERIFY(settled(screen));
        screen->setSearch("rent");
        QVERIFY(settled(screen));
        // The 11:00 row comes before the 10:00 one, so a search keeps the list's newest-first
        // order.
        QCOMPARE(shownCategories(screen), (QStringList { "Utilities", "Rent" }));
        // A change elsewhere reloads the list; the search still holds.
        test::awaitOrFail(expenses::saveExpense(AppGlobals::session(),
                              [&] {
                                  expenses::Expense e;
                                  e.companyId = f.company;
                                  e.category = "Rent";
                                  e.amount = Money::fromRupees(7);
                                  // Later than the other rows, so the new one must turn up first
                                  // in the list.
                                  e.expenseDate = day + "T14:00:00.000";
                                  e.paymentMode = expenses::kBank;
                                  return e;
                              }()),
            "save");
        // Polls the result instead of calling settled(): the reload is set off by the save and may
        // not have begun yet, in which case settled() would return at once with the old rows.
        // Salary and Other staying out proves the search was applied again.
        QTRY_COMPARE_WITH_TIMEOUT(
            shownCategories(screen), (QStringList { "Rent", "Utilities", "Rent" }), test::kWorkDeadlineMs);
        QCOMPARE(screen->findChild<QLineEdit *>("expenseSearchField")->text(), QStringLiteral("rent"));
        // Wildcards are plain text.
        screen->setSearch("%_");
        QVERIFY(settled(screen));
        // Only the note "100%_off" holds these two characters in a row. Taken as an SQL LIKE
        // pattern, "%_" would match any text of at least one character and bring back other rows
        // too.
        QCOMPARE(shownCategories(screen), QStringList { "Other" });
        screen->setSearch("nothing like it");
        QVERIFY(settled(screen));
        QCOMPARE(screen->rows()->rowCount(), 0);
    }

    void deleteOfAGoneRowChangesNothing()
    {
        SalesFixture f;
        Window w;
        const QString day = QDate::currentDate().toString(Qt::ISODate);
        const QString id = addExpenseRow(f, "Rent", 100, day + "T10:00:00.000");
        auto *screen = new ExpensesListScreen;
        w.navigator->push(screen);
        QVERIFY(settled(screen));
        // Copied out of the model while the row still exists; the delete below works from this
        // copy.
        const expenses::Expense row = screen->rows()->rowAt(0);
        // Removes the row directly in the backend, as if it had been deleted elsewhere, with the
        // list still showing it.
        test::await(f.real->from("expenses").remove().eq("id", id).execute());
        // Must be registered before the delete runs. It also acts as a check, since Qt Test fails
        // the case if the expected warning never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Error deleting expense: "));
        test::await(screen->deleteExpense(row));
        QTRY_VERIFY_WITH_TIMEOUT(
            w.snacks().contains(
                QStringLiteral("Error: Could not delete expense. It may be protected or already deleted.")),
            test::kWorkDeadlineMs);
    }

    void editorDeleteTakesRowAndEntry()
    {
        SalesFixture f;
        Window w;
        expenses::Expense e;
        e.companyId = f.company;
        e.category = "Rent";
        e.amount = Money::fromRupees(30);
        e.expenseDate = "2026-03-01T10:00:00.000";
        e.paymentMode = expenses::kCash;
        // The expense goes in without an id; the returned copy carries the one that the editor and
        // the delete below need.
        const expenses::Expense saved
            = test::awaitOrFail(expenses::saveExpense(AppGlobals::session(), e), "save");
        auto *editor = new AddExpenseScreen(saved);
        // A whole amount fills the form as "30", without decimals, while the list shows amounts
        // with two.
        QCOMPARE(editor->form().amount, QStringLiteral("30"));
        QCOMPARE(editor->form().mode, expenses::kCash);
        // The editor's own delete, past its confirmation.
        test::awaitOrFail(expenses::deleteExpense(AppGlobals::session(), saved.id), "delete");
        QVERIFY(expenseRows(f).isEmpty());
        // Saving a cash expense also writes a fund entry. Deleting the expense has to take that
        // too, or the funds would go on counting money for a record that no longer exists.
        QVERIFY(f.rows("company_fund_entries").isEmpty());
        // This editor was never pushed on a navigator and has no parent, so the test deletes it
        // itself.
        delete editor;
    }
};

QTEST_MAIN(TestExpenseScreens)
#include "test_expense_screens.moc"
