/*
 * Drives the sales list, the invoice detail and the purchase bill detail, and checks their labels,
 * rows, stored stock and balances, and the text of the PDFs they hand out. Each test builds its
 * own ScreenTestEnv, stores the rows it needs, pushes a screen on the environment's navigator and
 * waits for the screen's read signal before it looks at anything. Actions that stop at a dialog or
 * an open editor are started as tasks, answered from the test and awaited afterwards. The staff
 * rights live in AppGlobals, outside the environment, and so are cleared after every test.
 */
#include "screen_test_env.h"
#include "support/deadlines.h"

#include "core/number_format.h"
#include "features/purchases/detail/purchase_detail_screen.h"
#include "features/sales/invoice/add_sale_screen.h"
#include "features/sales/invoice/sale_bill_saver.h"
#include "features/sales/invoice/sale_detail_screen.h"
#include "features/sales/list/sales_list_logic.h"
#include "features/sales/list/sales_list_screen.h"
#include "features/sales/returns/sales_return_saver.h"
#include "pdf/pdf_reader.h"
#include "shared/desktop/app_fonts.h"
#include "shared/desktop/document_row_delegate.h"
#include "shared/desktop/screen_routes.h"
#include "shared/desktop/session/staff_permissions.h"
#include "support/await.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace sorvik;
using namespace sorvik::sales;
using sorvik::test::ScreenTestEnv;

namespace {

// The second text of the detail's first line.
QString lineDetails(QWidget *detail)
{
    // The detail has to have finished its read: on an empty model index(0, 0) is invalid and the
    // result is an empty string.
    auto *lines = detail->findChild<QListView *>(QStringLiteral("detailLines"));
    return lines->model()->index(0, 0).data(ui::DocumentRowDelegate::SubtitleRole).toString();
}

// A missing label gives a marker text with its name instead of a null dereference, so a failing
// QCOMPARE prints which label was not found.
QString labelText(QWidget *screen, const QString &name)
{
    auto *label = screen->findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// The list opens on the current month, so invoices meant to be seen at once are dated in it. The
// day has to exist in that month, since an invalid QDate turns into an empty string; the tests
// pass 1, which is good in February too.
QString thisMonthDay(int day)
{
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), day).toString(Qt::ISODate);
}

// Pushes a new list and returns it once its first read is done. QSignalSpy::wait counts just the
// signals that arrive while it waits, so this relies on the read ending from the event loop and
// not inside push itself.
SalesListScreen *openList(ScreenTestEnv &env)
{
    auto *list = new SalesListScreen;
    QSignalSpy fetched(list, &SalesListScreen::fetched);
    env.navigator->push(list);
    // The QtTest check macros leave a function without a value, which does not fit one that
    // returns the list, so a failed load ends the whole run here.
    if (!fetched.wait(test::kWorkDeadlineMs))
        qFatal("the sales list did not load");
    return list;
}

// Bill "PB-9" of ₹100 from Mehta Traders in its detail, read; the bill
// editor's route opens a plain widget named after the bill into `editor`.
purchases::PurchaseDetailScreen *openPurchaseDetail(
    ScreenTestEnv &env, QString &bill, QPointer<QWidget> &editor)
{
    // Suppliers and customers are both rows of "parties", so the customer helper serves for the
    // supplier as well.
    const QString supplier = env.customer("Mehta Traders", 0);
    bill = env.insert("purchase_bills",
        { { "company_id", env.companyId() }, { "party_id", supplier }, { "bill_number", "PB-9" },
            { "bill_date", "2025-03-07T10:00:00.000" }, { "total_amount", 100 } });
    backend::Record row = env.row("purchase_bills", bill);
    // The party's name is put in by hand as a nested object, beside the bill's own party_id
    // column.
    row.insert("parties", QJsonObject { { "party_name", "Mehta Traders" } });
    // The lambda keeps a reference to the caller's pointer, which therefore has to outlive every
    // opening of the route. Each opening points it at a new widget, and as a QPointer it turns
    // null when that widget is destroyed.
    env.navigator->routes().add(routes::kNewPurchase, [&editor](const QVariant &id) -> QWidget * {
        editor = new QWidget;
        editor->setObjectName(id.toString());
        return editor;
    });
    auto *detail = new purchases::PurchaseDetailScreen(purchases::PurchaseDetailBill::fromRecord(row));
    QSignalSpy fetched(detail, &purchases::PurchaseDetailScreen::itemsFetched);
    env.navigator->push(detail);
    if (!fetched.wait(test::kWorkDeadlineMs))
        qFatal("the purchase detail did not load");
    return detail;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, with cleanup after each test.
// No test builds on rows left by an earlier one.
class TestSalesListScreens : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first test, so the font is there before a screen is built and text
    // widths, which the long name test compares, are measured with it installed.
    void initTestCase() { installApplicationFont(); }
    // Runs after a failed test too. A check that fails leaves its function at once, so a reset at
    // the end of staffRightsHideActions would be skipped and its rights would carry over into the
    // next test.
    void cleanup() { AppGlobals::clearStaff(); }
    void listShowsThisMonthWithCountAndCashSale();
    void periodChangeEmptiesSearch();
    void insertElsewhereReloadsOpenList();
    void liveRefreshKeepsTheSearch();
    void deleteFromOptionsGivesStockBack();
    void deletingAnAlreadyDeletedInvoiceIsRefused();
    void closingAnOpenedScreenReloads();
    void staffRightsHideActions();
    void noCompanyReadsNothing();
    void refreshReadsAgain();
    void detailShowsWalkInCustomerAndPrints();
    void reprintKeepsTheBalanceItWasPrintedAgainst();
    void detailDeleteClosesWithTrue();
    void detailEditReadsTheStoredInvoiceAgain();
    void detailOfAnInvoiceWithoutCustomerOrUsableFigures();
    void purchaseDetailEditReadsTheStoredBillAgain();
    void purchaseDetailPrintsOnlyTheStoredBill();
    void longCustomerNamesAreCutNotTheAmounts();
    void scrollingPagesInMoreRows();
};

