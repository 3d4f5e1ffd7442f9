// Leaving an editor that holds unsaved work asks first: each editor and the
// payment and expense screens, driven offscreen over the embedded backend.
#include "features/expenses/add_expense_screen.h"
#include "features/payments/record_payment_screen.h"
#include "features/purchases/add_purchase_screen.h"
#include "features/purchases/returns/add_purchase_return_screen.h"
#include "features/sales/invoice/add_sale_screen.h"
#include "features/sales/returns/sales_return_editor_screen.h"
#include "screen_test_env.h"
#include "shared/desktop/confirm_dialog.h"
#include "shared/desktop/leave_guard.h"
#include "support/deadlines.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace sorvik;
using namespace sorvik::test;

namespace {

// One kind of screen: how to open it with work in it, and how much work it holds.
struct LeavingCase
{
    // Builds the screen and puts unsaved work in it, but does not show it: the test pushes it onto
    // the navigator. The environment is passed in so that a case can store the items its lines
    // refer to.
    std::function<QWidget *(ScreenTestEnv &)> open;
    // Measures the work still in the screen: a number of lines for the editors, the typed amount
    // for payment and expense. The tests need it above zero at the start and the same after
    // Cancel; its unit does not matter.
    std::function<int(QWidget *)> work;
};

Decimal units(int n)
{
    return Decimal::fromStored(n);
}

// Text that is not a whole number, an empty field included, reads as 0 and so counts as no work.
int typedAmount(QWidget *screen)
{
    return screen->findChild<QLineEdit *>(QStringLiteral("amountField"))->text().toInt();
}

QWidget *typeAmount(QWidget *screen)
{
    // Key clicks and not setText(), which would not emit textEdited as a user's typing does.
    QTest::keyClicks(screen->findChild<QLineEdit *>(QStringLiteral("amountField")), QStringLiteral("250"));
    return screen;
}

// A new payment once its opening reads have answered (the receipt number is proposed last).
RecordPaymentScreen *loadedPayment()
{
    auto *screen = new RecordPaymentScreen;
    auto *receipt = screen->findChild<QLineEdit *>(QStringLiteral("receiptNumberField"));
    // The wait runs the event loop, without which the reads could not answer. Returning earlier
    // would let a test type into a screen that is still filling its fields.
    [[maybe_unused]] const bool numbered
        = QTest::qWaitFor([receipt] { return !receipt->text().isEmpty(); }, test::kWorkDeadlineMs);
    return screen;
}

// Maps each kind to its case. The keys must match the row names in leavingWithWorkAsks_data():
// QHash::value() gives an empty LeavingCase for an unknown key, and calling its empty functions
// throws std::bad_function_call.
QHash<QString, LeavingCase> cases()
{
    QHash<QString, LeavingCase> all;
    all.insert("invoice",
        { [](ScreenTestEnv &env) -> QWidget * {
             auto *screen = new sales::AddSaleScreen;
             failureOf(screen->whenLoaded());
             sales::SaleItemRow line;
             // The line refers to an item that exists in the environment's store, under the id
             // returned here.
             line.itemId = env.item("Soap", 5);
             line.itemName = "Soap";
             line.quantity = units(1);
             line.salePrice = units(10);
             // One unit at 10 makes 10. The total is set by hand, so it has to be changed together
             // with the quantity and the price.
             line.totalPrice = Money::fromStored(10);
             screen->appendLine(line);
             return screen;
         },
            [](QWidget *s) { return int(qobject_cast<sales::AddSaleScreen *>(s)->state().lines.size()); } });
    all.insert("purchase bill",
        { [](ScreenTestEnv &) -> QWidget * {
             auto *screen = new purchases::AddPurchaseScreen;
             failureOf(screen->whenLoaded());
             // A name and a quantity are enough for a line to count as work; this row refers to no
             // stored item.
             purchases::PurchaseItemRow row;
             row.itemName = "Rice";
             row.quantity = units(2);
             screen->appendLine(row);
             return screen;
         },
            [](QWidget *s) {
                return int(qobject_cast<purchases::AddPurchaseScreen *>(s)->state().lines.size());
            } });
    // An imported bill opens with its lines: they are work from the start.
    all.insert("imported purchase bill",
        { [](ScreenTestEnv &) -> QWidget * {
             purchases::PurchaseItemRow row;
             row.itemName = "Dal";
             row.quantity = units(3);
             // The rows go in through the constructor and nothing is appended later, so the guard
             // must report work although no edit was made after opening.
             auto *screen
                 = new purchases::AddPurchaseScreen(std::nullopt, purchases::PurchaseItemRows { row, row });
             failureOf(screen->whenLoaded());
             return screen;
         },
            [](QWidget *s) {
                return int(qobject_cast<purchases::AddPurchaseScreen *>(s)->state().lines.size());
            } });
    all.insert("credit note",
        { [](ScreenTestEnv &env) -> QWidget * {
             auto *screen = new sales::AddSalesReturnScreen;
             // Readiness is polled here through loadsPending(), where the invoice and purchase
             // screens offer whenLoaded().
             [[maybe_unused]] const bool loaded
                 = QTest::qWaitFor([screen] { return !screen->loadsPending(); }, test::kWorkDeadlineMs);
             screen->appendLine(sales::SalesReturnLine::make(
                 env.item("Paracetamol"), "Paracetamol", std::nullopt, "-", units(1), units(10), Decimal()));
             return screen;
         },
            [](QWidget *s) {
                return int(qobject_cast<sales::AddSalesReturnScreen *>(s)->draft().lines.size());
            } });
    all.insert("debit note",
        { [](ScreenTestEnv &env) -> QWidget * {
             auto *screen = new purchases::AddPurchaseReturnScreen;
             // The spy lives for this one statement and is connected after the constructor has
             // returned. A signal emitted inside the constructor would be missed, and the wait
             // would then run to its deadline.
             QSignalSpy(screen, &purchases::AddPurchaseReturnScreen::loaded).wait(test::kWorkDeadlineMs);
             screen->appendLine(purchases::DebitNoteLine::make(
                 env.item("Syrup"), "Syrup", std::nullopt, "-", units(1), units(40), Decimal()));
             return screen;
         },
            [](QWidget *s) {
                return int(qobject_cast<purchases::AddPurchaseReturnScreen *>(s)->draft().lines.size());
            } });
    // The work is the typed amount, 250, and not a count of lines, so Cancel must leave the text
    // of the field as it was.
    all.insert(
        "payment", { [](ScreenTestEnv &) -> QWidget * { return typeAmount(loadedPayment()); }, typedAmount });
    // Typed into at once: unlike the payment, no opening read is waited for.
    all.insert("expense",
        { [](ScreenTestEnv &) -> QWidget * { return typeAmount(new AddExpenseScreen); }, typedAmount });
    return all;
}

// Tells the discard question from other overlays by its title, looked for among the dialog's
// labels. Gives null when nothing is open, when the top overlay is not a ConfirmDialog, or when it
// asks something else, so it can be polled until the question appears.
ConfirmDialog *openQuestion(ScreenTestEnv &env)
{
    // qobject_cast passes a null overlay through as null, so no check is needed before it.
    auto *dialog = qobject_cast<ConfirmDialog *>(env.topOverlay());
    if (!dialog)
        return nullptr;
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        if (label->text() == discardQuestionTitle())
            return dialog;
    return nullptr;
}

} // namespace

