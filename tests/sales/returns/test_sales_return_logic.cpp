/*
 * Runs the credit-note code against fresh test data and compares stock, balances, lists and
 * printed arguments with figures worked out by hand. A typical test fills a SalesTestEnv with a
 * customer, an item and a batch, builds a SalesReturnDraft, sends it through the saver or deleter,
 * and then reads the rows back from the backend instead of trusting the returned value. Totals,
 * number format, draft checks and print arguments are tested as plain functions with no
 * environment. The conflict test also swaps the global backend for one that loses commits, and has
 * to put the usual one back before it checks the result.
 */
#include "backend/conflict_retry.h"
#include "sales_test_env.h"

#include "features/sales/common/sale_deleter.h"
#include "features/sales/returns/sales_return_deleter.h"
#include "features/sales/returns/sales_return_draft.h"
#include "features/sales/returns/sales_return_loader.h"
#include "features/sales/returns/sales_return_pdf.h"
#include "features/sales/returns/sales_return_saver.h"
#include "features/sales/returns/sales_returns_list_logic.h"

#include "support/losing_commits.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace sorvik;
using namespace sorvik::sales;
using sorvik::test::awaitOrFail;
using sorvik::test::failureOf;
using sorvik::test::numbersOf;
using sorvik::test::SalesTestEnv;

namespace {

// Fills just the id and name of a party. The name may stay empty, because the tests that leave it
// out check the customer through the id.
records::Party creditCustomer(const QString &id, const QString &name = QString())
{
    records::Party customer;
    customer.id = id;
    customer.partyName = name;
    return customer;
}

} // namespace

// QtTest runs the private slots in the order declared and pairs a slot with the "_data" slot of
// the same name, so the two must be renamed together. Tests that touch the backend build their own
// SalesTestEnv, so none relies on rows left by an earlier one.
class TestSalesReturnLogic : public QObject
{
    Q_OBJECT
private slots:
    void returnTotals_data();
    void returnTotals();
    void returnNumberAndChecks();
    void creditNoteSaveGivesStockBackAndLowersBalance();
    void creditNoteEditMovesToAnotherCustomer();
    void creditNoteSaveThatFailsWritesNothing();
    void creditNoteUnchangedEditKeepsTheStockItFound();
    void creditNoteDeleteReversesIt_data();
    void creditNoteDeleteReversesIt();
    void creditNoteFilters_data();
    void creditNoteFilters();
    void creditNotePagesFollowOn();
    void creditNoteReprintArguments();
    void documentWritesRunAgainAfterLosingAConflict_data();
    void documentWritesRunAgainAfterLosingAConflict();
};

void TestSalesReturnLogic::returnTotals_data()
{
    QTest::addColumn<double>("discount");
    QTest::addColumn<double>("billGst");
    QTest::addColumn<double>("taxable");
    QTest::addColumn<double>("itemTax");
    QTest::addColumn<double>("grand");
    // Lines: 100 at 10% and 100 at 0%.
    QTest::newRow("plain") << 0.0 << 0.0 << 200.0 << 10.0 << 210.0;
    // The discount takes 50 of 200, leaving 150, or three quarters. The line tax of 10 shrinks by
    // the same share to 7.5, and 150 + 7.5 gives 157.5.
    QTest::newRow("discount lowers line tax in proportion") << 50.0 << 0.0 << 150.0 << 7.5 << 157.5;
    // Bill GST comes on top of the line tax and is not charged on it: 5% of 200 is 10, so the
    // total is 200 + 10 + 10 = 220.
    QTest::newRow("bill gst on taxable amount") << 0.0 << 5.0 << 200.0 << 10.0 << 220.0;
    // A discount larger than the subtotal stops the taxable amount at zero instead of turning it
    // negative, and both taxes fall to zero with it.
    QTest::newRow("discount above subtotal") << 300.0 << 18.0 << 0.0 << 0.0 << 0.0;
    // 2.5% of 5.80 is 0.145 exactly: 0.15 (a double rate gives 0.14).
    QTest::newRow("2.5% bill gst on a half paisa") << 194.2 << 2.5 << 5.8 << 0.29 << 6.24;
}

