/*
 * Drives the credit note editor, its item sheets and the credit notes list through their real
 * widgets, and puts the debit note editor beside them where both notes should behave alike. A test
 * that opens a screen builds its own ScreenTestEnv, seeds rows in the backend, pushes the screen
 * on the environment's navigator and waits until it has loaded before touching it. Picking,
 * changing and saving are coroutines: the test starts one, works the overlay it opens, then awaits
 * it before reading the draft. Results are checked in the widgets and, where stock, balances or
 * stored notes matter, in the backend rows. Staff rights are global state, so they are cleared
 * after each test.
 */
#include "screen_test_env.h"
#include "support/deadlines.h"

#include "core/number_format.h"
#include "features/purchases/returns/add_purchase_return_screen.h"
#include "features/sales/returns/credit_note_row_delegate.h"
#include "features/sales/returns/sales_return_editor_screen.h"
#include "features/sales/returns/sales_return_sheets.h"
#include "features/sales/returns/sales_returns_list_screen.h"
#include "pdf/pdf_reader.h"
#include "shared/desktop/app_fonts.h"
#include "shared/desktop/rate_choices.h"
#include "support/await.h"
#include "support/backend_drain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace sorvik;
using namespace sorvik::sales;
using sorvik::test::ScreenTestEnv;

namespace {

// Builds just enough of a customer for selectCustomer without a trip to the backend. The id must
// be that of a seeded party when the note is to be saved; the name may stay out where the test
// does not depend on it.
records::Party pickedCustomer(const QString &id, const QString &name = QString())
{
    records::Party customer;
    customer.id = id;
    customer.partyName = name;
    return customer;
}

// A label that does not exist gives a text naming it, so a failed comparison reports which label
// was absent instead of crashing on a null pointer. With several labels of one name, findChild
// gives just one, so this suits screens showing a single line.
QString returnLabelText(QWidget *screen, const QString &name)
{
    auto *label = screen->findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// The editor pushed and loaded; `closed` (when given) receives what it closes with.
AddSalesReturnScreen *openEditor(ScreenTestEnv &env, std::optional<QString> id = std::nullopt,
    std::optional<QCoro::Task<QVariant>> *closed = nullptr)
{
    // The pointer handed back is a plain one, good for as long as the navigator keeps the screen.
    // After a save has closed the editor, the tests read the backend and the environment, not the
    // editor.
    auto *editor = new AddSalesReturnScreen(id);
    // The spy has to exist before the push, because the push starts the loading and a signal sent
    // before the spy listens would be missed.
    QSignalSpy loaded(editor, &AddSalesReturnScreen::loaded);
    QCoro::Task<QVariant> task = env.navigator->push(editor);
    // Without a receiver the task goes out of scope here while the screen is still open. A QCoro
    // task starts at once and its coroutine runs on without the handle, so dropping it gives up
    // only the closing value.
    if (closed)
        closed->emplace(std::move(task));
    // qFatal and not QVERIFY: the QtTest macros leave with a bare return, which does not compile
    // in a function that returns a value. Stopping the whole run also spares the callers a null or
    // half-loaded editor.
    if (!loaded.wait(test::kWorkDeadlineMs))
        qFatal("the credit note editor did not load");
    return editor;
}

// Works like openEditor, but waits for the first fetch, so a spy a caller makes on fetched
// afterwards hears only the later reads, those caused by a filter, a deletion or a return from the
// editor.
SalesReturnsListScreen *openReturnsList(ScreenTestEnv &env)
{
    auto *list = new SalesReturnsListScreen;
    QSignalSpy fetched(list, &SalesReturnsListScreen::fetched);
    env.navigator->push(list);
    if (!fetched.wait(test::kWorkDeadlineMs))
        qFatal("the credit notes list did not load");
    return list;
}

// Clicks an action icon of a shown row, where the row's delegate paints it.
void clickRowAction(SalesReturnsListScreen *list, int row, CreditNoteRowDelegate::Action action)
{
    // The checks below leave only this helper when they fail. The test is marked as failed but its
    // body runs on, so the caller's next wait then ends at its deadline.
    auto *view = list->findChild<QListView *>("returnsList");
    QVERIFY(view);
    auto *delegate = qobject_cast<CreditNoteRowDelegate *>(view->itemDelegate());
    QVERIFY(delegate);
    // The action icons are painted and are no widgets that could be found and clicked, so the
    // delegate is asked where it draws one. visualRect answers in viewport coordinates, which is
    // why the click goes to the viewport and not to the view itself.
    const QRect rowRect = view->visualRect(view->model()->index(row, 0));
    const QRect button = delegate->actionRect(rowRect, action);
    // An empty rectangle would mean the delegate offers no such action for the row, or the row has
    // no place on screen; its centre would then be a meaningless point to click.
    QVERIFY(!button.isEmpty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button.center());
}

// The numbers in the order the list holds them, so a comparison checks the sorting along with the
// filtering.
QStringList shownNumbers(SalesReturnsListScreen *list)
{
    return sorvik::test::numbersOf(list->shownNotes(), "return_number");
}

// Seeds the header row of a credit note directly and returns its id. Subtotal and total are the
// same, so the note bears no bill tax. It has no lines until the test inserts them, and the insert
// moves neither stock nor the party's balance: refusedSaveKeepsTheEditor seeds a note of 10 for a
// customer who still owes 500 afterwards.
QString note(
    ScreenTestEnv &env, const QString &number, const QString &date, double total, const QString &party)
{
    return env.insert("sales_returns",
        { { "company_id", env.companyId() }, { "return_number", number }, { "return_date", date },
            { "total_amount", total }, { "sub_total", total }, { "party_id", party } });
}

} // namespace

// QtTest runs the private slots in the order they are declared. A slot ending in _data supplies
// the rows for the slot of the same name without the ending, which then runs once per row.
class TestSalesReturnScreens : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first test, so the text measured and printed later uses the
    // application's own font.
    void initTestCase() { installApplicationFont(); }
    // Runs after each test, also after one that failed halfway. The staff id and permissions are
    // static and outlive the ScreenTestEnv of a test, so without this the restricted staff member
    // would carry over into the tests that follow.
    void cleanup() { AppGlobals::clearStaff(); }
    void newNoteThroughTheItemSheet();
    void newNoteProposesOneAfterTheHighest();
    void saveRefusesIncompleteNotes();
    void productWithoutBatchesGivesALineWithoutBatch();
    void bothNoteSheetsPickOneOfSeveralBatches();
    void bothNoteSheetsChangeARow();
    void bothItemPickersCloseAndGiveRowsRoom_data();
    void bothItemPickersCloseAndGiveRowsRoom();
    void saveAndPrintSharesTheNote();
    void refusedSaveKeepsTheEditor();
    void savesFromTheTitleBarAndTheBottom_data();
    void savesFromTheTitleBarAndTheBottom();
    void editLoadsTheStoredNote();
    void storedBillRateIsKept();
    void staffWithoutRightSeesAccessDenied();
    void monthChipsSearchAndTotal();
    void longListReadsMoreAsItScrolls();
    void reprintIsNamedAfterTheNote();
    void deleteFromTheListReversesTheNote();
    void closingTheEditorReloadsTheList();
    void lastPickableDayKeepsTodayInReach();
};