// Checks the upper edge of "This Month" with two invoices one second apart, and how a sale without
// a customer is titled.
void TestSalesListScreens::listShowsThisMonthWithCountAndCashSale()
{
    ScreenTestEnv env;
    const QDate today = QDate::currentDate();
    // Going to the first of the next month and one day back gives the last day for any month
    // length: from 1 February 2025 to 1 March, then to 28 February.
    const QDate last = QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1);
    env.sale("INV-1", last.toString(Qt::ISODate) + "T23:59:59.000", 1234567.5);
    // Midnight of the next month's first day is already outside the period. Were it let in, the
    // count would be 2 and the total 99 higher.
    env.sale("INV-2", last.addDays(1).toString(Qt::ISODate) + "T00:00:00.000", 99);

    SalesListScreen *list = openList(env);
    QCOMPARE(list->shownRows().size(), 1);
    QCOMPARE(labelText(list, "salesCountLabel"), QStringLiteral("1 invoices"));
    // Digits are grouped in thousands, 1,234,567.50, and not in the Indian way, 12,34,567.50.
    QCOMPARE(labelText(list, "salesTotalLabel"), QStringLiteral("₹1,234,567.50")); // as its row reads
    QCOMPARE(labelText(list, "periodBadge"), QStringLiteral("This Month"));
    auto *view = list->findChild<QListView *>("salesList");
    const QModelIndex first = view->model()->index(0, 0);
    // The invoice was stored without a customer. The list titles such a row "Cash Sale", while the
    // detail screen says "Walk-in Customer".
    QCOMPARE(first.data().toString(), QStringLiteral("Cash Sale"));
    // The roles after Qt::UserRole carry the row's other texts: + 1 the line that starts with the
    // bill number, + 2 the formatted amount.
    QCOMPARE(first.data(Qt::UserRole + 2).toString(), QStringLiteral("₹1,234,567.50"));
    QVERIFY(first.data(Qt::UserRole + 1).toString().startsWith("Bill: INV-1"));
    QVERIFY(list->hasRealtimeChannel());

    QSignalSpy fetched(list, &SalesListScreen::fetched);
    list->choosePeriod("All Time");
    QVERIFY(fetched.wait(test::kWorkDeadlineMs));
    QCOMPARE(labelText(list, "salesCountLabel"), QStringLiteral("2 invoices"));
    // isHidden asks whether the badge itself was hidden, whereas isVisible would also depend on
    // its parents being shown.
    QVERIFY(list->findChild<QLabel *>("periodBadge")->isHidden());
}

// A search narrows the rows and the total alike, and choosing another period drops it.
void TestSalesListScreens::periodChangeEmptiesSearch()
{
    ScreenTestEnv env;
    const QString ravi = env.customer("Ravi Kumar", 0);
    env.sale("INV-1", thisMonthDay(1) + "T10:00:00.000", 10, ravi);
    env.sale("INV-2", thisMonthDay(1) + "T11:00:00.000", 20);
    SalesListScreen *list = openList(env);
    auto *search = list->findChild<QLineEdit *>("salesSearchField");
    QSignalSpy fetched(list, &SalesListScreen::fetched);
    // The lower-case text finds "Ravi Kumar" by the customer's name and leaves out INV-2, which
    // has no customer, so the total falls from 30 to 10.
    search->setText("ravi"); // read again after a pause in the typing
    QVERIFY(fetched.wait(test::kWorkDeadlineMs));
    QCOMPARE(list->shownRows().size(), 1);
    QCOMPARE(labelText(list, "salesTotalLabel"), QStringLiteral("₹10.00"));
    fetched.clear();
    list->choosePeriod("This Year");
    // Checked before the wait: the field is emptied within choosePeriod, not when the new rows
    // arrive.
    QVERIFY(search->text().isEmpty());
    QVERIFY(fetched.wait(test::kWorkDeadlineMs));
    // Both invoices lie in the current year, so two rows show that the old search no longer
    // filters the read.
    QCOMPARE(list->shownRows().size(), 2);
}

// A read set off by a change in the store has to keep the typed search, for the rows as well as
// for the count and the total.
void TestSalesListScreens::liveRefreshKeepsTheSearch()
{
    ScreenTestEnv env;
    env.sale("INV-1", thisMonthDay(1) + "T10:00:00.000", 10);
    env.sale("INV-2", thisMonthDay(1) + "T11:00:00.000", 20);
    SalesListScreen *list = openList(env);
    auto *search = list->findChild<QLineEdit *>("salesSearchField");
    QSignalSpy fetched(list, &SalesListScreen::fetched);
    search->setText("INV-1"); // read again after a pause in the typing
    QVERIFY(fetched.wait(test::kWorkDeadlineMs));
    QCOMPARE(list->shownRows().size(), 1);

    fetched.clear();
    // INV-3 does not match "INV-1", yet the list reads again. Without the search in that read
    // there would be 3 rows and a total of 60.
    env.sale("INV-3", thisMonthDay(1) + "T12:00:00.000", 30);
    QVERIFY(fetched.wait(test::kWorkDeadlineMs));
    QCOMPARE(search->text(), QStringLiteral("INV-1"));
    QCOMPARE(list->shownRows().size(), 1);
    QCOMPARE(labelText(list, "salesCountLabel"), QStringLiteral("1 invoices"));
    QCOMPARE(labelText(list, "salesTotalLabel"), QStringLiteral("₹10.00"));

    // "INV-10" contains "INV-1", so a live read also lets in new matches: 10 + 40 = 50.
    env.sale("INV-10", thisMonthDay(1) + "T13:00:00.000", 40); // matches the search
    QVERIFY(fetched.wait(test::kWorkDeadlineMs));
    QCOMPARE(list->shownRows().size(), 2);
    QCOMPARE(labelText(list, "salesCountLabel"), QStringLiteral("2 invoices"));
    QCOMPARE(labelText(list, "salesTotalLabel"), QStringLiteral("₹50.00"));
}