void TestSalesReturnLogic::returnTotals()
{
    QFETCH(double, discount);
    QFETCH(double, billGst);
    QFETCH(double, taxable);
    QFETCH(double, itemTax);
    QFETCH(double, grand);
    // The first line is 2 x 50 at 10% and the second 1 x 100 at 0%. They have equal value, so a
    // discount spread over the lines cuts the taxed one by exactly its own share.
    const QList<SalesReturnLine> lines { SalesReturnLine::make("a", "A", {}, "-", Decimal::fromStored(2),
                                             Decimal::fromStored(50), Decimal::fromStored(10)),
        SalesReturnLine::make(
            "b", "B", {}, "-", Decimal::fromStored(1), Decimal::fromStored(100), Decimal::fromStored(0)) };
    const SalesReturnTotals t
        = salesReturnTotals(lines, Money::fromStored(discount), Decimal::fromStored(billGst));
    // The subtotal is taken before the discount, so it stays 200 in every row of the table.
    QCOMPARE(t.subtotal, Money::fromRupees(200));
    QCOMPARE(t.taxableAmount, Money::fromStored(taxable));
    QCOMPARE(t.itemLevelTax, Money::fromStored(itemTax));
    QCOMPARE(t.grandTotal, Money::fromStored(grand));
    // With no lines the subtotal is zero, so sharing out the discount must not divide by it, and a
    // discount of 10 must not make the total negative.
    QCOMPARE(salesReturnTotals({}, Money::fromRupees(10), Decimal::fromInt(5)).grandTotal, Money());
}

void TestSalesReturnLogic::returnNumberAndChecks()
{
    QVERIFY(QRegularExpression("^CR-\\d{6}$")
                .match(proposedReturnNumber(QDateTime::currentMSecsSinceEpoch()))
                .hasMatch());
    // The number is "CR-" and the last six digits of the millisecond time: 1734567890123 ends in
    // 890123. It therefore repeats after 1,000,000 ms, about 17 minutes.
    QCOMPARE(proposedReturnNumber(1734567890123), QStringLiteral("CR-890123"));
    SalesReturnDraft draft;
    // An empty draft lacks both items and a customer, yet one message comes back. Items are
    // checked first, so adding a line is what brings the customer message forward.
    QCOMPARE(salesReturnProblem(draft).value_or(QString()), QStringLiteral("Add at least one item"));
    draft.lines.append(SalesReturnLine::make(
        "a", "A", {}, "-", Decimal::fromStored(1), Decimal::fromStored(1), Decimal::fromStored(0)));
    QCOMPARE(salesReturnProblem(draft).value_or(QString()), QStringLiteral("Select a customer"));
    draft.customer = creditCustomer("p1");
    // An empty optional means the draft may be saved. A line with quantity 1, price 1 and no batch
    // is enough once a customer is chosen.
    QVERIFY(!salesReturnProblem(draft));
}

