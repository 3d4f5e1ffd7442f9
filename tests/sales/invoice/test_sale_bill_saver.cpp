// The invoice save against the embedded backend: header, lines, stock,
// balances, the edit path and the rollback of a failed save.
#include "core/documents/document_totals.h"
#include "core/number_format.h"
#include "features/sales/invoice/sale_bill_saver.h"
#include "sales_fixture.h"
#include "shared/desktop/session/app_globals.h"

#include <QtTest>

#include <sqlite3.h>

using namespace sorvik;
using namespace sorvik::sales;
using namespace sorvik::test;
using backend::Record;

namespace {

// The total covers paid units only and leaves GST out: quantity 2, free 1 and price 50 give 100.
// An empty batch means the line is sold from the product itself.
SaleItemRow saleLine(const QString &item, const std::optional<QString> &batch, double qty, double free,
    double price, double gst = 0)
{
    SaleItemRow row;
    row.itemId = item;
    row.itemName = "Item";
    row.batchId = batch;
    row.quantity = Decimal::fromStored(qty);
    row.freeQuantity = Decimal::fromStored(free);
    row.salePrice = Decimal::fromStored(price);
    row.totalPrice = documents::lineTotal(row.quantity, row.salePrice);
    row.gstRate = Decimal::fromStored(gst);
    return row;
}

} // namespace

// Saves invoices through SaleBillSaver into a database made fresh for each test, then reads the
// stored rows back and compares them. draft() and saleLine() build the input, save() runs it and
// gives the outcome, and the balance and stock helpers read the tables anew on each call. An edit
// is a second save whose draft carries the id from the first, so those tests depend on that order.
// Tests that expect a refusal call SaleBillSaver directly, because save() ends the program on an
// error.
class TestSaleBillSaver : public QObject
{
    Q_OBJECT

    std::unique_ptr<SalesFixture> f;

    // Without a saleId the draft is a new invoice; with one it is an edit of that invoice and
    // carries no proposed number.
    SaleBillDraft draft(
        const QString &customer, const SaleItemRows &lines, std::optional<QString> saleId = {})
    {
        SaleBillDraft d;
        d.saleId = saleId;
        d.companyId = f->company;
        d.customer = records::Party { .id = customer, .partyName = "Customer" };
        // The spaces here and in the notes are deliberate: newInvoice() checks that both are
        // stored trimmed.
        d.billNumber = " INV-1 ";
        // Left as proposed, so a second invoice takes INV-2.
        if (!saleId)
            d.proposedNumber = documents::ProposedNumber { "INV-1", "INV" };
        d.billDate = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
        d.notes = "  Thanks  ";
        d.lines = lines;
        return d;
    }

    // QVERIFY and QCOMPARE return from the function without a value, so they cannot be used in a
    // helper that returns one. qFatal() stops the run instead, before the missing value is read.
    SaleSaveOutcome save(const SaleBillDraft &d)
    {
        auto outcome = outcomeOf(SaleBillSaver::save(AppGlobals::session(), d));
        if (outcome.error)
            qFatal("save failed: %s", outcome.error->what());
        return *outcome.value;
    }

    double balance(const QString &party) { return f->number("parties", party, "balance"); }
    double itemStock(const QString &item) { return f->number("items", item, "current_stock"); }
    double batchStock(const QString &batch) { return f->number("batches", batch, "batch_stock"); }

private slots:
    void init() { f = std::make_unique<SalesFixture>(); }
    void cleanup() { f.reset(); }

    void validationOrder();
    void newInvoice();
    void sellingBeyondStockGoesBelowZero();
    void editSameCustomer();
    void editMovesCustomer();
    void previousBalanceLeavesThisInvoiceOut_data();
    void previousBalanceLeavesThisInvoiceOut();
    void unchangedEditKeepsStock();
    void editLowersOneLine();
    void twoBatchesOfOneProduct();
    void guardSkipsMovedBalance();
    void failedLineInsertRollsBack();
    void deletedInvoiceIsNotRewritten();
};