void TestSalesReturnScreens::newNoteThroughTheItemSheet()
{
    ScreenTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    env.customer("Anil", 0);
    const QString item = env.item("Paracetamol");
    const QString batch = env.batch(item, "B1", 3, 50);
    // Must outlive the save: it holds the pending result of the push, which is complete only once
    // the editor closes.
    std::optional<QCoro::Task<QVariant>> closed;
    AddSalesReturnScreen *editor = openEditor(env, std::nullopt, &closed);
    // The first note of the company.
    QCOMPARE(editor->findChild<QLineEdit *>("returnNumberField")->text(), QStringLiteral("CR-1"));
    QCOMPARE(editor->draft().returnNumber, QStringLiteral("CR-1"));
    QCOMPARE(editor->customers().size(), 2);
    QCOMPARE(editor->customers().first().partyName,
        QStringLiteral("Ravi")); // name descending
    // activated is emitted by hand because Qt sends it only for a choice made by the user;
    // setCurrentIndex would leave the editor's handler uncalled. Index 0 is Ravi, as the names run
    // in descending order.
    auto *customers = editor->findChild<QComboBox *>("customerDropdown");
    customers->activated(0);
    QCOMPARE(editor->draft().customer->id, customer);

    // The coroutine stays suspended while the sheet is open, so it is kept in a variable and
    // awaited only after the sheet has been filled in. Awaiting it here would wait for an answer
    // nobody gives.
    QCoro::Task<void> picking = editor->showItemSelectorModal();
    QTRY_VERIFY_WITH_TIMEOUT(
        env.topOverlay() && env.topOverlay()->objectName() == "salesReturnItemSheet", test::kWorkDeadlineMs);
    auto *sheet = qobject_cast<SalesReturnItemSheet *>(env.topOverlay());
    auto *results = sheet->findChild<QListView *>("productResults");
    QCOMPARE(results->model()->rowCount(), 1);
    // Clicking a product starts a read of its batches. The price and the batch box are filled from
    // that read, so they are compared only after the signal.
    QSignalSpy batchesLoaded(sheet, &SalesReturnItemSheet::batchesLoaded);
    results->clicked(results->model()->index(0, 0));
    QVERIFY(batchesLoaded.wait(test::kWorkDeadlineMs));
    QCOMPARE(sheet->findChild<QLineEdit *>("unitPriceField")->text(), QStringLiteral("50"));
    QCOMPARE(sheet->findChild<QComboBox *>("batchDropdown")->currentText(), QStringLiteral("B1 (Stock: 3)"));
    sheet->findChild<QLineEdit *>("returnQtyField")->setText("2");
    sheet->findChild<QPushButton *>("addToReturnButton")->click();
    // The line joins the draft when the coroutine resumes with the sheet's answer, not at the
    // click itself, so the draft is read only after this.
    sorvik::test::await(picking);
    QCOMPARE(editor->draft().lines.size(), 1);
    QCOMPARE(editor->draft().lines.first().batchId.value_or(QString()), batch);
    // The row shows the quantity with one decimal and the price with two, while the sheet's price
    // field above shows a plain 50. The total is 2 × 50.00 = 100.00.
    QCOMPARE(returnLabelText(editor, "lineDetails"), QStringLiteral("Batch: B1 · Qty: 2.0 · ₹50.00"));
    QCOMPARE(returnLabelText(editor, "grandTotalAmount"), QStringLiteral("₹100.00"));

    sorvik::test::await(editor->saveReturn(false));
    QVERIFY(env.snacks().contains("Credit Note saved successfully!"));
    // A saved note closes the editor with true, so whoever pushed it can tell a save from a
    // cancel.
    QCOMPARE(sorvik::test::await(std::move(*closed)), QVariant(true));
    // The return puts 2 units back on the batch's 3, giving 5, and the item's stock agrees with
    // its only batch. The customer owed 500 and is credited 100.00, leaving 400.
    QCOMPARE(env.number("batches", batch, "batch_stock"), 5.0);
    QCOMPARE(env.number("parties", customer, "balance"), 400.0);
    QCOMPARE(env.number("items", item, "current_stock"), 5.0);
}

// As invoices are numbered: the highest "CR-" number, not the newest, and
// numbers typed out of order do not lead it back to one that exists.
void TestSalesReturnScreens::newNoteProposesOneAfterTheHighest()
{
    ScreenTestEnv env;
    const QString anil = env.customer("Anil", 0);
    // The order tells the rules apart. The last one stored is CR-7, and one more would be CR-8,
    // which is taken. Sorted as text, CR-8 comes highest and would give CR-9. Only comparing by
    // number finds 20 and proposes 21.
    for (const char *number : { "CR-20", "CR-8", "CR-7" })
        note(env, number, "2025-03-01T00:00:00.000", 10, anil);
    AddSalesReturnScreen *editor = openEditor(env);
    QCOMPARE(editor->findChild<QLineEdit *>("returnNumberField")->text(), QStringLiteral("CR-21"));
    // The draft keeps the proposal apart from the number in use. Both start out equal, and the
    // field shows the same number.
    QVERIFY(editor->draft().proposedNumber);
    QCOMPARE(editor->draft().proposedNumber->number, QStringLiteral("CR-21"));
    QCOMPARE(editor->draft().returnNumber, QStringLiteral("CR-21"));
}