void TestSalesReturnLogic::creditNoteSaveGivesStockBackAndLowersBalance()
{
    SalesTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    const QString item = env.item("Paracetamol", 0);
    const QString batch = env.batch(item, "B1", 3);
    // The second batch is not on the note. It is there to show that the item's stock covers its
    // other batches too.
    env.batch(item, "B2", 7);
    const QString loose = env.item("Bandage", 99); // no batches

    SalesReturnDraft draft;
    // The spaces around the number are deliberate: the stored number is matched against an
    // anchored pattern further down, so the saver has to trim it.
    draft.returnNumber = "  " + proposedReturnNumber(QDateTime::currentMSecsSinceEpoch()) + " ";
    draft.customer = creditCustomer(customer, "Ravi");
    draft.returnDate = QDateTime(QDate(2025, 1, 15), QTime(0, 0));
    // One line names a batch and the other has none, which takes the saver through both ways of
    // giving stock back. The second is priced at zero, so it moves stock but not the balance.
    draft.lines = { SalesReturnLine::make(item, "Paracetamol", batch, "B1", Decimal::fromStored(2),
                        Decimal::fromStored(50), Decimal::fromStored(0)),
        SalesReturnLine::make(loose, "Bandage", std::nullopt, "-", Decimal::fromStored(1),
            Decimal::fromStored(0), Decimal::fromStored(0)) };
    const QString saved = awaitOrFail(SalesReturnSaver::save(draft, env.companyId()), "save");

    // Batch B1 goes from 3 to 5. The item ends at 12, the sum of its batches (5 + 7), while the
    // item without batches simply gains its one unit, 99 + 1 = 100.
    QCOMPARE(env.number("batches", batch, "batch_stock"), 5.0);
    QCOMPARE(env.number("items", item, "current_stock"), 12.0);
    QCOMPARE(env.number("items", loose, "current_stock"), 100.0);
    // A credit note lowers what the customer owes: 500 - 2 x 50 = 400.
    QCOMPARE(env.number("parties", customer, "balance"), 400.0);
    const backend::Record note = env.row("sales_returns", saved);
    QVERIFY(QRegularExpression("^CR-\\d{6}$").match(note.value("return_number").toString()).hasMatch());
    QCOMPARE(note.value("return_date").toString(), QStringLiteral("2025-01-15T00:00:00.000"));
    QCOMPARE(note.value("total_amount").toDouble(), 100.0);
    QCOMPARE(note.value("company_id").toString(), env.companyId());
    const backend::Records lines
        = env.rows(backend::backend().from("sales_return_items").select().eq("return_id", saved));
    QCOMPARE(lines.size(), 2);
    // A line without a batch is stored with a null batch_id. The "-" given as its batch number is
    // display text and must not end up in that column.
    QVERIFY(lines[1].value("batch_id").isNull());
    QCOMPARE(SalesReturnSaver::successMessage(false), QStringLiteral("Credit Note saved successfully!"));
}

void TestSalesReturnLogic::creditNoteEditMovesToAnotherCustomer()
{
    SalesTestEnv env;
    const QString a = env.customer("Anil", 500);
    const QString b = env.customer("Bina", 300);
    const QString item = env.item("Paracetamol");
    const QString batch = env.batch(item, "B1", 3);

    SalesReturnDraft draft;
    draft.returnNumber = "CR-000001";
    draft.customer = creditCustomer(a);
    draft.lines = { SalesReturnLine::make(item, "Paracetamol", batch, "B1", Decimal::fromStored(2),
        Decimal::fromStored(50), Decimal::fromStored(0)) };
    const QString saved = awaitOrFail(SalesReturnSaver::save(draft, env.companyId()), "save");
    QCOMPARE(env.number("parties", a, "balance"), 400.0);
    QCOMPARE(env.number("batches", batch, "batch_stock"), 5.0);

    // The edit starts from the note as the loader reads it, so the draft carries what the saver
    // needs to update this note instead of adding another.
    SalesReturnDraft edit = awaitOrFail(loadSalesReturnDraft(saved), "load");
    QCOMPARE(edit.customer->id, a);
    QCOMPARE(edit.lines.size(), 1);
    QCOMPARE(edit.lines[0].batchNo, QStringLiteral("B1"));
    edit.customer = creditCustomer(b);
    // Customer, quantity and price all change at once, so the saver has to undo the old figures
    // with the old customer and quantity before it applies the new ones.
    edit.lines[0] = SalesReturnLine::make(item, "Paracetamol", batch, "B1", Decimal::fromStored(1),
        Decimal::fromStored(30), Decimal::fromStored(0));
    // An update returns the id of the note it changed. A different id here would mean a second
    // note had been written.
    QCOMPARE(awaitOrFail(SalesReturnSaver::save(edit, env.companyId()), "update"), saved);

    // Anil gets his 100 back, 400 + 100 = 500, and Bina is credited with the new amount, 300 - 30
    // = 270. Using the new customer for both steps would leave Anil at 400.
    QCOMPARE(env.number("parties", a, "balance"), 500.0);
    QCOMPARE(env.number("parties", b, "balance"), 270.0);
    // The old 2 units leave the batch and the new 1 goes in: 5 - 2 + 1 = 4. The item follows its
    // single batch.
    QCOMPARE(env.number("batches", batch, "batch_stock"), 4.0);
    QCOMPARE(env.number("items", item, "current_stock"), 4.0);
    // The edited line replaces the stored one. Two rows here would mean the old line was kept
    // beside the new.
    QCOMPARE(
        env.rows(backend::backend().from("sales_return_items").select().eq("return_id", saved)).size(), 1);
    QCOMPARE(SalesReturnSaver::successMessage(true), QStringLiteral("Credit Note updated successfully!"));
}