// The first draft lacks both lines and customer and gets the message about lines, which fixes the
// order. The checks then pass one by one as the draft is filled in.
void TestSaleBillSaver::validationOrder()
{
    SaleBillDraft d;
    QCOMPARE(SaleBillSaver::validate(d), std::optional<QString>("Invoice is empty! Add items first."));
    d.lines = { saleLine("x", {}, 1, 0, 1) };
    QCOMPARE(SaleBillSaver::validate(d), std::optional<QString>("Please select a Customer."));
    // An id alone is enough for a customer; the name is not checked.
    d.customer = records::Party { .id = "c" };
    QVERIFY(!SaleBillSaver::validate(d));
    // One unit at 189 makes a subtotal of 189, so a discount of 500 is refused and the message
    // quotes the subtotal with two decimals.
    d.lines = { saleLine("x", {}, 1, 0, 189) };
    d.discount = Money::fromRupees(500);
    QCOMPARE(SaleBillSaver::validate(d),
        std::optional<QString>(QStringLiteral("Discount cannot be above the subtotal (\u20B9189.00)")));
}

// The lines come to 100 and 300. The discount of 40 is a tenth of 400, so tax falls on 90 at 5%
// (4.50) and 270 at 18% (48.60), together 53.10. The total is 360 + 53.10 = 413.10, and the
// balance goes from 500 to 913.10.
void TestSaleBillSaver::newInvoice()
{
    const QString customer = f->addCustomer("Rahul", 500);
    const QString soap = f->addItem("Soap", 3);
    const QString soapBatch = f->addBatch(soap, "B1", 10);
    const QString gel = f->addItem("Gel", 10);

    SaleBillDraft d
        = draft(customer, { saleLine(soap, soapBatch, 2, 1, 50, 5), saleLine(gel, {}, 3, 0, 100, 18) });
    d.discount = Money::fromStored(40);
    const SaleSaveOutcome out = save(d);

    QVERIFY(out.created);
    QCOMPARE(out.message, QString("Invoice Generated Successfully!"));
    QCOMPARE(out.balanceBefore, Money::fromRupees(500));
    // Free units leave the stock as well: 10 - (2 + 1) = 7.
    QCOMPARE(batchStock(soapBatch), 7.0);
    QCOMPARE(itemStock(soap), 7.0); // an item with batches holds their sum
    QCOMPARE(itemStock(gel), 7.0); // a line without a batch lowers only its product
    // Amounts with paise are compared as text with two decimals, since a stored double need not
    // equal the written decimal to the last bit.
    QCOMPARE(fmt::fixed2(balance(customer)), QString("913.10"));

    const Record bill = f->row("sale_bills", out.saleId);
    QCOMPARE(bill.value("company_id").toString(), f->company);
    QCOMPARE(bill.value("party_id").toString(), customer);
    QCOMPARE(bill.value("bill_number").toString(), QString("INV-1"));
    // Stored as local time with milliseconds and without a zone.
    QCOMPARE(bill.value("bill_date").toString(), QString("2026-12-14T09:30:00.000"));
    QCOMPARE(fmt::fixed2(bill.value("total_amount").toDouble()), QString("413.10"));
    QCOMPARE(fmt::fixed2(bill.value("tax_amount").toDouble()), QString("53.10"));
    QCOMPARE(bill.value("discount_amount").toDouble(), 40.0);
    QCOMPARE(bill.value("notes").toString(), QString("Thanks"));

    const auto lines = f->rows("sale_bill_items", "sale_bill_id", out.saleId);
    QCOMPARE(lines.size(), 2);
    // Summed over the rows so that the check does not depend on the order in which they are read.
    double free = 0;
    for (const Record &l : lines)
        free += l.value("free_quantity").toDouble();
    QCOMPARE(free, 1.0);
}