// The test never asks for a read after the first one, so the reloads seen here come from the
// insert in the store.
void TestSalesListScreens::insertElsewhereReloadsOpenList()
{
    ScreenTestEnv env;
    SalesListScreen *list = openList(env);
    QCOMPARE(list->shownRows().size(), 0);
    QCOMPARE(labelText(list, "emptyText"), QStringLiteral("No invoices found."));
    QCOMPARE(labelText(list, "salesTotalLabel"), QStringLiteral("₹0.00"));

    QSignalSpy fetched(list, &SalesListScreen::fetched);
    env.sale("INV-9", thisMonthDay(1) + "T09:00:00.000", 75);
    QVERIFY(fetched.wait(test::kWorkDeadlineMs));
    QCOMPARE(list->shownRows().size(), 1);
    QCOMPARE(labelText(list, "salesCountLabel"), QStringLiteral("1 invoices"));

    // Another company's invoice is not this list's business.
    const QString other = env.insert("companies", { { "name", "Other" } });
    env.insert("sale_bills",
        { { "company_id", other }, { "bill_number", "X-1" },
            { "bill_date", thisMonthDay(1) + "T09:00:00.000" } });
    // A wait that is expected to fail runs for its full time, so it gets a short one of its own
    // instead of the long work deadline.
    QVERIFY(!fetched.wait(300)); // not read again
}