void TestSalesReturnLogic::creditNoteSaveThatFailsWritesNothing()
{
    SalesTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    const QString item = env.item("Paracetamol");
    const QString batch = env.batch(item, "B1", 3);
    SalesReturnDraft draft;
    draft.returnNumber = "CR-1";
    draft.customer = creditCustomer(customer);
    // The good line comes first and the bad one second, so a saver that wrote line by line would
    // already have raised the batch to 5 when it met the missing item.
    draft.lines = { SalesReturnLine::make(item, "Paracetamol", batch, "B1", Decimal::fromStored(2),
                        Decimal::fromStored(50), Decimal::fromStored(0)),
        SalesReturnLine::make("no-such-item", "Ghost", std::nullopt, "-", Decimal::fromStored(1),
            Decimal::fromStored(10), Decimal::fromStored(0)) };
    const auto failure = failureOf(SalesReturnSaver::save(draft, env.companyId()));
    QVERIFY(failure);
    // The stock step meets the missing item before any row is written.
    QCOMPARE(failure->message(), QStringLiteral("The item no longer exists."));
    // No note, no stock and no balance may change, although the first line was valid by itself.
    QVERIFY(env.rows(backend::backend().from("sales_returns").select()).isEmpty());
    QCOMPARE(env.number("batches", batch, "batch_stock"), 3.0);
    QCOMPARE(env.number("parties", customer, "balance"), 500.0);
}

void TestSalesReturnLogic::creditNoteUnchangedEditKeepsTheStockItFound()
{
    SalesTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    const QString item = env.item("Paracetamol");
    const QString batch = env.batch(item, "B1", 3);
    SalesReturnDraft draft;
    draft.returnNumber = "CR-1";
    draft.customer = creditCustomer(customer);
    draft.lines = { SalesReturnLine::make(item, "Paracetamol", batch, "B1", Decimal::fromStored(2),
        Decimal::fromStored(50), Decimal::fromStored(0)) };
    const QString saved = awaitOrFail(SalesReturnSaver::save(draft, env.companyId()), "save");
    // Sold elsewhere meanwhile: the batch now holds less than the note returned.
    QVERIFY(!failureOf(
        backend::backend().from("batches").update({ { "batch_stock", 1.0 } }).eq("id", batch).execute()));
    env.holdSumOfBatches(item);

    // An unchanged edit takes the 2 out (the batch goes below zero for a
    // moment) and puts them back: no unit is made up on the way.
    draft.returnId = saved;
    awaitOrFail(SalesReturnSaver::save(draft, env.companyId()), "update");
    // The way is 1 - 2 = -1, then -1 + 2 = 1. Stopping at zero in between would give 0 + 2 = 2, a
    // unit that does not exist.
    QCOMPARE(env.number("batches", batch, "batch_stock"), 1.0);
    QCOMPARE(env.number("items", item, "current_stock"), 1.0);
    QCOMPARE(env.number("parties", customer, "balance"), 400.0); // an unchanged edit keeps the balance
}