// The selector warned; the sale is kept whole so that its delete gives back
// exactly what it took.
void TestSaleBillSaver::sellingBeyondStockGoesBelowZero()
{
    const QString customer = f->addCustomer("Rahul", 0);
    const QString soap = f->addItem("Soap", 3);
    const QString batch = f->addBatch(soap, "B1", 1);
    // Two paid and two free units from a batch of one leave 1 - 4 = -3.
    SaleBillDraft d = draft(customer, { saleLine(soap, batch, 2, 2, 10) });
    // A number the user has cleared is stored empty; the proposed INV-1 is not put in its place.
    d.billNumber = "";
    const SaleSaveOutcome out = save(d);
    QCOMPARE(itemStock(soap), -3.0);
    QCOMPARE(batchStock(batch), -3.0);
    QCOMPARE(f->row("sale_bills", out.saleId).value("bill_number").toString(), QString(""));
}

void TestSaleBillSaver::editSameCustomer()
{
    const QString customer = f->addCustomer("Rahul", 0);
    const QString soap = f->addItem("Soap", 50);
    const QString id = save(draft(customer, { saleLine(soap, {}, 1, 0, 100) })).saleId;
    QCOMPARE(balance(customer), 100.0);

    // The balance already holds the first total of 100, so the edit may add only the difference of
    // 20. Adding the whole new total would give 220.
    const SaleSaveOutcome out = save(draft(customer, { saleLine(soap, {}, 1, 0, 120) }, id));
    QVERIFY(!out.created);
    QCOMPARE(out.saleId, id);
    QCOMPARE(out.message, QString("Invoice Updated Successfully!"));
    QCOMPARE(balance(customer), 120.0); // +20
    QCOMPARE(f->number("sale_bills", id, "total_amount"), 120.0);
}

void TestSaleBillSaver::editMovesCustomer()
{
    const QString a = f->addCustomer("A", 1000);
    const QString b = f->addCustomer("B", 50);
    const QString soap = f->addItem("Soap", 50);
    const QString id = save(draft(a, { saleLine(soap, {}, 1, 0, 100) })).saleId;
    QCOMPARE(balance(a), 1100.0);

    // The old customer gets back the 100 posted by the first save, not the new total of 120, and
    // the new customer is charged the full 120.
    save(draft(b, { saleLine(soap, {}, 1, 0, 120) }, id));
    QCOMPARE(balance(a), 1000.0); // -100
    QCOMPARE(balance(b), 170.0); // +120
    QCOMPARE(f->row("sale_bills", id).value("party_id").toString(), b);
}

// "Previous Balance" is the customer's balance without this invoice, kept on
// the header and given back for the print, after an edit too.
void TestSaleBillSaver::previousBalanceLeavesThisInvoiceOut_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("moveCustomer");
    QTest::addColumn<double>("expected");
    QTest::newRow("new invoice") << false << false << 2500.0;
    QTest::newRow("edit, same customer") << true << false << 2500.0;
    QTest::newRow("edit, another customer") << true << true << 40.0;
}

void TestSaleBillSaver::previousBalanceLeavesThisInvoiceOut()
{
    QFETCH(bool, edit);
    QFETCH(bool, moveCustomer);
    QFETCH(double, expected);
    const QString customer = f->addCustomer("Rahul", 2500);
    const QString other = f->addCustomer("Meera", 40);
    const QString soap = f->addItem("Soap", 50);
    // This save raises the balance from 2500 to 15284.89. An edit for the same customer must take
    // the old total off again before it notes the previous balance, or it would keep 15284.89
    // instead of 2500.
    SaleSaveOutcome out = save(draft(customer, { saleLine(soap, {}, 1, 0, 12784.89) }));
    // The other customer never owed this invoice, so nothing is taken off and the previous balance
    // is the plain 40.
    if (edit)
        out = save(
            draft(moveCustomer ? other : customer, { saleLine(soap, {}, 1, 0, 12784.89) }, out.saleId));
    QCOMPARE(out.balanceBefore, Money::fromRupees(expected));
    // The figure is checked twice, in the outcome handed back for the print and in the header
    // column.
    QCOMPARE(f->number("sale_bills", out.saleId, "previous_balance"), expected);
    QCOMPARE(fmt::fixed2(balance(moveCustomer ? other : customer)),
        fmt::fixed2(Money::fromRupees(expected) + Money::fromStored(12784.89)));
}