// Deletes through the same steps as a user, from the row to the options sheet to the confirmation,
// and then checks the stored figures.
void TestSalesListScreens::deleteFromOptionsGivesStockBack()
{
    ScreenTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    const QString item = env.item("Paracetamol");
    const QString batch = env.batch(item, "B1", 10);
    env.batch(item, "B2", 4);
    const QString sale = env.sale("INV-7", thisMonthDay(1) + "T10:00:00.000", 300, customer);
    // The line takes 5 pieces paid and 1 free from batch B1, and both have to come back.
    env.saleLine(sale, item, batch, 5, 1, 50);
    SalesListScreen *list = openList(env);

    auto *view = list->findChild<QListView *>("salesList");
    // Emits the view's signal directly, so no mouse position has to be worked out for the row.
    view->clicked(view->model()->index(0, 0));
    QTRY_VERIFY_WITH_TIMEOUT(
        env.topOverlay() && env.topOverlay()->objectName() == "saleOptionsSheet", test::kWorkDeadlineMs);
    QVERIFY(env.clickInOverlay("deleteBillButton"));
    // The overlay is matched by its name and not just by being there, because the options sheet
    // may still be on top right after the click.
    QTRY_VERIFY_WITH_TIMEOUT(
        env.topOverlay() && env.topOverlay()->objectName() == "confirmDialog", test::kWorkDeadlineMs);
    QCOMPARE(labelText(env.topOverlay(), "confirmText"),
        QStringLiteral("Are you sure you want to delete this invoice? This action cannot be undone."));
    QSignalSpy fetched(list, &SalesListScreen::fetched);
    QVERIFY(env.clickInOverlay("confirmActionButton"));
    QTRY_VERIFY_WITH_TIMEOUT(env.snacks().contains("Invoice deleted"), test::kWorkDeadlineMs);
    // The reload may have finished while the test was still waiting for the message. The count
    // sees such a signal, while fetched.wait would go on waiting for another.
    QTRY_VERIFY_WITH_TIMEOUT(fetched.count() > 0, test::kWorkDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(
        env.navigator->openOverlays().isEmpty(), test::kWorkDeadlineMs); // the wait dialog closed
    QTRY_COMPARE_WITH_TIMEOUT(list->shownRows().size(), 0, test::kWorkDeadlineMs);
    // Batch: 10 + 5 paid + 1 free = 16. Item: 16 in B1 and the untouched 4 in B2 make 20. Balance:
    // 500 less the bill's 300 is 200.
    QCOMPARE(env.number("batches", batch, "batch_stock"), 16.0);
    QCOMPARE(env.number("items", item, "current_stock"), 20.0);
    QCOMPARE(env.number("parties", customer, "balance"), 200.0);
}

// Deletes a row that another user has already removed; the screen has to report it and leave the
// customer's balance alone.
void TestSalesListScreens::deletingAnAlreadyDeletedInvoiceIsRefused()
{
    ScreenTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    const QString sale = env.sale("INV-7", thisMonthDay(1) + "T10:00:00.000", 300, customer);
    SalesListScreen *list = openList(env);
    // Copied before the invoice goes away, since the live reload takes the row out of the list
    // while deleteRow below still needs it.
    const backend::Record row = list->shownRows().first();
    QSignalSpy fetched(list, &SalesListScreen::fetched);
    // Removes the invoice straight in the store, past the screen's own delete, so the customer's
    // balance stays at 500.
    QVERIFY(!test::failureOf(backend::backend().from("sale_bills").remove().eq("id", sale).execute()));
    // This reload has to be over before the delete is tried, or it would be mistaken for one set
    // off by the refused delete.
    QVERIFY(fetched.wait(test::kWorkDeadlineMs)); // the realtime delete
    fetched.clear();

    // Called directly, which skips the options sheet and the confirmation.
    sorvik::test::await(list->deleteRow(row));
    QCOMPARE(env.snacks().last(),
        QStringLiteral("Error deleting sale: Exception: Could not delete sale. It may be protected or "
                       "already deleted."));
    // A delete that took the bill off the balance without checking that the invoice still existed
    // would leave 200 here.
    QCOMPARE(env.number("parties", customer, "balance"), 500.0);
    QVERIFY(!fetched.wait(200)); // a failed delete does not read the list again
}

// The list reads again after a screen opened from it is closed, even when that screen hands back
// no result, both for the editor and for the detail.
void TestSalesListScreens::closingAnOpenedScreenReloads()
{
    ScreenTestEnv env;
    SalesListScreen *list = openList(env);
    QSignalSpy fetched(list, &SalesListScreen::fetched);
    list->findChild<QPushButton *>("newInvoiceButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(
        env.navigator->topScreen()->objectName(), QStringLiteral("addSaleScreen"), test::kWorkDeadlineMs);
    env.navigator->pop(env.navigator->topScreen()); // back, no result
    QVERIFY(fetched.wait(test::kWorkDeadlineMs));

    env.sale("INV-1", thisMonthDay(1) + "T10:00:00.000", 10);
    QTRY_COMPARE_WITH_TIMEOUT(list->shownRows().size(), 1, test::kWorkDeadlineMs);
    // The insert starts a live reload of its own. It has to end before the spy is cleared, or its
    // signal could pass for the one expected after the detail closes.
    QTRY_VERIFY_WITH_TIMEOUT(!list->loading(), test::kWorkDeadlineMs);
    fetched.clear();
    auto *view = list->findChild<QListView *>("salesList");
    view->clicked(view->model()->index(0, 0));
    QTRY_VERIFY_WITH_TIMEOUT(env.topOverlay(), test::kWorkDeadlineMs);
    QVERIFY(env.clickInOverlay("viewDetailsButton"));
    QTRY_COMPARE_WITH_TIMEOUT(
        env.navigator->topScreen()->objectName(), QStringLiteral("SaleDetailScreen"), test::kWorkDeadlineMs);
    env.navigator->pop(env.navigator->topScreen());
    QVERIFY(fetched.wait(test::kWorkDeadlineMs));
}

// Staff who may view and edit, but have no right to create or delete, get neither the new invoice
// buttons nor the delete button.
void TestSalesListScreens::staffRightsHideActions()
{
    ScreenTestEnv env;
    env.sale("INV-1", thisMonthDay(1) + "T10:00:00.000", 10);
    // The staff member and the rights are set before the list is built, so that the list is built
    // under them.
    AppGlobals::activeStaffId = QStringLiteral("staff-1");
    AppGlobals::activeStaffPermissions
        = QJsonObject { { "sales", QJsonObject { { "view", true }, { "edit", true } } } };
    SalesListScreen *list = openList(env);
    // The buttons are not created at all, so the lookup gives null; a button that was merely
    // hidden would still be found.
    QVERIFY(!list->findChild<QPushButton *>("newInvoiceButton"));
    QVERIFY(!list->findChild<QPushButton *>("floatingNewInvoiceButton"));
    // The task stays open as long as the sheet does, so it is kept here and awaited after
    // closeTopmost instead of at once.
    QCoro::Task<void> options = list->showOptions(list->shownRows().first());
    QTRY_VERIFY_WITH_TIMEOUT(env.topOverlay(), test::kWorkDeadlineMs);
    QVERIFY(env.topOverlay()->findChild<QPushButton *>("viewDetailsButton"));
    QVERIFY(!env.topOverlay()->findChild<QPushButton *>("deleteBillButton"));
    env.navigator->closeTopmost();
    sorvik::test::await(options);
}

// Without a current company the list opens no live channel, reads nothing and stays empty,
// although an invoice is stored.
void TestSalesListScreens::noCompanyReadsNothing()
{
    ScreenTestEnv env;
    env.sale("INV-1", thisMonthDay(1) + "T10:00:00.000", 10);
    AppGlobals::currentCompanyId.reset();
    // openList cannot be used here: it ends the run when no read arrives, and no read is the
    // expected result.
    auto *list = new SalesListScreen;
    QSignalSpy fetched(list, &SalesListScreen::fetched);
    env.navigator->push(list);
    QVERIFY(!list->hasRealtimeChannel());
    QVERIFY(!fetched.wait(200));
    QVERIFY(list->shownRows().isEmpty());
}

void TestSalesListScreens::refreshReadsAgain()
{
    ScreenTestEnv env;
    SalesListScreen *list = openList(env);
    QSignalSpy fetched(list, &SalesListScreen::fetched);
    // Nothing is stored or chosen in between, so the read that follows comes from the button.
    list->findChild<QToolButton *>("refreshButton")->click();
    QVERIFY(fetched.wait(test::kWorkDeadlineMs));
}

// Shows an invoice without a customer and follows its PDF to the point where it is shared.
void TestSalesListScreens::detailShowsWalkInCustomerAndPrints()
{
    ScreenTestEnv env;
    const QString item = env.item("Paracetamol");
    const QString batch = env.batch(item, "B1", 10);
    // The total of 112 is stored as given and is not worked out from the line, whose 2 × 50 makes
    // 100. The screen has to show the stored figure.
    const QString sale = env.sale("INV-42", "2025-03-07T10:00:00.000", 112);
    env.saleLine(sale, item, batch, 2, 1, 50);
    backend::Record row = env.row("sale_bills", sale);
    // A null party is what gives the walk-in name; the row carries no name of its own.
    row.insert("parties", QJsonValue());

    auto *detail = new SaleDetailScreen(SaleDetailBill::fromRecord(row));
    QSignalSpy fetched(detail, &SaleDetailScreen::itemsFetched);
    env.navigator->push(detail);
    QVERIFY(fetched.wait(test::kWorkDeadlineMs));
    QCOMPARE(labelText(detail, "detailCustomer"), QStringLiteral("Walk-in Customer"));
    QCOMPARE(labelText(detail, "detailTotal"), QStringLiteral("₹112.00"));
    QCOMPARE(labelText(detail, "detailDate"), QStringLiteral("Date: 2025-03-07"));
    QCOMPARE(detail->lines().size(), 1);
    QCOMPARE(lineDetails(detail), QStringLiteral("Batch: B1 | Qty: 2 + 1 free  ·  Exp: 08/27"));

    sorvik::test::await(detail->generatePdf());
    QTRY_COMPARE_WITH_TIMEOUT(env.share->documents().size(), 1, test::kWorkDeadlineMs);
    const auto &document = env.share->documents().first();
    // The hyphen of INV-42 becomes an underscore in the file name.
    QVERIFY(document.fileName.startsWith("INVOICE__INV_42_"));
    const QString text = pdfreader::squeezed(pdfreader::text(document.bytes));
    for (const char *header :
        { "Item", "HSN/SAC", "Batch", "Expiry", "MRP", "Paid Qty", "Free", "Price", "Tax %", "Total" })
        QVERIFY2(text.contains(QLatin1String(header)), header);
    QVERIFY(text.contains("Walk-in Customer"));
    QVERIFY(text.contains("Paracetamol"));
}

// A reprint shows the balance the invoice was printed against at its save,
// not today's balance less the bill, which a later credit note changes.
void TestSalesListScreens::reprintKeepsTheBalanceItWasPrintedAgainst()
{
    ScreenTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    const QString item = env.item("Paracetamol");
    const QString batch = env.batch(item, "B1", 10);
    // The bill goes through SaleBillSaver instead of env.sale, because it is the save that records
    // the balance the invoice was printed against.
    SaleItemRow line;
    line.itemId = item;
    line.itemName = "Paracetamol";
    line.batchId = batch;
    line.quantity = Decimal::fromStored(2);
    line.salePrice = Decimal::fromStored(50);
    // The line's total is filled in by hand and has to agree with 2 × 50.
    line.totalPrice = Money::fromRupees(100);
    SaleBillDraft bill;
    bill.companyId = env.companyId();
    bill.customer = records::Party { .id = customer, .partyName = "Ravi" };
    bill.billNumber = "INV-7";
    bill.billDate = QDateTime::currentDateTime();
    bill.lines = { line };
    const SaleSaveOutcome saved = sorvik::test::await(SaleBillSaver::save(AppGlobals::session(), bill));
    // The balance before the bill is 500, and the bill's 100 raises it to 600.
    QCOMPARE(saved.balanceBefore, Money::fromRupees(500));
    QCOMPARE(env.number("parties", customer, "balance"), 600.0);

    SalesReturnDraft note;
    note.returnNumber = "CR-1";
    note.customer = records::Party::fromRecord(QJsonObject { { "id", customer }, { "party_name", "Ravi" } });
    // One piece returned at 40 lowers the balance from 600 to 560, so the balance worked out today
    // and the one at the save now differ.
    note.lines = { SalesReturnLine::make(
        item, "Paracetamol", batch, "B1", Decimal::fromStored(1), Decimal::fromStored(40), Decimal()) };
    sorvik::test::await(SalesReturnSaver::save(note, env.companyId()));
    QCOMPARE(env.number("parties", customer, "balance"), 560.0);

    // Opens the invoice in a new detail, prints it, closes it and returns the PDF's text. A step
    // that runs out of time returns an empty string, on which the contains checks below fail.
    const auto reprinted = [&]() {
        // The row is read from the store on every call, so the second reprint sees the balance
        // that was set to null in between.
        backend::Record row = env.row("sale_bills", saved.saleId);
        row.insert("parties", QJsonObject { { "party_name", "Ravi" } });
        auto *detail = new SaleDetailScreen(SaleDetailBill::fromRecord(row));
        QSignalSpy fetched(detail, &SaleDetailScreen::itemsFetched);
        env.navigator->push(detail);
        if (!fetched.wait(test::kWorkDeadlineMs))
            return QString();
        // The share keeps the documents of earlier calls, so the new one is recognised by the
        // count going up by one.
        const int before = env.share->documents().size();
        sorvik::test::await(detail->generatePdf());
        if (!QTest::qWaitFor(
                [&] { return env.share->documents().size() == before + 1; }, test::kWorkDeadlineMs))
            return QString();
        env.navigator->pop(detail);
        return pdfreader::squeezed(pdfreader::text(env.share->documents().last().bytes));
    };
    QString text = reprinted();
    QVERIFY(text.contains("Previous Balance"));
    // 500 is the balance kept at the save. Working it out from today's figures would give 560 -
    // 100 = 460, which must not appear.
    QVERIFY2(text.contains("₹500.00"), qPrintable(text));
    QVERIFY(!text.contains("₹460.00"));

    // A bill saved before the balance was kept reads today's balance less the bill.
    env.update("sale_bills", saved.saleId, backend::Record { { "previous_balance", QJsonValue::Null } });
    // With no kept balance the reprint falls back to today's 560 less the bill's 100, which is
    // 460.
    text = reprinted();
    QVERIFY2(text.contains("₹460.00"), qPrintable(text));
}

// A confirmed delete closes the detail with the value true, which whoever pushed the screen
// receives, and puts stock and balance back.
void TestSalesListScreens::detailDeleteClosesWithTrue()
{
    ScreenTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    const QString item = env.item("Paracetamol");
    const QString batch = env.batch(item, "B1", 10);
    const QString sale = env.sale("INV-42", "2025-03-07T10:00:00.000", 100, customer);
    env.saleLine(sale, item, batch, 2, 0, 50);
    auto *detail = new SaleDetailScreen(SaleDetailBill::fromRecord(env.row("sale_bills", sale)));
    QSignalSpy fetched(detail, &SaleDetailScreen::itemsFetched);
    // push returns a task that ends with the screen's closing value. It is kept so that the value
    // can be read after the delete.
    QCoro::Task<QVariant> closed = env.navigator->push(detail);
    QVERIFY(fetched.wait(test::kWorkDeadlineMs));

    // Awaiting this at once would block the test: the task stops at the confirmation, which is
    // answered only further down.
    QCoro::Task<void> removing = detail->deleteSale();
    QTRY_VERIFY_WITH_TIMEOUT(env.topOverlay(), test::kWorkDeadlineMs);
    QCOMPARE(labelText(env.topOverlay(), "confirmText"),
        QStringLiteral("Delete invoice #INV-42? This cannot be undone."));
    QVERIFY(env.clickInOverlay("confirmActionButton"));
    QCOMPARE(sorvik::test::await(closed), QVariant(true));
    QVERIFY(env.snacks().contains("Invoice deleted, stock and balance restored"));
    // Stock 10 + 2 sold = 12, and balance 500 - 100 = 400.
    QCOMPARE(env.number("batches", batch, "batch_stock"), 12.0);
    QCOMPARE(env.number("parties", customer, "balance"), 400.0);
    sorvik::test::await(removing);
}

// Edits an open invoice from 2 pieces to 3 and checks that the detail and its PDF show the stored
// result and nothing of the old figures.
void TestSalesListScreens::detailEditReadsTheStoredInvoiceAgain()
{
    ScreenTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    const QString item = env.item("Paracetamol", 10);
    const QString batch = env.batch(item, "B1", 10);
    const QString sale = env.sale("INV-42", "2025-03-07T10:00:00.000", 100, customer);
    env.saleLine(sale, item, batch, 2, 0, 50);
    backend::Record row = env.row("sale_bills", sale);
    row.insert("parties", QJsonObject { { "party_name", "Ravi" } });
    auto *detail = new SaleDetailScreen(SaleDetailBill::fromRecord(row));
    QSignalSpy fetched(detail, &SaleDetailScreen::itemsFetched);
    env.navigator->push(detail);
    QVERIFY(fetched.wait(test::kWorkDeadlineMs));
    QCOMPARE(labelText(detail, "detailTotal"), QStringLiteral("₹100.00"));

    detail->findChild<QPushButton *>("editButton")->click();
    QTRY_COMPARE_WITH_TIMEOUT(
        env.navigator->topScreen()->objectName(), QStringLiteral("addSaleScreen"), test::kWorkDeadlineMs);
    auto *editor = qobject_cast<AddSaleScreen *>(env.navigator->topScreen());
    QVERIFY(!test::failureOf(editor->whenLoaded()));
    QCOMPARE(editor->state().lines.size(), 1);
    SaleItemRow line = editor->state().lines.first();
    // Quantity and line total are changed together, 3 × 50 = 150; the SUBTOTAL checked below is
    // this 150.
    line.quantity = Decimal::fromStored(3);
    line.totalPrice = Money::fromStored(150);
    editor->replaceLine(0, line);
    fetched.clear();
    QVERIFY(!test::failureOf(editor->saveSaleBill(false)));
    // Printing at once waits for the stored invoice rather than printing the old one.
    QCoro::Task<void> printing = detail->generatePdf();
    QVERIFY(fetched.wait(test::kWorkDeadlineMs));
    QCOMPARE(env.navigator->topScreen(), detail);
    const backend::Record stored = env.row("sale_bills", sale);
    // The expected total is taken from the store, since the editor works out discount and tax. The
    // next check makes sure it differs from the old 100, or a stale label would pass unnoticed.
    const QString storedTotal = fmt::rupees2(stored.value("total_amount").toDouble());
    QVERIFY(storedTotal != QStringLiteral("₹100.00"));
    QCOMPARE(lineDetails(detail), QStringLiteral("Batch: B1 | Qty: 3 + 0 free  ·  Exp: 08/27"));
    QCOMPARE(labelText(detail, "detailTotal"), storedTotal);
    QCOMPARE(labelText(detail, "detailCustomer"), QStringLiteral("Ravi"));

    // The document: the stored lines add up to SUBTOTAL, and SUBTOTAL less
    // DISCOUNT plus the stored tax is the stored TOTAL DUE.
    sorvik::test::await(printing);
    QTRY_COMPARE_WITH_TIMEOUT(env.share->documents().size(), 1, test::kWorkDeadlineMs);
    const QString text = pdfreader::squeezed(pdfreader::text(env.share->documents().first().bytes));
    const double discount = stored.value("discount_amount").toDouble();
    const double tax = stored.value("tax_amount").toDouble();
    // Ties the stored figures together before they are looked for in the PDF. QCOMPARE allows
    // doubles a small relative difference, so rounding in the last bits does no harm.
    QCOMPARE(150.0 - discount + tax, stored.value("total_amount").toDouble());
    // The tax is looked for with just the colon before it, so the test does not depend on how the
    // document names the tax.
    for (const QString &figure :
        { QStringLiteral("SUBTOTAL : ₹150.00"), QStringLiteral("DISCOUNT : ") + fmt::rupees2(discount),
            QStringLiteral(" : ") + fmt::rupees2(tax), QStringLiteral("TOTAL DUE : ") + storedTotal })
        QVERIFY2(text.contains(figure), qPrintable(figure + QStringLiteral(" in ") + text));
    QVERIFY2(!text.contains(QStringLiteral("₹100.00")),
        qPrintable(text)); // nothing of the invoice before the edit
}

// A purchase bill's detail as an invoice's: an editor closed unsaved leaves
// it as shown, one that saved leaves only the stored bill shown.
void TestSalesListScreens::purchaseDetailEditReadsTheStoredBillAgain()
{
    ScreenTestEnv env;
    QString bill;
    QPointer<QWidget> editor;
    purchases::PurchaseDetailScreen *detail = openPurchaseDetail(env, bill, editor);
    QSignalSpy fetched(detail, &purchases::PurchaseDetailScreen::itemsFetched);
    // The total changes in the store behind the open editor in both rounds. Closing with false
    // leaves the first 100 on screen, not 175, with no read; closing with true causes exactly one
    // read and shows 250.
    for (const bool saved : { false, true }) {
        env.update("purchase_bills", bill, { { "total_amount", saved ? 250 : 175 } });
        fetched.clear();
        QCoro::Task<void> editing = detail->editBill();
        QTRY_COMPARE_WITH_TIMEOUT(env.navigator->topScreen(), editor.data(), test::kWorkDeadlineMs);
        QCOMPARE(editor->objectName(), bill);
        // While the editor is open the bill may change at any time, so the detail does not count
        // as up to date until the editor has closed.
        QVERIFY(!detail->upToDate());
        env.navigator->pop(editor, saved);
        sorvik::test::await(editing);
        QVERIFY(detail->upToDate());
        QCOMPARE(fetched.size(), saved ? 1 : 0);
        QCOMPARE(
            labelText(detail, "detailTotal"), saved ? QStringLiteral("₹250.00") : QStringLiteral("₹100.00"));
    }
}

// As the invoice's: a PDF asked for while the bill is being edited waits
// for the stored bill instead of printing the one shown before.
void TestSalesListScreens::purchaseDetailPrintsOnlyTheStoredBill()
{
    ScreenTestEnv env;
    QString bill;
    QPointer<QWidget> editor;
    purchases::PurchaseDetailScreen *detail = openPurchaseDetail(env, bill, editor);

    QCoro::Task<void> editing = detail->editBill();
    QTRY_COMPARE_WITH_TIMEOUT(env.navigator->topScreen(), editor.data(), test::kWorkDeadlineMs);
    // Started while the editor is still open, so it stays unfinished until the bill has been read
    // again.
    QCoro::Task<void> printing = detail->generatePdf();
    // Gives a PDF made too early the time to turn up before the count is checked.
    test::stayQuietFor(50);
    QCOMPARE(env.share->documents().size(), 0);
    env.update("purchase_bills", bill, { { "bill_number", "PB-10" }, { "total_amount", 250 } });
    // Closing with true reports a save, which leads to the read that the waiting print needs.
    env.navigator->pop(editor, true);
    sorvik::test::await(editing);
    sorvik::test::await(printing);
    QTRY_COMPARE_WITH_TIMEOUT(env.share->documents().size(), 1, test::kWorkDeadlineMs);
    const QString text = pdfreader::squeezed(pdfreader::text(env.share->documents().first().bytes));
    // The bill number tells the two versions apart, as "PB-10" does not contain "PB-9".
    QVERIFY2(text.contains("PB-10") && !text.contains("PB-9"), qPrintable(text));
}

// A very long customer name is shortened on screen, while the full name stays reachable and the
// amount keeps its width.
void TestSalesListScreens::longCustomerNamesAreCutNotTheAmounts()
{
    ScreenTestEnv env;
    // The phrase has 68 characters, so twice makes 136 and the cut to 130 ends inside the last
    // word. The name thus has no trailing space that could upset the comparisons.
    const QString name
        = QStringLiteral("Sri Venkateswara Pharmaceutical Distributors and Surgical Suppliers ")
              .repeated(2)
              .left(130);
    const QString ravi = env.customer(name, 0);
    env.sale("INV-7", thisMonthDay(1) + "T10:00:00.000", 875.95, ravi);
    SalesListScreen *list = openList(env);
    auto *view = list->findChild<QListView *>("salesList");
    const QModelIndex first = view->model()->index(0, 0);
    QCOMPARE(first.data().toString(), name);
    QCOMPARE(first.data(Qt::ToolTipRole).toString(), name); // the row paints it cut
    // Passes when there is nothing to scroll sideways or the bar is not shown; a long name must
    // not widen the list.
    QVERIFY(view->horizontalScrollBar()->maximum() == 0 || !view->horizontalScrollBar()->isVisible());

    view->clicked(first);
    QTRY_VERIFY_WITH_TIMEOUT(env.topOverlay(), test::kWorkDeadlineMs);
    auto *customer = env.topOverlay()->findChild<QLabel *>("optionsCustomer");
    QVERIFY(customer);
    // Here the label's own text is shortened, unlike in the list, where the model keeps the whole
    // name. That depends on the label's width, so the check is repeated until the layout has
    // settled.
    QTRY_VERIFY_WITH_TIMEOUT(customer->text().endsWith(QStringLiteral("…")), test::kWorkDeadlineMs);
    QCOMPARE(customer->toolTip(), name);
    // The amount's label is found by its text. Finding it ends the test with success, so reaching
    // the line after the loop means that no label showed the amount.
    for (QLabel *label : env.topOverlay()->findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("₹875.95")) {
            QVERIFY(label->isVisible());
            QVERIFY(label->width() >= label->sizeHint().width()); // the amount keeps its room
            return;
        }
    }
    QFAIL("no amount on the options card");
}