void TestSalesReturnScreens::productWithoutBatchesGivesALineWithoutBatch()
{
    ScreenTestEnv env;
    // Stored with no batch and with a rate of 7, which is not among the usual GST choices, so the
    // test also shows that the sheet adds the product's own rate to its box.
    env.insert("items",
        { { "company_id", env.companyId() }, { "name", "Bandage" }, { "sku", "BD-1" }, { "gst_rate", 7.0 } });
    // A second product, so that the search below has something to leave out; with Bandage alone,
    // one row would prove nothing.
    env.item("Paracetamol");
    AddSalesReturnScreen *editor = openEditor(env);
    QCoro::Task<void> picking = editor->showItemSelectorModal();
    QTRY_VERIFY_WITH_TIMEOUT(env.topOverlay(), test::kWorkDeadlineMs);
    auto *sheet = qobject_cast<SalesReturnItemSheet *>(env.topOverlay());
    auto *search = sheet->findChild<QLineEdit *>("productSearchField");
    // setText sends textChanged but not textEdited, and this field is driven through textEdited,
    // so the signal is emitted directly. The lower-case text has to find the SKU BD-1 whatever its
    // case.
    search->textEdited("bd-");
    auto *results = sheet->findChild<QListView *>("productResults");
    QCOMPARE(results->model()->rowCount(), 1);
    QVERIFY(results->model()->index(0, 0).data().toString().startsWith("Bandage\nSKU: BD-1"));
    QSignalSpy batchesLoaded(sheet, &SalesReturnItemSheet::batchesLoaded);
    results->clicked(results->model()->index(0, 0));
    QVERIFY(batchesLoaded.wait(test::kWorkDeadlineMs));
    // isVisibleTo asks whether the label would show within its sheet, whether or not the window
    // itself is on screen.
    QVERIFY(sheet->findChild<QLabel *>("noBatchesText")->isVisibleTo(sheet));
    QCOMPARE(sheet->findChild<QComboBox *>("gstRateDropdown")->currentText(), QStringLiteral("7.0%"));
    // An empty quantity does not block the line. It counts as 1, and with no batch to supply a
    // price the line costs 0.
    sheet->findChild<QLineEdit *>("returnQtyField")->setText("");
    sheet->findChild<QPushButton *>("addToReturnButton")->click();
    sorvik::test::await(picking);
    QCOMPARE(editor->draft().lines.size(), 1);
    const SalesReturnLine line = editor->draft().lines.first();
    QVERIFY(!line.batchId);
    QCOMPARE(line.batchNo, QStringLiteral("-"));
    QCOMPARE(line.quantity, Decimal::fromStored(1.0)); // blank reads 1
    QCOMPARE(line.salePrice, Decimal::fromStored(0.0));
    QCOMPARE(line.gstRate, Decimal::fromStored(7.0));
}