// After the first save the batch holds 8 - (3 + 1) = 4, the gel 5 - 2 = 3, and the customer owes
// 30 + 10 = 40. Saving the same lines again must give back and take the same amounts, so these
// figures stay.
void TestSaleBillSaver::unchangedEditKeepsStock()
{
    const QString customer = f->addCustomer("Rahul", 0);
    const QString soap = f->addItem("Soap", 20);
    const QString b1 = f->addBatch(soap, "B1", 8);
    const QString gel = f->addItem("Gel", 5);
    const SaleItemRows lines { saleLine(soap, b1, 3, 1, 10), saleLine(gel, {}, 2, 0, 5) };
    const QString id = save(draft(customer, lines)).saleId;
    const double soapStock = itemStock(soap), batch = batchStock(b1), gelStock = itemStock(gel),
                 due = balance(customer);
    // Collected before the edit, because it replaces the line rows and the old ids are gone
    // afterwards.
    QStringList oldIds;
    for (const Record &l : f->rows("sale_bill_items", "sale_bill_id", id))
        oldIds << l.value("id").toString();

    save(draft(customer, lines, id));
    QCOMPARE(itemStock(soap), soapStock);
    QCOMPARE(batchStock(b1), batch);
    QCOMPARE(itemStock(gel), gelStock);
    QCOMPARE(balance(customer), due);
    const auto newLines = f->rows("sale_bill_items", "sale_bill_id", id);
    QCOMPARE(newLines.size(), 2);
    // Line ids do not survive an edit, even an unchanged one, so nothing should hold on to them
    // across a save.
    for (const Record &l : newLines)
        QVERIFY(!oldIds.contains(l.value("id").toString()));
}

void TestSaleBillSaver::editLowersOneLine()
{
    const QString customer = f->addCustomer("Rahul", 0);
    const QString soap = f->addItem("Soap", 20);
    const QString b1 = f->addBatch(soap, "B1", 10);
    const QString id = save(draft(customer, { saleLine(soap, b1, 5, 0, 10) })).saleId;
    QCOMPARE(batchStock(b1), 5.0);
    QCOMPARE(itemStock(soap), 5.0);

    // Going from 5 to 3 units returns two: the batch rises from 5 to 7, and the product follows as
    // the sum of its batches.
    save(draft(customer, { saleLine(soap, b1, 3, 0, 10) }, id));
    QCOMPARE(batchStock(b1), 7.0);
    QCOMPARE(itemStock(soap), 7.0);
}

// Both lines lower the same product: 20 - 3 - 2 = 15. A save that counted only one of them would
// leave 17 or 18.
void TestSaleBillSaver::twoBatchesOfOneProduct()
{
    const QString customer = f->addCustomer("Rahul", 0);
    const QString soap = f->addItem("Soap", 20);
    const QString b1 = f->addBatch(soap, "B1", 10);
    const QString b2 = f->addBatch(soap, "B2", 10);
    save(draft(customer, { saleLine(soap, b1, 3, 0, 10), saleLine(soap, b2, 2, 0, 10) }));
    QCOMPARE(itemStock(soap), 15.0);
    QCOMPARE(batchStock(b1), 7.0);
    QCOMPARE(batchStock(b2), 8.0);
}