void TestSalesListScreens::scrollingPagesInMoreRows()
{
    // More invoices than the first page: the list shows the first page at
    // once with the count and total of all of them, and reads the rest as
    // it is scrolled to the end.
    ScreenTestEnv env;
    // One full first page, one full further page and 7 rows more, so the last read brings a page
    // that is not full.
    const int invoices = documents::kListFirstPage + documents::kListNextPage + 7;
    Money expected;
    for (int i = 0; i < invoices; ++i) {
        // The amounts all differ, 10.00, 10.37, 10.74 and so on, so a row lost or read twice shows
        // up in the sum.
        const Money amount = Money::fromPaise(1000 + 37 * i);
        expected += amount;
        // The remainder keeps the minute valid, and invoices 60 apart share the same bill date, so
        // the date alone does not give every row a place of its own.
        env.sale(QStringLiteral("INV-%1").arg(i, 3, 10, QLatin1Char('0')),
            QStringLiteral("2024-05-01T10:%1:00.000").arg(i % 60, 2, 10, QLatin1Char('0')),
            amount.toStored());
    }
    SalesListScreen *list = openList(env);
    QSignalSpy fetched(list, &SalesListScreen::fetched);
    // The invoices are dated in May 2024, outside the month the list opens on.
    list->choosePeriod("All Time");
    QVERIFY(fetched.wait(test::kWorkDeadlineMs));
    QCOMPARE(list->shownRows().size(), documents::kListFirstPage);
    // The count and the total cover all invoices while just the first page of rows has been read,
    // so they cannot come from adding up the rows shown.
    QCOMPARE(list->filteredCount(), qint64(invoices));
    QCOMPARE(list->filteredTotal(), expected);
    QCOMPARE(labelText(list, "salesCountLabel"), QString::number(invoices) + QStringLiteral(" invoices"));
    QCOMPARE(labelText(list, "salesTotalLabel"), QStringLiteral("₹") + fmt::grouped(expected));

    auto *view = list->findChild<QListView *>("salesList");
    QVERIFY(view->isVisible());
    // Scrolled to the end again at each look, until every page came.
    QTRY_COMPARE_WITH_TIMEOUT(
        (view->scrollToBottom(), list->shownRows().size()), invoices, test::kWorkDeadlineMs);
    QCOMPARE(view->model()->rowCount(), invoices);
    QStringList numbers = sorvik::test::numbersOf(list->shownRows(), "bill_number");
    // Pages that overlapped could repeat one invoice and miss another with the row count still
    // right; distinct numbers rule that out.
    numbers.removeDuplicates();
    QCOMPARE(numbers.size(), invoices);
    Money read;
    for (const backend::Record &row : list->shownRows())
        read += Money::fromStored(row.value("total_amount").toDouble());
    QCOMPARE(read, list->filteredTotal()); // the aggregate equals the rows it stands for
}