namespace {

// All the entries in their order, so that a comparison catches a missing, extra or misplaced
// choice at once.
QStringList choices(QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

} // namespace

// One product with several batches, found by its SKU and picked in both
// notes' item sheets; the debit note offers only batches holding stock.
void TestSalesReturnScreens::bothNoteSheetsPickOneOfSeveralBatches()
{
    ScreenTestEnv env;
    // A second product for the searches to leave out.
    env.item("Bandage");
    const QString item = env.insert("items",
        { { "company_id", env.companyId() }, { "name", "Paracetamol" }, { "sku", "PCM-5" },
            { "current_stock", 8.0 }, { "gst_rate", 12.0 } });
    // The creation times are set by hand because both sheets list the newest batch first; rows
    // stored within the same moment would have no certain order. Sale and purchase prices differ
    // in each batch, so a sheet reading the wrong one shows at once.
    const auto batchOf
        = [&](const char *number, double stock, double sale, double purchase, const char *made) {
              return env.insert("batches",
                  { { "company_id", env.companyId() }, { "item_id", item }, { "batch_no", number },
                      { "batch_stock", stock }, { "sale_price", sale }, { "purchase_price", purchase },
                      { "created_at", made } });
          };
    const QString b1 = batchOf("B1", 3, 50, 40, "2025-01-01T00:00:00.000");
    batchOf("B2", 5, 55, 42, "2025-02-01T00:00:00.000");
    batchOf("B0", 0, 60, 45, "2025-03-01T00:00:00.000");

    AddSalesReturnScreen *credit = openEditor(env);
    QCoro::Task<void> picking = credit->showItemSelectorModal();
    QTRY_VERIFY_WITH_TIMEOUT(
        env.topOverlay() && env.topOverlay()->objectName() == "salesReturnItemSheet", test::kWorkDeadlineMs);
    auto *sheet = qobject_cast<SalesReturnItemSheet *>(env.topOverlay());
    sheet->findChild<QLineEdit *>("productSearchField")->textEdited("pcm");
    auto *results = sheet->findChild<QListView *>("productResults");
    QCOMPARE(results->model()->rowCount(), 1);
    QCOMPARE(results->model()->index(0, 0).data().toString(),
        QStringLiteral("Paracetamol\nSKU: PCM-5 · Stock: 8"));
    QSignalSpy batchesLoaded(sheet, &SalesReturnItemSheet::batchesLoaded);
    results->clicked(results->model()->index(0, 0));
    QVERIFY(batchesLoaded.wait(test::kWorkDeadlineMs));
    auto *creditBatches = sheet->findChild<QComboBox *>("batchDropdown");
    // Newest first gives B0 from March, B2 from February, B1 from January. The empty B0 is offered
    // here, since returned goods can go back into a batch that has run out.
    QCOMPARE(choices(creditBatches), (QStringList { "B0 (Stock: 0)", "B2 (Stock: 5)", "B1 (Stock: 3)" }));
    // The third entry is B1, and choosing it has to bring its sale price of 50 in place of the
    // price of the batch shown first.
    Q_EMIT creditBatches->activated(2);
    QCOMPARE(sheet->findChild<QLineEdit *>("unitPriceField")->text(), QStringLiteral("50"));
    sheet->findChild<QPushButton *>("addToReturnButton")->click();
    sorvik::test::await(picking);
    QCOMPARE(credit->draft().lines.size(), 1);
    QCOMPARE(credit->draft().lines.first().batchId.value_or(QString()), b1);
    // The rate comes from the product; the batches were stored without one.
    QCOMPARE(credit->draft().lines.first().gstRate, Decimal::fromInt(12));

    auto *debit = new purchases::AddPurchaseReturnScreen;
    QSignalSpy loaded(debit, &purchases::AddPurchaseReturnScreen::loaded);
    env.navigator->push(debit);
    QVERIFY(loaded.wait(test::kWorkDeadlineMs));
    sorvik::test::finishBackendWork(*env.client()); // the catalogue is read after the load
    // The first coroutine has been awaited to its end, so its variable can take the second one.
    picking = debit->showItemSelectorModal();
    QTRY_VERIFY_WITH_TIMEOUT(
        env.topOverlay() && env.topOverlay()->objectName() == "debitNoteItemSheet", test::kWorkDeadlineMs);
    QWidget *debitSheet = env.topOverlay();
    // Here setText is enough, as this sheet's search follows the text of the field however it
    // changes.
    debitSheet->findChild<QLineEdit *>("itemSearchField")->setText("PCM");
    auto *matches = debitSheet->findChild<QListView *>("itemMatches");
    QCOMPARE(matches->model()->rowCount(), 1);
    QCOMPARE(matches->model()->index(0, 0).data().toString(), QStringLiteral("Paracetamol\nStock: 8"));
    matches->clicked(matches->model()->index(0, 0));
    auto *debitBatches = debitSheet->findChild<QComboBox *>("batchDropdown");
    // The click starts the reading of the batches and this sheet is known here only as a QWidget,
    // so the test polls the box until both entries have come.
    QTRY_COMPARE_WITH_TIMEOUT(debitBatches->count(), 2, test::kWorkDeadlineMs);
    // B0 is absent because nothing can be sent back to a supplier from an empty batch. B1
    // therefore sits at index 1 here and at index 2 in the credit note's sheet.
    QCOMPARE(choices(debitBatches), (QStringList { "B2 (Qty: 5)", "B1 (Qty: 3)" }));
    // The newest batch with stock, B2, is chosen at first and sets its purchase price of 42;
    // choosing B1 replaces it with 40. The sale prices 55 and 50 must not appear here.
    QCOMPARE(debitSheet->findChild<QLineEdit *>("purchasePriceField")->text(), QStringLiteral("42"));
    Q_EMIT debitBatches->activated(1);
    QCOMPARE(debitSheet->findChild<QLineEdit *>("purchasePriceField")->text(), QStringLiteral("40"));
    debitSheet->findChild<QPushButton *>("confirmReturnItemButton")->click();
    sorvik::test::await(picking);
    QCOMPARE(debit->draft().lines.size(), 1);
    const purchases::DebitNoteLine line = debit->draft().lines.first();
    QCOMPARE(line.batchId.value_or(QString()), b1);
    QCOMPARE(line.batchNo, QStringLiteral("B1"));
    QCOMPARE(line.purchasePrice, Decimal::fromInt(40));
    QCOMPARE(line.gstRate, Decimal::fromInt(12));
}

// Changing a row: each sheet opens on the row's figures with the GST rates
// every line offers (a stored rate outside them stays), and its answer
// replaces the row; the debit note's sheet also removes it.
void TestSalesReturnScreens::bothNoteSheetsChangeARow()
{
    ScreenTestEnv env;
    const QStringList offered { "0.0%", "5.0%", "12.0%", "18.0%", "28.0%" };

    AddSalesReturnScreen *credit = openEditor(env);
    // The rate of 3 is deliberately outside the five offered, so the sheet has to add it or it
    // would silently change the line's tax.
    credit->appendLine(SalesReturnLine::make("i1", "Paracetamol", std::nullopt, "-", Decimal::fromStored(2),
        Decimal::fromStored(50), Decimal::fromStored(3)));
    QCoro::Task<void> changing = credit->showEditItemModal(0);
    QTRY_VERIFY_WITH_TIMEOUT(
        env.topOverlay() && env.topOverlay()->objectName() == "salesReturnLineSheet", test::kWorkDeadlineMs);
    QWidget *creditSheet = env.topOverlay();
    auto *creditRate = creditSheet->findChild<QComboBox *>("gstRateDropdown");
    // Only the first five entries are compared, because the row's own rate of 3 follows them as an
    // extra choice.
    QCOMPARE(choices(creditRate).mid(0, 5), offered);
    QCOMPARE(chosenRate(creditRate), Decimal::fromStored(3));
    QCOMPARE(creditSheet->findChild<QLineEdit *>("returnQtyField")->text(), QStringLiteral("2"));
    creditSheet->findChild<QLineEdit *>("returnQtyField")->setText("3");
    creditRate->setCurrentIndex(int(creditRate->findText("18.0%")));
    creditSheet->findChild<QPushButton *>("updateItemButton")->click();
    sorvik::test::await(changing);
    QCOMPARE(credit->draft().lines.size(), 1);
    QCOMPARE(credit->draft().lines.first().quantity, Decimal::fromInt(3));
    QCOMPARE(credit->draft().lines.first().gstRate, Decimal::fromInt(18));
    // 3 × 50 = 150. The line's total is kept before tax, so the 18% just chosen does not show in
    // it.
    QCOMPARE(credit->draft().lines.first().totalPrice, Money::fromRupees(150));

    auto *debit = new purchases::AddPurchaseReturnScreen;
    QSignalSpy loaded(debit, &purchases::AddPurchaseReturnScreen::loaded);
    env.navigator->push(debit);
    QVERIFY(loaded.wait(test::kWorkDeadlineMs));
    sorvik::test::finishBackendWork(*env.client());
    debit->appendLine(purchases::DebitNoteLine::make("i1", "Paracetamol", std::nullopt, "B1",
        Decimal::fromStored(2), Decimal::fromStored(40), Decimal::fromInt(5)));
    changing = debit->editLine(0);
    QTRY_VERIFY_WITH_TIMEOUT(
        env.topOverlay() && env.topOverlay()->objectName() == "debitNoteItemSheet", test::kWorkDeadlineMs);
    QWidget *debitSheet = env.topOverlay();
    QCOMPARE(returnLabelText(debitSheet, "chosenItemName"), QStringLiteral("Paracetamol"));
    auto *debitRate = debitSheet->findChild<QComboBox *>("itemGstDropdown");
    // The whole list is compared this time: the row's rate of 5 is already among the five, so no
    // entry may be added.
    QCOMPARE(choices(debitRate), offered);
    QCOMPARE(chosenRate(debitRate), Decimal::fromInt(5));
    QCOMPARE(debitSheet->findChild<QLineEdit *>("purchasePriceField")->text(), QStringLiteral("40.0"));
    debitSheet->findChild<QLineEdit *>("purchasePriceField")->setText("45");
    debitSheet->findChild<QPushButton *>("confirmReturnItemButton")->click();
    sorvik::test::await(changing);
    QCOMPARE(debit->draft().lines.first().purchasePrice, Decimal::fromInt(45));
    // The quantity was left alone, so 2 × 45 = 90, again without the 5% tax.
    QCOMPARE(debit->draft().lines.first().totalPrice, Money::fromRupees(90));

    // The same row is opened again, since removing is an answer of the same sheet; the awaited
    // coroutine then has to drop the row instead of replacing it.
    changing = debit->editLine(0);
    QTRY_VERIFY_WITH_TIMEOUT(
        env.topOverlay() && env.topOverlay()->objectName() == "debitNoteItemSheet", test::kWorkDeadlineMs);
    env.topOverlay()->findChild<QPushButton *>("removeReturnItemButton")->click();
    sorvik::test::await(changing);
    QVERIFY(debit->draft().lines.isEmpty());
}

void TestSalesReturnScreens::bothItemPickersCloseAndGiveRowsRoom_data()
{
    // One row per kind of note. The flag decides which editor is built and which widget names and
    // texts are expected.
    QTest::addColumn<bool>("credit");
    QTest::newRow("credit note") << true;
    QTest::newRow("debit note") << false;
}

// Each note's item picker closes from its own ✕ without adding a line, and
// lists each product as its name over its line, with room to tap.
void TestSalesReturnScreens::bothItemPickersCloseAndGiveRowsRoom()
{
    QFETCH(bool, credit);
    ScreenTestEnv env;
    env.insert("items",
        { { "company_id", env.companyId() }, { "name", "Paracetamol" }, { "sku", "PCM-5" },
            { "current_stock", 8.0 } });
    AddSalesReturnScreen *creditEditor = nullptr;
    purchases::AddPurchaseReturnScreen *debitEditor = nullptr;
    // Empty until one of the two branches starts its picker, as a coroutine begins running the
    // moment it is called.
    std::optional<QCoro::Task<void>> picking;
    if (credit) {
        creditEditor = new AddSalesReturnScreen;
        env.navigator->push(creditEditor);
        sorvik::test::await(creditEditor->whenLoaded());
        // The products are read apart from the screen's own load, so the outstanding backend work
        // is finished before the picker opens.
        sorvik::test::finishBackendWork(*env.client());
        picking.emplace(creditEditor->showItemSelectorModal());
    } else {
        debitEditor = new purchases::AddPurchaseReturnScreen;
        env.navigator->push(debitEditor);
        sorvik::test::await(debitEditor->whenLoaded());
        sorvik::test::finishBackendWork(*env.client());
        picking.emplace(debitEditor->showItemSelectorModal());
    }
    QTRY_VERIFY_WITH_TIMEOUT(env.topOverlay(), 60000);
    QWidget *sheet = env.topOverlay();
    auto *results = sheet->findChild<QListView *>(credit ? "productResults" : "itemMatches");
    QVERIFY(results);
    // Until the products arrive the list's one row says none were found.
    QTRY_COMPARE_WITH_TIMEOUT(results->model()->index(0, 0).data().toString(),
        credit ? QStringLiteral("Paracetamol\nSKU: PCM-5 · Stock: 8")
               : QStringLiteral("Paracetamol\nStock: 8"),
        60000);
    // The row count is checked only after the text, because the row shown while nothing is found
    // would count as one too.
    QCOMPARE(results->model()->rowCount(), 1);
    const int lineHeight = results->fontMetrics().height();
    // Two lines of text and 16 pixels of room. With a font 17 pixels high, the row has to be at
    // least 2 × 17 + 16 = 50 pixels.
    QVERIFY(results->visualRect(results->model()->index(0, 0)).height() >= 2 * lineHeight + 16);

    auto *close = sheet->findChild<QToolButton *>("closeSheetButton");
    QVERIFY(close && close->isVisibleTo(sheet));
    close->click();
    // Closing the sheet has to resume the coroutine as well; if it stayed suspended, this await
    // would not finish and the picker would hang behind a sheet that is gone.
    sorvik::test::await(std::move(*picking));
    QVERIFY(env.navigator->openOverlays().isEmpty());
    QVERIFY(credit ? creditEditor->draft().lines.isEmpty() : debitEditor->draft().lines.isEmpty());
}

void TestSalesReturnScreens::saveRefusesIncompleteNotes()
{
    ScreenTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    const QString item = env.item("Paracetamol");
    AddSalesReturnScreen *editor = openEditor(env);
    // The two halves of a note are left out one at a time, so each message can have only one
    // cause: first a customer with no lines, then a line with no customer.
    editor->selectCustomer(pickedCustomer(customer));
    sorvik::test::await(editor->saveReturn(false));
    QCOMPARE(env.snacks().last(), QStringLiteral("Add at least one item"));
    // A default-built party takes back the choice made before; the editor treats it as no
    // customer.
    editor->selectCustomer(records::Party());
    editor->appendLine(SalesReturnLine::make(item, "Paracetamol", std::nullopt, "-", Decimal::fromStored(1),
        Decimal::fromStored(10), Decimal::fromStored(0)));
    sorvik::test::await(editor->saveReturn(false));
    QCOMPARE(env.snacks().last(), QStringLiteral("Select a customer"));
    // Read from the backend and not from the screen, to show that neither refused attempt left a
    // row behind.
    QVERIFY(env.rows(backend::backend().from("sales_returns").select()).isEmpty());
    QCOMPARE(env.navigator->topScreen(), editor);
}

// A number another note holds: the refusal shows, nothing is written and
// the editor stays open and usable.
void TestSalesReturnScreens::refusedSaveKeepsTheEditor()
{
    ScreenTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    const QString item = env.item("Paracetamol");
    const QString batch = env.batch(item, "B1", 3, 50);
    note(env, "CR-5", "2025-03-01T00:00:00.000", 10, customer);
    AddSalesReturnScreen *editor = openEditor(env);
    // Overwrites the number the editor proposed with the one already stored above, so the save
    // collides.
    editor->findChild<QLineEdit *>("returnNumberField")->setText("CR-5");
    editor->selectCustomer(pickedCustomer(customer, "Ravi"));
    editor->appendLine(SalesReturnLine::make(item, "Paracetamol", batch, "B1", Decimal::fromStored(2),
        Decimal::fromStored(50), Decimal::fromStored(0)));
    // Asks for printing as well, so the empty share list below shows that a refused note is not
    // printed either.
    sorvik::test::await(editor->saveReturn(true));
    QVERIFY(env.snacks().last().startsWith("Error: This bill number already exists"));
    QVERIFY(!editor->busy());
    QCOMPARE(env.navigator->topScreen(), editor);
    // The only note is still the seeded one, and the batch and the balance keep their 3 and 500. A
    // save that stopped halfway would have left 5 or 400.
    QCOMPARE(env.rows(backend::backend().from("sales_returns").select()).size(), 1);
    QCOMPARE(env.number("batches", batch, "batch_stock"), 3.0);
    QCOMPARE(env.number("parties", customer, "balance"), 500.0);
    QVERIFY(env.share->documents().isEmpty());
}

void TestSalesReturnScreens::saveAndPrintSharesTheNote()
{
    ScreenTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    const QString item = env.item("Paracetamol");
    const QString batch = env.batch(item, "B1", 3, 50);
    std::optional<QCoro::Task<QVariant>> closed;
    AddSalesReturnScreen *editor = openEditor(env, std::nullopt, &closed);
    editor->selectCustomer(pickedCustomer(customer, "Ravi"));
    editor->appendLine(SalesReturnLine::make(item, "Paracetamol", batch, "B1", Decimal::fromStored(2),
        Decimal::fromStored(50), Decimal::fromStored(12)));
    sorvik::test::await(editor->saveReturn(true));
    // Polled, so that the test does not depend on the document being shared by the time the save
    // returns.
    QTRY_COMPARE_WITH_TIMEOUT(env.share->documents().size(), 1, test::kWorkDeadlineMs);
    const QString text = pdfreader::squeezed(pdfreader::text(env.share->documents().first().bytes));
    QVERIFY(text.contains("CREDIT NOTE"));
    QVERIFY(text.contains("Paracetamol"));
    // 2 × 50 = 100, and the line's 12% adds 12. The tax is in the printed total although the
    // line's own total leaves it out.
    QVERIFY(text.contains("₹112.00"));
    QCOMPARE(sorvik::test::await(std::move(*closed)), QVariant(true));
}

void TestSalesReturnScreens::savesFromTheTitleBarAndTheBottom_data()
{
    // The button is given by its object name, and prints says whether that button should also
    // share a document.
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("prints");
    QTest::newRow("title bar print") << "barPrintButton" << true;
    QTest::newRow("title bar SAVE") << "barSaveButton" << false;
    QTest::newRow("bottom SAVE & PRINT") << "savePrintButton" << true;
    QTest::newRow("bottom SAVE") << "saveButton" << false;
}

// Both places offer both saves and share one busy state: a click hides
// all four actions behind the two rings until the save is done.
void TestSalesReturnScreens::savesFromTheTitleBarAndTheBottom()
{
    QFETCH(QString, button);
    QFETCH(bool, prints);
    ScreenTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    const QString item = env.item("Paracetamol");
    const QString batch = env.batch(item, "B1", 3, 50);
    std::optional<QCoro::Task<QVariant>> closed;
    AddSalesReturnScreen *editor = openEditor(env, std::nullopt, &closed);
    // The print action in the title bar is a tool button, checked by its tooltip, while the other
    // three are push buttons with a text.
    auto *barPrint = editor->findChild<QToolButton *>("barPrintButton");
    QVERIFY(barPrint);
    QCOMPARE(barPrint->toolTip(), QStringLiteral("Save & Print"));
    QCOMPARE(editor->findChild<QPushButton *>("barSaveButton")->text(), QStringLiteral("SAVE"));
    QCOMPARE(editor->findChild<QPushButton *>("saveButton")->text(), QStringLiteral("SAVE"));
    // A single ampersand in a Qt button text marks a shortcut letter, so the doubled one is what
    // shows as "SAVE & PRINT".
    QCOMPARE(editor->findChild<QPushButton *>("savePrintButton")->text(), QStringLiteral("SAVE && PRINT"));
    const QList<QAbstractButton *> actions { barPrint, editor->findChild<QPushButton *>("barSaveButton"),
        editor->findChild<QPushButton *>("saveButton"), editor->findChild<QPushButton *>("savePrintButton") };
    const QList<QWidget *> rings { editor->findChild<QWidget *>("barBusyRing"),
        editor->findChild<QWidget *>("saveBusyRing") };
    // The state before the click is checked too; otherwise the hidden actions and shown rings
    // below could simply have been that way from the start.
    for (QAbstractButton *action : actions)
        QVERIFY(action->isVisibleTo(editor));
    for (QWidget *ring : rings)
        QVERIFY(!ring->isVisibleTo(editor));

    editor->selectCustomer(pickedCustomer(customer, "Ravi"));
    editor->appendLine(SalesReturnLine::make(item, "Paracetamol", batch, "B1", Decimal::fromStored(2),
        Decimal::fromStored(50), Decimal::fromStored(0)));
    // Looked up as QAbstractButton because the row may name a tool button or a push button.
    editor->findChild<QAbstractButton *>(button)->click();
    // click() runs its handlers before it returns, and no event loop runs between here and the
    // await below. So these checks see the save while it is under way, and the busy state has to
    // be set at once, before the first wait on the backend.
    QVERIFY(editor->busy());
    for (QAbstractButton *action : actions)
        QVERIFY(!action->isVisibleTo(editor));
    for (QWidget *ring : rings)
        QVERIFY(ring->isVisibleTo(editor));

    QCOMPARE(sorvik::test::await(std::move(*closed)), QVariant(true));
    QCOMPARE(env.number("batches", batch, "batch_stock"), 5.0);
    // Compared without polling: once the editor has closed, the document must already have been
    // shared, or must be absent for a plain save.
    QCOMPARE(env.share->documents().size(), prints ? 1 : 0);
}

void TestSalesReturnScreens::editLoadsTheStoredNote()
{
    ScreenTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    const QString item = env.item("Paracetamol");
    const QString batch = env.batch(item, "B1", 3, 50);
    const QString id = note(env, "CR-111111", "2025-03-07T00:00:00.000", 100, customer);
    env.insert("sales_return_items",
        { { "return_id", id }, { "item_id", item }, { "batch_id", batch }, { "quantity", 2.0 },
            { "sale_price", 50.0 }, { "tax_rate", 0.0 }, { "total_amount", 100.0 } });
    AddSalesReturnScreen *editor = openEditor(env, id);
    QCOMPARE(editor->findChild<QLineEdit *>("returnNumberField")->text(), QStringLiteral("CR-111111"));
    // The day comes first: the stored 2025-03-07 is 7 March.
    QCOMPARE(editor->findChild<QPushButton *>("returnDateButton")->text(), QStringLiteral("07/03/2025"));
    // The note stores only the party's id, so the name shown proves that the editor matched it
    // with the customers it loaded.
    QCOMPARE(editor->findChild<QComboBox *>("customerDropdown")->currentText(), QStringLiteral("Ravi"));
    QCOMPARE(editor->draft().lines.size(), 1);
    // Opened with an id, the editor offers an update in both places where a new note has a save.
    QCOMPARE(editor->findChild<QPushButton *>("saveButton")->text(), QStringLiteral("UPDATE"));
    QCOMPARE(editor->findChild<QPushButton *>("barSaveButton")->text(), QStringLiteral("UPDATE"));
    sorvik::test::await(editor->saveReturn(false));
    QVERIFY(env.snacks().contains("Credit Note updated successfully!"));
}

// A bill rate outside the offered ones reads back exactly, shows as it is
// and is written again unchanged by an update.
void TestSalesReturnScreens::storedBillRateIsKept()
{
    ScreenTestEnv env;
    const QString customer = env.customer("Ravi", 0);
    const QString item = env.item("Paracetamol", 5);
    const QString id = env.insert("sales_returns",
        { { "company_id", env.companyId() }, { "return_number", "CR-222222" },
            { "return_date", "2025-03-07T00:00:00.000" }, { "total_amount", 5.95 }, { "sub_total", 5.8 },
            { "tax_percentage", 2.5 }, { "party_id", customer } });
    env.insert("sales_return_items",
        { { "return_id", id }, { "item_id", item }, { "quantity", 1.0 }, { "sale_price", 5.8 },
            { "tax_rate", 0.0 }, { "total_amount", 5.8 } });
    AddSalesReturnScreen *editor = openEditor(env, id);
    // Compared as an exact Decimal, so a rate rounded to a whole number or moved to the nearest
    // offered one would fail.
    QCOMPARE(editor->draft().billGstPercent, *Decimal::parse(u"2.5"));
    QCOMPARE(editor->findChild<QComboBox *>("globalGstDropdown")->currentText(), QStringLiteral("2.5%"));
    sorvik::test::await(editor->saveReturn(false));
    QVERIFY(env.snacks().contains("Credit Note updated successfully!"));
    QCOMPARE(env.number("sales_returns", id, "tax_percentage"), 2.5);
    QCOMPARE(env.number("sales_returns", id, "total_amount"), 5.95); // 2.5% of 5.80 is 0.145: 0.15
}

void TestSalesReturnScreens::staffWithoutRightSeesAccessDenied()
{
    ScreenTestEnv env;
    AppGlobals::activeStaffId = QStringLiteral("staff-1");
    // The right to view and to edit sales is there but the one to create them is not, so it is the
    // missing create right that turns a new note away.
    AppGlobals::activeStaffPermissions
        = QJsonObject { { "sales", QJsonObject { { "view", true }, { "edit", true } } } };
    auto *editor = new AddSalesReturnScreen;
    env.navigator->push(editor);
    // Asked right after the push, without openEditor: the refusal comes from the rights alone and
    // needs no loaded data.
    QVERIFY(editor->accessDenied());
    QCOMPARE(returnLabelText(editor, "accessDeniedMessage"),
        QStringLiteral("You don't have permission to create sales."));
    // The buttons must not exist at all. Hidden or disabled ones would still be found here.
    QVERIFY(!editor->findChild<QPushButton *>("saveButton"));
    QVERIFY(!editor->findChild<QPushButton *>("barSaveButton"));
    QVERIFY(!editor->findChild<QToolButton *>("barPrintButton"));

    // Viewing is allowed, so the list itself still loads for this person and only lacks the button
    // for a new note.
    SalesReturnsListScreen *list = openReturnsList(env);
    QVERIFY(!list->findChild<QPushButton *>("newCreditNoteButton"));
}

void TestSalesReturnScreens::monthChipsSearchAndTotal()
{
    ScreenTestEnv env;
    const QString anil = env.customer("Anil", 0);
    const QString bina = env.customer("Bina", 0);
    // The dates sit on the edges of the filter: the last hour of 31 March, the first moment of
    // April, and a March two years earlier. They show that a chip means that month in any year and
    // ends exactly with it.
    note(env, "CR-000001", "2025-03-31T23:00:00.000", 10, anil);
    note(env, "CR-000002", "2025-04-01T00:00:00.000", 20, bina);
    note(env, "CR-000003", "2023-03-01T00:00:00.000", 30, bina);
    SalesReturnsListScreen *list = openReturnsList(env);
    // Newest date first, whatever order the rows were stored in.
    QCOMPARE(shownNumbers(list), QStringList({ "CR-000002", "CR-000001", "CR-000003" }));
    QCOMPARE(returnLabelText(list, "returnsCountLabel"), QStringLiteral("3 credit note(s)"));

    // Each filter reads the list again from the backend.
    list->findChild<QPushButton *>("monthChip_Mar")->click();
    QTRY_COMPARE_WITH_TIMEOUT(
        shownNumbers(list), QStringList({ "CR-000001", "CR-000003" }), test::kWorkDeadlineMs);
    // The total follows the filter: 10 + 30 = 40, without the 20 from April.
    QTRY_COMPARE_WITH_TIMEOUT(
        returnLabelText(list, "returnsTotalLabel"), QStringLiteral("₹40.00"), test::kWorkDeadlineMs);
    // The search works along with the chosen month and ignores case. It matches the customer's
    // name: Bina has two notes, of which only CR-000003 is from a March.
    list->findChild<QLineEdit *>("returnsSearchField")->setText("BINA");
    QTRY_COMPARE_WITH_TIMEOUT(shownNumbers(list), QStringList({ "CR-000003" }), test::kWorkDeadlineMs);
    // Taking the month away keeps the search, so both of Bina's notes appear and Anil's stays out.
    list->findChild<QPushButton *>("monthChip_All")->click();
    QTRY_COMPARE_WITH_TIMEOUT(
        shownNumbers(list), QStringList({ "CR-000002", "CR-000003" }), test::kWorkDeadlineMs);
    list->findChild<QLineEdit *>("returnsSearchField")->setText("zzz");
    QTRY_COMPARE_WITH_TIMEOUT(returnLabelText(list, "returnsCountLabel"), QStringLiteral("0 credit note(s)"),
        test::kWorkDeadlineMs);
    QCOMPARE(returnLabelText(list, "emptyText"), QStringLiteral("No credit notes found."));
    QVERIFY(list->findChild<QLabel *>("emptyText")->isVisibleTo(list));
}

void TestSalesReturnScreens::longListReadsMoreAsItScrolls()
{
    // More March notes than the first page, over many years, and notes of
    // other months between them: the chip shows the first page at once with
    // the count and total of every March note, and reads the rest as the
    // list is scrolled to its end.
    ScreenTestEnv env;
    const QString anil = env.customer("Anil", 0);
    // Tied to the list's own page size, so there is always a second page to read even if that size
    // changes.
    const int marchNotes = documents::kListFirstPage + 9;
    Money expected;
    for (int i = 0; i < marchNotes; ++i) {
        // The amounts all differ, from 1000 paise upward in steps of 37: the fourth note is 1111
        // paise, ₹11.11. A note skipped or counted twice therefore changes the sum, which equal
        // amounts could hide.
        const Money amount = Money::fromPaise(1000 + 37 * i);
        expected += amount;
        // Two notes share a year, on 1 and 2 March: i = 0 and 1 fall in 1990, i = 2 and 3 in 1991.
        // The dates rise strictly with i, so the order of the list is fixed and does not hang on
        // ties.
        const QString year = QString::number(1990 + i / 2);
        note(env, QStringLiteral("CR-%1").arg(i, 3, 10, QLatin1Char('0')),
            year + QStringLiteral("-03-%1T10:00:00.000").arg(1 + i % 2, 2, 10, QLatin1Char('0')),
            amount.toStored(), anil);
        // An April note of 1 beside each March note. One that slipped through the filter would
        // take a place on the page and upset both the count and the total.
        note(env, QStringLiteral("OT-%1").arg(i), year + QStringLiteral("-04-01T00:00:00.000"), 1, anil);
    }
    SalesReturnsListScreen *list = openReturnsList(env);
    QSignalSpy fetched(list, &SalesReturnsListScreen::fetched);
    list->findChild<QPushButton *>("monthChip_Mar")->click();
    QVERIFY(fetched.wait(test::kWorkDeadlineMs));
    // Only the first page is held, yet the count and total below cover all the March notes, so
    // they cannot have been added up from the rows on screen.
    QCOMPARE(list->shownNotes().size(), documents::kListFirstPage);
    QCOMPARE(list->filteredCount(), qint64(marchNotes));
    QCOMPARE(returnLabelText(list, "returnsCountLabel"),
        QString::number(marchNotes) + QStringLiteral(" credit note(s)"));
    QCOMPARE(returnLabelText(list, "returnsTotalLabel"), fmt::rupees2(expected));

    auto *view = list->findChild<QListView *>("returnsList");
    QVERIFY(view->isVisible());
    // Scrolled to the end again at each look, until every page came.
    QTRY_COMPARE_WITH_TIMEOUT(
        (view->scrollToBottom(), list->shownNotes().size()), marchNotes, test::kWorkDeadlineMs);
    QCOMPARE(view->model()->rowCount(), marchNotes);
    // Pages that overlap would repeat a note and miss another while the number of rows still
    // looked right. Dropping repeated numbers and adding up the amounts brings that to light.
    QStringList numbers = sorvik::test::numbersOf(list->shownNotes(), "return_number");
    numbers.removeDuplicates();
    QCOMPARE(numbers.size(), marchNotes);
    QCOMPARE(salesReturnsTotal(list->shownNotes()), expected);
    // The highest i has the latest date, so it heads the list and is still there after the further
    // pages were appended.
    QCOMPARE(numbers.first(), QStringLiteral("CR-%1").arg(marchNotes - 1, 3, 10, QLatin1Char('0')));
}

void TestSalesReturnScreens::reprintIsNamedAfterTheNote()
{
    ScreenTestEnv env;
    const QString anil = env.customer("Anil", 0);
    const QString item = env.item("Paracetamol");
    const QString id = note(env, "CR-123456", "2025-03-07T00:00:00.000", 100, anil);
    env.insert("sales_return_items",
        { { "return_id", id }, { "item_id", item }, { "quantity", 2.0 }, { "sale_price", 50.0 },
            { "total_amount", 100.0 } });
    SalesReturnsListScreen *list = openReturnsList(env);
    clickRowAction(list, 0, CreditNoteRowDelegate::Action::Print);
    // Printing reads the note and its lines before it shares anything, so the document is waited
    // for.
    QTRY_COMPARE_WITH_TIMEOUT(env.share->documents().size(), 1, test::kWorkDeadlineMs);
    const auto &document = env.share->documents().first();
    // The file name turns the hyphen of CR-123456 into an underscore and ends in digits the test
    // cannot know beforehand, so the whole is matched by a pattern and only the note's own part by
    // its text.
    QVERIFY2(QRegularExpression("^CREDIT_NOTE__CR_\\d+_\\d+\\.pdf$").match(document.fileName).hasMatch(),
        qPrintable(document.fileName));
    QVERIFY(document.fileName.startsWith("CREDIT_NOTE__CR_123456_"));
    const QString text = pdfreader::squeezed(pdfreader::text(document.bytes));
    QVERIFY(text.contains("CREDIT NOTE"));
    QVERIFY(text.contains("Anil"));
    QVERIFY(text.contains("07/03/2025"));
}

void TestSalesReturnScreens::deleteFromTheListReversesTheNote()
{
    ScreenTestEnv env;
    const QString anil = env.customer("Anil", 400);
    const QString item = env.item("Paracetamol", 5);
    const QString batch = env.batch(item, "B1", 1);
    const QString id = note(env, "CR-000001", "2025-03-07T00:00:00.000", 100, anil);
    env.insert("sales_return_items",
        { { "return_id", id }, { "item_id", item }, { "batch_id", batch }, { "quantity", 2.0 },
            { "sale_price", 50.0 }, { "total_amount", 100.0 } });
    SalesReturnsListScreen *list = openReturnsList(env);
    // Made after the first load, so the signal awaited below can only belong to the read that
    // follows the deletion.
    QSignalSpy fetched(list, &SalesReturnsListScreen::fetched);
    clickRowAction(list, 0, CreditNoteRowDelegate::Action::Delete);
    QTRY_VERIFY_WITH_TIMEOUT(env.topOverlay(), test::kWorkDeadlineMs);
    QCOMPARE(returnLabelText(env.topOverlay(), "confirmText"),
        QStringLiteral("Delete CR-000001? Stock and balance will be reversed."));
    QVERIFY(env.clickInOverlay("confirmActionButton"));
    QVERIFY(fetched.wait(test::kWorkDeadlineMs));
    QVERIFY(env.snacks().contains("Credit note deleted"));
    QVERIFY(list->shownNotes().isEmpty());
    QCOMPARE(list->filteredCount(), qint64(0));
    // The note's 2 units leave again, whole: the batch held only 1.
    QCOMPARE(env.number("batches", batch, "batch_stock"), -1.0);
    // The item was seeded with 5 but ends at -1 and not at 5 - 2 = 3: its stock follows its batch.
    // In the balance the credited 100 is owed again, 400 + 100 = 500.
    QCOMPARE(env.number("items", item, "current_stock"), -1.0);
    QCOMPARE(env.number("parties", anil, "balance"), 500.0);
}

void TestSalesReturnScreens::closingTheEditorReloadsTheList()
{
    ScreenTestEnv env;
    SalesReturnsListScreen *list = openReturnsList(env);
    QSignalSpy fetched(list, &SalesReturnsListScreen::fetched);
    list->findChild<QPushButton *>("newCreditNoteButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(env.navigator->topScreen()->objectName(),
        QStringLiteral("AddSalesReturnScreen"), test::kWorkDeadlineMs);
    // The cast needs the editor to be on top already, which the wait for its object name ensures.
    auto *editor = qobject_cast<AddSalesReturnScreen *>(env.navigator->topScreen());
    QVERIFY(editor);
    // Its first reads end before it goes, as a person's click would come after them.
    QTRY_VERIFY_WITH_TIMEOUT(!editor->loadsPending(), test::kWorkDeadlineMs);
    // Leaves without saving anything, so the list has to read again on any return and not just
    // after a saved note.
    editor->findChild<QToolButton *>("backButton")->click();
    QVERIFY(fetched.wait(test::kWorkDeadlineMs));
    QCOMPARE(env.navigator->topScreen(), list);
}

void TestSalesReturnScreens::lastPickableDayKeepsTodayInReach()
{
    // Five years after this day would be 1 June 2029, still before 1 January 2030, so the fixed
    // day holds. In 2031 the fixed day has passed and the limit moves to five years ahead, 1 June
    // 2036; a fixed limit alone would leave today out of reach.
    QCOMPARE(salesReturnLastPickableDay(QDate(2024, 6, 1)), QDate(2030, 1, 1));
    QCOMPARE(salesReturnLastPickableDay(QDate(2031, 6, 1)), QDate(2036, 6, 1));
}

// Supplies main and runs the class above. The .moc file has to be included after it because a
// class with Q_OBJECT declared in a .cpp file gets its meta-object code only that way.
QTEST_MAIN(TestSalesReturnScreens)
#include "test_sales_return_screens.moc"