// The tests share no members: each one builds its own ScreenTestEnv, so screens and stored records
// do not carry over from one test or data row to the next.
class TestEditorLeaving : public QObject
{
    Q_OBJECT

private slots:
    void leavingWithWorkAsks_data();
    void leavingWithWorkAsks();
    void leavingWithoutWorkDoesNotAsk();
    // Qt Test finds a test's rows by the _data suffix, so this forward runs the window test over
    // the same seven kinds.
    void closingTheWindowWithWorkAsks_data() { leavingWithWorkAsks_data(); }
    void closingTheWindowWithWorkAsks();
    void storedInvoiceLeavesUnaskedUntilItsLinesChange();
};

void TestEditorLeaving::leavingWithWorkAsks_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : { "invoice", "purchase bill", "imported purchase bill", "credit note",
             "debit note", "payment", "expense" })
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestEditorLeaving::leavingWithWorkAsks()
{
    QFETCH(QString, kind);
    const LeavingCase c = cases().value(kind);
    ScreenTestEnv env;
    QWidget *screen = c.open(env);
    env.navigator->push(screen);
    // Turns null when the screen is deleted, which is how the test sees that it has really gone.
    QPointer<QWidget> guard(screen);
    const int work = c.work(screen);
    QVERIFY(work > 0);
    // Checked on its own first: a failed QVERIFY returns from the test, so the next line does not
    // call through a null guard.
    QVERIFY(LeaveGuard::of(screen));
    QVERIFY(LeaveGuard::of(screen)->holdsWork());

    // Esc asks; Cancel keeps the screen and its work.
    QTest::keyClick(screen, Qt::Key_Escape);
    // The question need not be open when the key click returns, so it is polled for.
    QTRY_VERIFY_WITH_TIMEOUT(openQuestion(env), test::kWorkDeadlineMs);
    QCOMPARE(env.navigator->topScreen(), screen);
    QVERIFY(env.clickInOverlay("confirmCancelButton"));
    QTRY_VERIFY_WITH_TIMEOUT(!env.topOverlay(), test::kWorkDeadlineMs);
    QVERIFY(guard);
    QCOMPARE(env.navigator->topScreen(), screen);
    QCOMPARE(c.work(screen), work);

    // Esc on the question answers it as Cancel.
    QTest::keyClick(screen, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(openQuestion(env), test::kWorkDeadlineMs);
    // The key goes to the question this time. Its closing must count as Cancel and must not reach
    // the screen below as a second request to leave.
    QTest::keyClick(env.topOverlay(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!env.topOverlay(), test::kWorkDeadlineMs);
    QCOMPARE(env.navigator->topScreen(), screen);

    // The ← button asks the same; confirming leaves.
    auto *back = screen->findChild<QToolButton *>("backButton");
    QVERIFY(back);
    back->click();
    QTRY_VERIFY_WITH_TIMEOUT(openQuestion(env), test::kWorkDeadlineMs);
    QVERIFY(env.clickInOverlay("confirmActionButton"));
    // Confirming deletes the screen in its own time; the top screen is looked at after that.
    QTRY_VERIFY_WITH_TIMEOUT(!guard, test::kWorkDeadlineMs);
    QCOMPARE(env.navigator->topScreen()->objectName(), QString("root"));
}

void TestEditorLeaving::closingTheWindowWithWorkAsks()
{
    QFETCH(QString, kind);
    const LeavingCase c = cases().value(kind);
    ScreenTestEnv env;
    QWidget *screen = c.open(env);
    env.navigator->push(screen);
    QPointer<QWidget> guard(screen);
    const int work = c.work(screen);

    // The window's close button (or Alt+F4) asks; Cancel keeps the window,
    // the screen and its work. A second close while asking asks no more.
    QVERIFY(!env.window->close());
    // close() has already answered false; the question may follow later.
    QTRY_VERIFY_WITH_TIMEOUT(openQuestion(env), test::kWorkDeadlineMs);
    QVERIFY(!env.window->close());
    QCOMPARE(env.navigator->openOverlays().size(), 1);
    QVERIFY(env.clickInOverlay("confirmCancelButton"));
    QTRY_VERIFY_WITH_TIMEOUT(!env.topOverlay(), test::kWorkDeadlineMs);
    QVERIFY(env.window->isVisible());
    QVERIFY(guard);
    QCOMPARE(env.navigator->topScreen(), screen);
    QCOMPARE(c.work(screen), work);

    // Discard closes the window. A close that comes before the Cancel has
    // been taken in is refused without a second question.
    QTRY_VERIFY_WITH_TIMEOUT((env.window->close(), openQuestion(env)), test::kWorkDeadlineMs);
    QVERIFY(env.clickInOverlay("confirmActionButton"));
    QTRY_VERIFY_WITH_TIMEOUT(!env.window->isVisible(), test::kWorkDeadlineMs);
}

void TestEditorLeaving::leavingWithoutWorkDoesNotAsk()
{
    ScreenTestEnv env;
    auto *sale = new sales::AddSaleScreen;
    QVERIFY(!failureOf(sale->whenLoaded()));
    // Both screens are built and loaded before the first is pushed. The casts give the list one
    // element type.
    for (QWidget *screen : { static_cast<QWidget *>(sale), static_cast<QWidget *>(loadedPayment()) }) {
        env.navigator->push(screen);
        QPointer<QWidget> guard(screen);
        QTest::keyClick(screen, Qt::Key_Escape);
        // A question would keep the screen alive, so this wait would time out if one were asked.
        QTRY_VERIFY_WITH_TIMEOUT(!guard, test::kWorkDeadlineMs);
        QVERIFY(!env.topOverlay());
    }
    // A line added and removed again leaves nothing to lose.
    auto *screen = new purchases::AddPurchaseScreen;
    QVERIFY(!failureOf(screen->whenLoaded()));
    env.navigator->push(screen);
    QPointer<QWidget> guard(screen);
    screen->appendLine(purchases::PurchaseItemRow {});
    // The guard has to judge by the lines that remain and not by the fact that something was
    // edited.
    screen->deleteItemRow(0);
    screen->findChild<QToolButton *>("backButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!guard, test::kWorkDeadlineMs);
    QVERIFY(!env.topOverlay());

    // Nothing to lose: the window closes unasked.
    QVERIFY(env.window->close());
    QVERIFY(!env.topOverlay());
}

void TestEditorLeaving::storedInvoiceLeavesUnaskedUntilItsLinesChange()
{
    ScreenTestEnv env;
    const QString soap = env.item("Soap", 10);
    const QString sale = env.sale("INV-1", "2025-03-05T00:00:00.000", 100);
    env.saleLine(sale, soap, env.batch(soap, "B1", 10), 2, 0, 50);

    auto *screen = new sales::AddSaleScreen(sale);
    env.navigator->push(screen);
    QVERIFY(!failureOf(screen->whenLoaded()));
    // The stored line has to be there before row 0 can be deleted below.
    QTRY_COMPARE_WITH_TIMEOUT(screen->state().lines.size(), 1, test::kWorkDeadlineMs);
    QVERIFY(LeaveGuard::of(screen));
    // One line is work in a new invoice but not here, where it is what the store already holds.
    QVERIFY(!LeaveGuard::of(screen)->holdsWork());

    screen->deleteItemRow(0);
    // An empty list counts as work here, since it differs from the stored invoice; in the new bill
    // above, an emptied list did not.
    QVERIFY(LeaveGuard::of(screen)->holdsWork());
    QTest::keyClick(screen, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(openQuestion(env), test::kWorkDeadlineMs);
    QVERIFY(env.clickInOverlay("confirmActionButton"));
    QTRY_COMPARE_WITH_TIMEOUT(
        env.navigator->topScreen()->objectName(), QString("root"), test::kWorkDeadlineMs);
}

QTEST_MAIN(TestEditorLeaving)
#include "test_editor_leaving.moc"