void TestSalesReturnLogic::creditNoteDeleteReversesIt_data()
{
    QTest::addColumn<double>("batchBefore");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("batchAfter");
    QTest::addColumn<double>("balanceAfter");
    // The save adds 2 to the batch and lowers the balance by 2 x price.
    QTest::newRow("plain") << 3.0 << 50.0 << 3.0 << 500.0;
    // With a price of 0 the balance move is 0 in both directions, while the 2 units still go in
    // and come out again.
    QTest::newRow("zero total keeps the balance") << 3.0 << 0.0 << 3.0 << 500.0;
}

void TestSalesReturnLogic::creditNoteDeleteReversesIt()
{
    QFETCH(double, batchBefore);
    QFETCH(double, price);
    QFETCH(double, batchAfter);
    QFETCH(double, balanceAfter);
    SalesTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    const QString item = env.item("Paracetamol");
    const QString batch = env.batch(item, "B1", batchBefore);
    SalesReturnDraft draft;
    draft.returnNumber = "CR-1";
    draft.customer = creditCustomer(customer);
    draft.lines = { SalesReturnLine::make(item, "Paracetamol", batch, "B1", Decimal::fromStored(2),
        Decimal::fromStored(price), Decimal::fromStored(0)) };
    const QString saved = awaitOrFail(SalesReturnSaver::save(draft, env.companyId()), "save");

    // The row is read once and used for both deletes, so the second call gets a record of a note
    // that is already gone.
    const backend::Record note = env.row("sales_returns", saved);
    QVERIFY(!failureOf(SalesReturnDeleter::deleteReturn(note)));
    // The delete takes out what the save put in: 3 + 2 - 2 = 3. At price 50 the balance goes 500,
    // 400 and back to 500.
    QCOMPARE(env.number("batches", batch, "batch_stock"), batchAfter);
    QCOMPARE(env.number("items", item, "current_stock"), batchAfter);
    QCOMPARE(env.number("parties", customer, "balance"), balanceAfter);

    // A repeated delete must be refused, not quietly accepted. Reversing the note twice would
    // raise the balance to 600 in the plain row.
    const auto again = failureOf(SalesReturnDeleter::deleteReturn(note));
    QVERIFY(again);
    QCOMPARE(again->message(), kSalesReturnDeleteRefused);
    QCOMPARE(env.number("parties", customer, "balance"), balanceAfter);
}

void TestSalesReturnLogic::creditNoteFilters_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("month");
    QTest::addColumn<QStringList>("shown");
    // Newest return date first, as the list reads them; an undated note first.
    QTest::newRow("all") << "" << 0 << QStringList({ "CR-4", "CR-2", "CR-1", "CR-3" });
    QTest::newRow("Mar of every year") << "" << 3 << QStringList({ "CR-1", "CR-3" });
    // The search ignores case: "anil" finds both the customer Anil and the customer ANIL, which
    // are separate parties.
    QTest::newRow("search by customer") << "anil" << 0 << QStringList({ "CR-2", "CR-1" });
    QTest::newRow("search and month") << "anil" << 3 << QStringList({ "CR-1" });
    QTest::newRow("number") << "cr-4" << 0 << QStringList({ "CR-4" });
}