// Covers invoices with no customer, with a customer who is gone and with figures that are not
// numbers, first on the records and then on the screen.
void TestSalesListScreens::detailOfAnInvoiceWithoutCustomerOrUsableFigures()
{
    ScreenTestEnv env;
    const QString sale = env.sale("INV-5", "2025-03-05T10:00:00.000", 118);
    const std::optional<SaleDetailBill> stored = sorvik::test::await(fetchStoredSaleBill(sale));
    QVERIFY(stored);
    QCOMPARE(stored->partyName, QStringLiteral("Walk-in Customer"));
    QVERIFY(!stored->bill.partyId);
    QCOMPARE(stored->bill.totalAmount, Money::fromRupees(118));
    QVERIFY(!stored->damagedFigure);
    // With no previous balance given, the amount to pay is the bill's own 118.
    const pdf::InvoicePdfRequest walkIn = saleDetailPdf(*stored, {}, std::nullopt);
    QCOMPARE(walkIn.partyId, QString());
    QCOMPARE(walkIn.amountToPay, std::optional<Money>(Money::fromRupees(118)));
    // Without a customer there is no balance to look up, so the result is empty and not zero.
    QVERIFY(!sorvik::test::await(saleDetailPreviousBalance(*stored)));
    // An id that is not stored gives an empty result instead of an error.
    QVERIFY(!sorvik::test::await(fetchStoredSaleBill(QStringLiteral("no-such-sale"))));

    // A customer no longer among the parties: named as walk-in, its id kept.
    backend::Record orphan = env.row("sale_bills", sale);
    orphan.insert("party_id", "gone-party");
    // The id stays on the bill but no party comes with it. The name falls back to walk-in, while
    // the PDF request still carries the id.
    orphan.insert("parties", QJsonValue());
    const SaleDetailBill gone = SaleDetailBill::fromRecord(orphan);
    QCOMPARE(gone.partyName, QStringLiteral("Walk-in Customer"));
    QCOMPARE(saleDetailPdf(gone, {}, std::nullopt).partyId, QStringLiteral("gone-party"));
    QVERIFY(!sorvik::test::await(saleDetailPreviousBalance(gone)));

    // A damaged figure keeps the header whole; the document refuses.
    backend::Record kept = env.row("sale_bills", sale);
    // Text in place of the previous balance is enough to mark the bill as damaged, although that
    // figure is not part of its total.
    kept.insert("previous_balance", "n/a");
    QVERIFY(SaleDetailBill::fromRecord(kept).damagedFigure);
    backend::Record damaged = env.row("sale_bills", sale);
    damaged.insert("tax_amount", "twelve");
    const SaleDetailBill shown = SaleDetailBill::fromRecord(damaged);
    QVERIFY(shown.damagedFigure);
    // The total is a stored column of its own, so it still reads 118 when the tax beside it cannot
    // be read.
    QCOMPARE(shown.bill.totalAmount, Money::fromRupees(118));
    QVERIFY_THROWS_EXCEPTION(records::RecordValueError, saleDetailPdf(shown, {}, std::nullopt));
    auto *detail = new SaleDetailScreen(shown);
    QSignalSpy fetched(detail, &SaleDetailScreen::itemsFetched);
    env.navigator->push(detail);
    QVERIFY(fetched.wait(test::kWorkDeadlineMs));
    QCOMPARE(labelText(detail, "detailCustomer"), QStringLiteral("Walk-in Customer"));
    QCOMPARE(labelText(detail, "detailTotal"), QStringLiteral("₹118.00"));
    QCOMPARE(labelText(detail, "detailDate"), QStringLiteral("Date: 2025-03-05"));
    // The error that saleDetailPdf throws above does not leave generatePdf: the task ends
    // normally, nothing is shared and a message tells the user.
    sorvik::test::await(detail->generatePdf());
    QVERIFY(env.share->documents().isEmpty());
    const QStringList snacks = env.snacks();
    // Exactly one message is expected, and it names the column that could not be read.
    QVERIFY2(snacks.size() == 1 && snacks.first().startsWith("PDF error: ")
            && snacks.first().contains("tax_amount"),
        qPrintable(snacks.join(" | ")));
}

// Supplies main with the application object that widgets need. The class is declared in this
// source file, so its moc code has to be included below it.
QTEST_MAIN(TestSalesListScreens)
#include "test_sales_list_screens.moc"