// The trigger raises the balance from 500 to 913.10 as the header is inserted. The save must see
// that 500 no longer stands and leave the balance alone; posting anyway would give 1326.20.
void TestSaleBillSaver::guardSkipsMovedBalance()
{
    // A database rule that adds the total itself: by the time the save
    // posts, the stored balance already differs from the one it read.
    const QString customer = f->addCustomer("Rahul", 500);
    const QString soap = f->addItem("Soap", 20);
    sqlite3 *db = nullptr;
    // A second connection to the same file adds the trigger. It becomes part of the database
    // itself, so it also fires for the inserts made by the backend.
    QCOMPARE(sqlite3_open(f->real->databasePath().toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db,
                 "CREATE TRIGGER bill_moves_balance AFTER INSERT ON sale_bills BEGIN "
                 "UPDATE parties SET balance = balance + NEW.total_amount WHERE id = NEW.party_id; END",
                 nullptr, nullptr, nullptr),
        SQLITE_OK);
    // Closed before the save so that this connection cannot stand in its way.
    sqlite3_close(db);
    save(draft(customer, { saleLine(soap, {}, 1, 0, 413.10) }));
    QCOMPARE(fmt::fixed2(balance(customer)), QString("913.10")); // not counted twice
}

void TestSaleBillSaver::failedLineInsertRollsBack()
{
    const QString customer = f->addCustomer("Rahul", 0);
    const QString soap = f->addItem("Soap", 20);
    const QString b1 = f->addBatch(soap, "B1", 10);
    const QString id = save(draft(customer, { saleLine(soap, b1, 4, 0, 25) })).saleId;
    // Taken after the first save, so the state to return to is a stored invoice with 4 units sold,
    // a batch at 6 and 100 due.
    const Record billBefore = f->row("sale_bills", id);
    const auto linesBefore = f->rows("sale_bill_items", "sale_bill_id", id);
    const double stock = itemStock(soap), batch = batchStock(b1), due = balance(customer);

    // Only the insert of invoice lines fails. Other queries pass, so whatever the save wrote
    // before that point has to be undone.
    f->spy->state().before = [](const backend::QuerySpec &spec) {
        if (spec.table == "sale_bill_items" && spec.operation == backend::Operation::Insert)
            throw backend::BackendError("disk full");
    };
    // Number, quantity and price all differ from the stored invoice, so a part of the edit left
    // behind would show: 9 units would put the batch at 1 and the balance at 270.
    SaleBillDraft edit = draft(customer, { saleLine(soap, b1, 9, 0, 30) }, id);
    edit.billNumber = "INV-99";
    auto outcome = outcomeOf(SaleBillSaver::save(AppGlobals::session(), edit));
    QVERIFY(outcome.error);
    QCOMPARE(outcome.error->message(), QString("disk full"));

    f->spy->state().before = nullptr;
    // Whole records are compared, so a change in a column not named here fails as well.
    QCOMPARE(f->row("sale_bills", id), billBefore);
    QCOMPARE(f->rows("sale_bill_items", "sale_bill_id", id), linesBefore);
    QCOMPARE(itemStock(soap), stock);
    QCOMPARE(batchStock(b1), batch);
    QCOMPARE(balance(customer), due);
}

// An edit whose header row does not exist must fail as a whole. It may not create the invoice,
// lower the stock, charge the customer or leave lines without a header.
void TestSaleBillSaver::deletedInvoiceIsNotRewritten()
{
    const QString customer = f->addCustomer("Rahul", 0);
    const QString soap = f->addItem("Soap", 20);
    auto outcome = outcomeOf(SaleBillSaver::save(
        AppGlobals::session(), draft(customer, { saleLine(soap, {}, 2, 0, 10) }, QString("gone"))));
    QVERIFY(outcome.error);
    QCOMPARE(itemStock(soap), 20.0);
    QCOMPARE(balance(customer), 0.0);
    QCOMPARE(f->rows("sale_bill_items", "sale_bill_id", "gone").size(), 0);
}

// No widgets are used, so a plain QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TestSaleBillSaver)
#include "test_sale_bill_saver.moc"