void TestSalesReturnLogic::creditNoteFilters()
{
    QFETCH(QString, search);
    QFETCH(int, month);
    QFETCH(QStringList, shown);
    SalesTestEnv env;
    const QString anil = env.customer("Anil", 0);
    const QString upperAnil = env.customer("ANIL", 0);
    // Date and party are JSON values, not strings, so that a note can be stored with a null in
    // either column.
    const auto note
        = [&env](const QString &number, const QJsonValue &date, double total, const QJsonValue &party) {
              env.insert("sales_returns",
                  { { "company_id", env.companyId() }, { "return_number", number }, { "return_date", date },
                      { "total_amount", total }, { "party_id", party } });
          };
    // The first two notes sit an hour apart on either side of the end of March, so a month
    // boundary that is off by an hour or a day moves one of them into the wrong list.
    note("CR-1", "2025-03-31T23:00:00.000", 10, anil);
    note("CR-2", "2025-04-01T00:00:00.000", 20, upperAnil);
    // Midnight on the first of March with a "Z" must count as March. Shifting it to a zone west of
    // UTC would make it February. The note has no party either, so a month filter must not drop
    // notes without one.
    note("CR-3", "2023-03-01T00:00:00.000Z", 30, QJsonValue());
    // An undated note appears when no month is chosen and in no month's list.
    note("CR-4", QJsonValue(), 40, QJsonValue());
    // The table writes 0 for "no month", which the filter expects as an empty optional.
    const std::optional<int> chosen = month ? std::optional<int>(month) : std::nullopt;
    const documents::ListFilter filter
        = awaitOrFail(documents::monthFilter(env.companyId(), search, chosen), "filter");
    // No last row is passed, so reading starts at the top, and one first page has to hold the
    // whole expected list.
    const backend::Records filtered = awaitOrFail(
        documents::fetchListPage(creditNotesSource(), filter, std::nullopt, documents::kListFirstPage),
        "read");
    QCOMPARE(numbersOf(filtered, "return_number"), shown);
    // The count and total come from the backend's sums, yet equal the rows'.
    const documents::ListSummary summary
        = awaitOrFail(documents::fetchListSummary(creditNotesSource(), filter), "summary");
    QCOMPARE(summary.count, qint64(shown.size()));
    QCOMPARE(summary.total, salesReturnsTotal(filtered));
    // The comparison above would also pass if both sums were wrong in the same way, so March is
    // checked against a fixed figure: CR-1 with 10 and CR-3 with 30.
    if (search.isEmpty() && month == 3)
        QCOMPARE(summary.total, Money::fromRupees(40));
}

void TestSalesReturnLogic::creditNotePagesFollowOn()
{
    // Notes of March over many years, and of other months between them:
    // the pages read one after another give every March note once, newest
    // first, and the summary covers the notes no page has read yet.
    SalesTestEnv env;
    // The fixed seed gives the same run of numbers each time, so a failure can be repeated.
    QRandomGenerator random(38);
    qint64 paise = 0;
    QStringList march;
    // Days stop at 28 so that the date is valid in every month. The expected sum is kept in whole
    // paise, because adding up the rupee doubles could drift.
    for (int i = 0; i < 60; ++i) {
        const QDate day(
            1995 + int(random.bounded(40)), 1 + int(random.bounded(12)), 1 + int(random.bounded(28)));
        const qint64 amount = 1 + random.bounded(100000);
        const QString number = QStringLiteral("CR-%1").arg(i);
        env.insert("sales_returns",
            { { "company_id", env.companyId() }, { "return_number", number },
                { "return_date", day.toString(Qt::ISODate) + "T12:00:00.000" },
                { "total_amount", double(amount) / 100.0 } });
        if (day.month() == 3) {
            march << number;
            paise += amount;
        }
    }
    const documents::ListFilter filter
        = awaitOrFail(documents::monthFilter(env.companyId(), {}, 3), "filter");
    backend::Records paged;
    for (;;) {
        // The next page starts after the last row read so far. On the first round nothing has been
        // read, so it starts at the top.
        const paging::LastRow last = paging::lastRowOf(paged);
        const backend::Records page
            = awaitOrFail(documents::fetchListPage(creditNotesSource(), filter, last, 2), "page");
        paged += page;
        // A page shorter than the two asked for is the end. When the number of March notes is
        // even, the end shows as one more, empty page.
        if (page.size() < 2)
            break;
    }
    // Guards the test itself: with two notes or fewer, no second page with rows would be read and
    // the joins between pages would go unchecked.
    QVERIFY(march.size() > 2);
    QStringList numbers = numbersOf(paged, "return_number");
    // Both lists are sorted as text just to compare their content. A note skipped or given twice
    // at a page break still shows as a difference.
    numbers.sort();
    march.sort();
    QCOMPARE(numbers, march);
    // ISO dates of the same form sort as text in time order. Equal dates are allowed, since two
    // notes may fall on the same day.
    for (int i = 1; i < paged.size(); ++i)
        QVERIFY(paged[i - 1].value("return_date").toString() >= paged[i].value("return_date").toString());
    const documents::ListSummary summary
        = awaitOrFail(documents::fetchListSummary(creditNotesSource(), filter), "summary");
    QCOMPARE(summary.count, qint64(march.size()));
    QCOMPARE(summary.total, Money::fromPaise(paise));
}

void TestSalesReturnLogic::creditNoteReprintArguments()
{
    // The joined party and item names come nested under their table names, as a read with joins
    // returns them. The null tax and null batch stand for columns that may be empty.
    const backend::Record note { { "return_number", "CR-123456" },
        { "return_date", "2025-03-07T00:00:00.000" }, { "total_amount", 100.0 },
        { "tax_amount", QJsonValue() }, { "party_id", "p1" },
        { "parties", QJsonObject { { "party_name", "Anil" } } } };
    const backend::Records lines { { { "quantity", 2.0 }, { "sale_price", 50.0 }, { "total_amount", 100.0 },
        { "items", QJsonObject { { "name", "Paracetamol" } } }, { "batches", QJsonValue() } } };
    const InvoicePdfArgs args = salesReturnReprintArgs(note, lines);
    QCOMPARE(args.partyName, QStringLiteral("Anil"));
    // The missing batch prints as "-". The reprint has five columns and shows the quantity as "2",
    // whereas the editor's print below adds a tax rate column and shows "2.0".
    QCOMPARE(
        pdf::printedRows(args.rows).first(), QStringList({ "Paracetamol", "-", "2", "₹50.00", "₹100.00" }));
    QCOMPARE(args.headers.size(), 5);
    QCOMPARE(args.dateText, QStringLiteral("07/03/2025"));
    QCOMPARE(args.subtotal, Money::fromRupees(100));
    // A null tax amount reads as zero and does not stop the reprint.
    QCOMPARE(args.tax, Money());
    QCOMPARE(args.titleText, QStringLiteral("CREDIT NOTE #CR-123456"));
    QCOMPARE(args.documentTitleOverride.value_or(QString()), QStringLiteral("CREDIT NOTE"));

    SalesReturnDraft draft;
    draft.returnNumber = " CR-9 ";
    draft.returnDate = QDateTime(QDate(2025, 1, 5), QTime(9, 0));
    draft.lines = { SalesReturnLine::make("i", "Paracetamol", std::nullopt, "-", Decimal::fromStored(2),
        Decimal::fromStored(50), Decimal::fromStored(5)) };
    const InvoicePdfArgs editor = salesReturnEditorPdfArgs(draft);
    // The draft has no customer yet, so a general name is printed in its place.
    QCOMPARE(editor.partyName, QStringLiteral("Customer"));
    QCOMPARE(pdf::printedRows(editor.rows).first(),
        QStringList({ "Paracetamol", "-", "2.0", "₹50.00", "5.0%", "₹100.00" }));
    QCOMPARE(editor.dateText, QStringLiteral("05/01/2025"));
    QCOMPARE(editor.titleText, QStringLiteral("CREDIT NOTE #CR-9"));
    // The row shows the line before tax, 2 x 50 = 100, and the amount due adds its 5%: 105.
    QCOMPARE(editor.totalDue, Money::fromRupees(105));
    QVERIFY(!editor.previousPartyBalance);
}

// On a shared server another machine's save may win a conflict over the same
// rows: the write runs again whole and lands exactly once, or, after four
// losses, lands not at all and says so.
void TestSalesReturnLogic::documentWritesRunAgainAfterLosingAConflict_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<int>("losses");
    QTest::addColumn<double>("stockMove");
    QTest::addColumn<double>("balanceMove");
    // The losses tried are one, the most that still leaves an attempt to succeed, and one for
    // every attempt. An error of one in the retry limit would make one of the last two fail.
    for (int losses : { 1, backend::kSaveAttempts - 1, backend::kSaveAttempts }) {
        const bool lands = losses < backend::kSaveAttempts;
        // The moves are what a single successful write does. Deleting the sale brings back 5 + 1 =
        // 6 units and takes its 250 off the balance; applying it twice would show as 12 and 500.
        QTest::addRow("sale delete, %d lost", losses)
            << "sale delete" << losses << (lands ? 6.0 : 0.0) << (lands ? -250.0 : 0.0);
        QTest::addRow("credit-note save, %d lost", losses)
            << "credit-note save" << losses << (lands ? 2.0 : 0.0) << (lands ? -100.0 : 0.0);
        QTest::addRow("credit-note delete, %d lost", losses)
            << "credit-note delete" << losses << (lands ? -2.0 : 0.0) << (lands ? 100.0 : 0.0);
    }
}

void TestSalesReturnLogic::documentWritesRunAgainAfterLosingAConflict()
{
    QFETCH(QString, write);
    QFETCH(int, losses);
    QFETCH(double, stockMove);
    QFETCH(double, balanceMove);
    SalesTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    const QString item = env.item("Paracetamol");
    const QString batch = env.batch(item, "B1", 10);
    const QString sale = env.sale("INV-7", "2025-03-01T10:00:00.000", 250, customer);
    env.saleLine(sale, item, batch, 5, 1, 50);
    SalesReturnDraft draft;
    draft.returnNumber = "CR-1";
    draft.customer = creditCustomer(customer);
    draft.lines = { SalesReturnLine::make(item, "Paracetamol", batch, "B1", Decimal::fromStored(2),
        Decimal::fromStored(50), Decimal::fromStored(0)) };
    QString note;
    // The note to delete is saved while the usual backend is in place, so this save loses nothing
    // and is not counted among the attempts.
    if (write == "credit-note delete")
        note = awaitOrFail(SalesReturnSaver::save(draft, env.companyId()), "save");
    // Read after the setup, so the moves are measured from the state the write really meets, which
    // for the credit-note delete already includes the saved note.
    const double stockBefore = env.number("batches", batch, "batch_stock");
    const double balanceBefore = env.number("parties", customer, "balance");

    // Wraps the environment's own client, so a commit that gets through lands in the same data.
    // The pointer is kept because the count is read after the swap back.
    auto losing = std::make_shared<test::LosingCommits>(env.client(), losses);
    backend::setBackend(losing);
    // The failure is kept for later instead of being checked on the spot, so the usual backend is
    // restored before any check can leave the function.
    std::optional<backend::BackendError> failure;
    if (write == "sale delete")
        failure = failureOf(SaleDeleter::deleteSale(env.saleRow(sale)));
    else if (write == "credit-note save")
        failure = failureOf(SalesReturnSaver::save(draft, env.companyId()));
    else
        failure = failureOf(SalesReturnDeleter::deleteReturn(env.row("sales_returns", note)));
    backend::setBackend(env.client());

    const bool lands = losses < backend::kSaveAttempts;
    // A write that lands begins once per loss and once more to succeed, so one loss means two. One
    // that never lands stops at the limit.
    QCOMPARE(losing->begun(), lands ? losses + 1 : backend::kSaveAttempts);
    QVERIFY2(bool(failure) != lands, failure ? failure->what() : "no failure");
    // 40001 is the SQL code for a serialization failure. The conflict reaches the caller under its
    // own code once the attempts run out.
    if (failure)
        QCOMPARE(failure->code(), QStringLiteral("40001"));
    // After a final loss both moves are 0, so this also shows that no lost attempt left part of
    // its work behind.
    QCOMPARE(env.number("batches", batch, "batch_stock"), stockBefore + stockMove);
    QCOMPARE(env.number("parties", customer, "balance"), balanceBefore + balanceMove);
}

// Provides a main with a QCoreApplication, so the tests have an event loop but need no display.
QTEST_GUILESS_MAIN(TestSalesReturnLogic)
#include "test_sales_return_logic.moc"
