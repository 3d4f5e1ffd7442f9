/*
 * Checks the logic behind the sales list, sale details and credit notes, mostly against real rows
 * in the backend. The database tests build a SalesTestEnv of their own, run one fetch, save or
 * delete, and then read stock, balances and rows back to compare them with figures worked out by
 * hand. The rest pass in plain records or drafts and look at the text, totals or filtered rows
 * that come out. Saves and deletes are judged by their effect on batch, item and customer
 * together, since the three have to move as one.
 */
#include "sales_test_env.h"

#include "features/sales/sale_detail_lines.h"
#include "features/sales/sales_list_logic.h"
#include "features/sales/sales_list_sale_deleter.h"
#include "features/sales/sales_return_deleter.h"
#include "features/sales/sales_return_draft.h"
#include "features/sales/sales_return_loader.h"
#include "features/sales/sales_return_pdf.h"
#include "features/sales/sales_return_saver.h"
#include "features/sales/sales_returns_list_logic.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

using namespace sorvik;
using namespace sorvik::sales;
using sorvik::test::awaitOrFail;
using sorvik::test::failureOf;
using sorvik::test::SalesTestEnv;

namespace {

QStringList numbersOf(const backend::Records &rows, const QString &column)
{
    QStringList numbers;
    for (const backend::Record &row : rows)
        numbers << row.value(column).toString();
    return numbers;
}

// Gives a copy of the bill as it stands now; later changes to the stored row do not reach it,
// which the repeat and stale-copy tests rely on.
backend::Record saleRow(SalesTestEnv &env, const QString &id)
{
    return env.row(QStringLiteral("sale_bills"), id);
}

} // namespace

// Qt Test finds the tests through the private slots, and runs a test once for each row of the slot
// that bears its name plus _data.
class TestSalesListLogic : public QObject
{
    Q_OBJECT
private slots:
    void thisMonthCoversItsLastMillisecond();
    void periodBounds_data();
    void periodBounds();
    void formatMoney_data();
    void formatMoney();
    void searchMatchesNumberOrCustomer_data();
    void searchMatchesNumberOrCustomer();
    void deleteGivesStockAndBalanceBack_data();
    void deleteGivesStockAndBalanceBack();
    void deletingTwiceIsRefusedAndChangesNothing();
    void deleteReversesTheStoredTotalNotAStaleCopy();
    void detailLinesComeInOneReadWithTheirNames();
    void detailDocumentArguments();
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
    void creditNoteReprintArguments();
};

void TestSalesListLogic::thisMonthCoversItsLastMillisecond()
{
    SalesTestEnv env;
    // Read once and passed to the fetch, so the rows and the period agree even if midnight passes
    // during the test.
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    // Stepping back from the next month's first day gives the right end for any month length: from
    // 1 February 2025 to 1 March, then to 28 February.
    const QDate last = first.addMonths(1).addDays(-1);
    // Two bills lie just inside the month, at its first moment and in its last second, and two
    // just outside it on either side. A bound that is off by a day, or that ends at the last day's
    // midnight, changes the list.
    env.sale("INV-1", first.toString(Qt::ISODate) + "T00:00:00.000", 10);
    env.sale("INV-2", last.toString(Qt::ISODate) + "T23:59:59.000", 20);
    env.sale("INV-3", first.addMonths(1).toString(Qt::ISODate) + "T00:00:00.000", 30);
    env.sale("INV-4", first.addDays(-1).toString(Qt::ISODate) + "T23:59:59.999", 40);

    const backend::Records month
        = awaitOrFail(fetchSalesOfPeriod(env.companyId(), "This Month", today), "read");
    // The expected order also fixes the sort: latest bill date first, not the order of insertion.
    QCOMPARE(numbersOf(month, "bill_number"), QStringList({ "INV-2", "INV-1" }));

    const backend::Records all = awaitOrFail(fetchSalesOfPeriod(env.companyId(), "All Time", today), "read");
    QCOMPARE(numbersOf(all, "bill_number"), QStringList({ "INV-3", "INV-2", "INV-1", "INV-4" }));
    QCOMPARE(salesTotal(all), 100.0);
}

void TestSalesListLogic::periodBounds_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // Goes back over a year's end: the month before January 2025 is December 2024.
    QTest::newRow("last month in January") << "Last Month" << QDate(2025, 1, 20) << "2024-12-01T00:00:00.000"
                                           << "2024-12-31T23:59:59.999";
    // Quarters follow the calendar year, so November falls in October to December, and the end
    // lies in the future of the given day.
    QTest::newRow("quarter in November") << "This Quarter" << QDate(2025, 11, 3) << "2025-10-01T00:00:00.000"
                                         << "2025-12-31T23:59:59.999";
    QTest::newRow("this year") << "This Year" << QDate(2025, 6, 1) << "2025-01-01T00:00:00.000"
                               << "2025-12-31T23:59:59.999";
    QTest::newRow("all time") << "All Time" << QDate(2025, 6, 1) << QString() << QString();
}

void TestSalesListLogic::periodBounds()
{
    QFETCH(QString, period);
    QFETCH(QDate, today);
    QFETCH(QString, start);
    QFETCH(QString, end);
    const PeriodBounds bounds = salesPeriodBounds(period, today);
    // An absent bound is compared as an empty string, which is how the "all time" row says that
    // neither side is limited.
    QCOMPARE(bounds.start.value_or(QString()), start);
    QCOMPARE(bounds.end.value_or(QString()), end);
}

void TestSalesListLogic::formatMoney_data()
{
    // The column holds a QJsonValue because the stored amount may arrive as a number, as text or
    // not at all, and each must give a printable figure.
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("text");
    // Digits are grouped in threes throughout, not in the lakh style, which would give
    // 12,34,567.50.
    QTest::newRow("seven whole digits") << QJsonValue(1234567.5) << "1,234,567.50";
    QTest::newRow("negative") << QJsonValue(-1234.0) << "-1,234.00";
    // Rounding to two places comes before grouping: 999.999 first becomes 1000.00 and only then
    // gains its comma.
    QTest::newRow("small") << QJsonValue(999.999) << "1,000.00";
    QTest::newRow("text") << QJsonValue("2500.5") << "2,500.50";
    QTest::newRow("not a number") << QJsonValue("abc") << "0.00";
    QTest::newRow("missing") << QJsonValue() << "0.00";
}

void TestSalesListLogic::formatMoney()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, text);
    QCOMPARE(formatSalesMoney(value), text);
}

void TestSalesListLogic::searchMatchesNumberOrCustomer_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("empty keeps all") << "" << QStringList({ "INV-101", "INV-202", "SP-33" });
    QTest::newRow("lower case number") << "inv-1" << QStringList({ "INV-101" });
    // Matches inside the number, not just at its start: INV-101 and INV-202 contain a 0, SP-33
    // does not.
    QTest::newRow("digits anywhere") << "0" << QStringList({ "INV-101", "INV-202" });
    QTest::newRow("customer name") << "RAVI" << QStringList({ "INV-202" });
    // "Cash Sale" is a label made for a bill without a customer, not stored data, so searching for
    // it finds nothing.
    QTest::newRow("cash sale only by number") << "cash" << QStringList();
    QTest::newRow("leading blank") << " kumar" << QStringList({ "INV-202" });
}

void TestSalesListLogic::searchMatchesNumberOrCustomer()
{
    QFETCH(QString, search);
    QFETCH(QStringList, shown);
    const backend::Records rows {
        { { "bill_number", "INV-101" }, { "parties", QJsonValue() } },
        { { "bill_number", "INV-202" }, { "parties", QJsonObject { { "party_name", "Ravi Kumar" } } } },
        { { "bill_number", "SP-33" }, { "parties", QJsonObject { { "party_name", "Meena" } } } },
    };
    QCOMPARE(numbersOf(searchSales(rows, search), "bill_number"), shown);
    // A null "parties" value, as a bill without a customer carries, gives the label instead of an
    // empty name.
    QCOMPARE(saleCustomerName(rows[0]), QStringLiteral("Cash Sale"));
    QCOMPARE(saleCustomerName(rows[1]), QStringLiteral("Ravi Kumar"));
}

void TestSalesListLogic::deleteGivesStockAndBalanceBack_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<bool>("withCustomer");
    QTest::addColumn<double>("balanceAfter");
    // The customer starts at 500, and deleting takes the bill's total off: 500 - 250 = 250.
    QTest::newRow("with customer") << 250.0 << true << 250.0;
    // The total is subtracted with its sign, so -40 raises the balance: 500 - (-40) = 540.
    QTest::newRow("negative total reversed by sign") << -40.0 << true << 540.0;
    QTest::newRow("zero total") << 0.0 << true << 500.0;
    // The customer exists but the bill does not name him, so his 500 must stay as it is.
    QTest::newRow("no customer") << 250.0 << false << 500.0;
}

void TestSalesListLogic::deleteGivesStockAndBalanceBack()
{
    QFETCH(double, total);
    QFETCH(bool, withCustomer);
    QFETCH(double, balanceAfter);
    SalesTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    const QString item = env.item("Paracetamol", 14);
    const QString batch = env.batch(item, "B1", 10);
    const QString untouched = env.batch(item, "B2", 4);
    const QString sale
        = env.sale("INV-7", "2025-03-01T10:00:00.000", total, withCustomer ? customer : QString());
    // Free units return to stock with the paid ones: 5 + 1 = 6, so the batch goes from 10 to 16
    // and the item from 14 to 20.
    env.saleLine(sale, item, batch, 5, 1, 50);
    env.saleLine(sale, item, untouched, 0, 0, 50); // nothing to give back

    const auto error
        = failureOf(SaleDeleter::deleteSale(saleRow(env, sale)));
    // what() is read only if there is an error, since the message is built even when the check
    // passes.
    QVERIFY2(!error, error ? error->what() : "");
    QCOMPARE(env.number("batches", batch, "batch_stock"), 16.0);
    QCOMPARE(env.number("batches", untouched, "batch_stock"), 4.0);
    QCOMPARE(env.number("items", item, "current_stock"), 20.0);
    QCOMPARE(env.number("parties", customer, "balance"), balanceAfter);
    // The lines have to go along with the bill, or they would remain without a parent.
    QVERIFY(env.rows(backend::backend().from("sale_bill_items").select().eq("sale_bill_id", sale)).isEmpty());
    QVERIFY(env.rows(backend::backend().from("sale_bills").select().eq("id", sale)).isEmpty());
}

void TestSalesListLogic::deletingTwiceIsRefusedAndChangesNothing()
{
    SalesTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    const QString item = env.item("Paracetamol");
    const QString batch = env.batch(item, "B1", 10);
    const QString sale = env.sale("INV-7", "2025-03-01T10:00:00.000", 250, customer);
    env.saleLine(sale, item, batch, 5, 1, 50);
    // Read before the first delete and used for both, like a list that still shows a bill already
    // gone.
    const backend::Record row = saleRow(env, sale);
    QVERIFY(!failureOf(SaleDeleter::deleteSale(row)));

    const auto error = failureOf(SaleDeleter::deleteSale(row));
    QVERIFY(error);
    QCOMPARE(error->message(), kSaleDeleteRefused);
    // A second reversal would show up as 22 in stock and 0 in the balance. The figures must be
    // those of the first delete: 10 + 6 and 500 - 250.
    QCOMPARE(env.number("batches", batch, "batch_stock"), 16.0);
    QCOMPARE(env.number("parties", customer, "balance"), 250.0);
}

void TestSalesListLogic::deleteReversesTheStoredTotalNotAStaleCopy()
{
    SalesTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    const QString sale = env.sale("INV-7", "2025-03-01T10:00:00.000", 100, customer);
    // This copy still says 100 when it is handed to the delete further down.
    const backend::Record opened = saleRow(env, sale);
    // Edited after the screen read it: the balance then carried 150.
    QVERIFY(!failureOf(backend::backend()
                           .from("sale_bills")
                           .update({ { "total_amount", 150.0 } })
                           .eq("id", sale)
                           .execute()));
    QVERIFY(!failureOf(SaleDeleter::deleteSale(opened)));
    // 500 less the stored 150 gives 350; trusting the copy's 100 would leave 400.
    QCOMPARE(env.number("parties", customer, "balance"), 350.0);
}

void TestSalesListLogic::detailLinesComeInOneReadWithTheirNames()
{
    SalesTestEnv env;
    const QString item = env.item("Paracetamol");
    const QString batch = env.batch(item, "B1", 10);
    const QString sale = env.sale("INV-7", "2025-03-01T10:00:00.000", 250);
    env.saleLine(sale, item, batch, 2, 1, 50);
    // Inserted directly because saleLine() always sends a batch id, and this line has to be
    // without one.
    env.insert("sale_bill_items",
        { { "sale_bill_id", sale }, { "item_id", item }, { "quantity", 1.0 }, { "total_price", 9.0 } });

    const backend::Records lines = awaitOrFail(fetchSaleDetailLines(sale), "read lines");
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].value("item_name").toString(), QStringLiteral("Paracetamol"));
    QCOMPARE(lines[0].value("hsn").toString(), QStringLiteral("3004"));
    QCOMPARE(lines[0].value("batch_no").toString(), QStringLiteral("B1"));
    // Built from the batch's stored 2027-08-01, shown as month and two-digit year.
    QCOMPARE(lines[0].value("expiry_date").toString(), QStringLiteral("08/27"));
    QCOMPARE(lines[0].value("mrp").toDouble(), 60.0);
    // Without a batch the number becomes a dash and the MRP 0, while the expiry stays null instead
    // of turning into text.
    QCOMPARE(lines[1].value("batch_no").toString(), QStringLiteral("-"));
    QVERIFY(lines[1].value("expiry_date").isNull());
    QCOMPARE(lines[1].value("mrp").toDouble(), 0.0);
}

void TestSalesListLogic::detailDocumentArguments()
{
    const backend::Record sale { { "bill_number", "INV-9" }, { "bill_date", "2025-03-07T10:00:00.000" },
        { "total_amount", 110.0 }, { "discount_amount", 5.0 }, { "tax_amount", 12.5 },
        { "parties", QJsonValue() } };
    // The line has no item and no batch, so its first four cells are dashes and its MRP prints as
    // zero, while quantities and prices come from the line itself.
    const backend::Records lines { saleDetailLine({ { "quantity", 2.0 }, { "free_quantity", 1.0 },
        { "sale_price", 50.0 }, { "tax_rate", 12.0 }, { "total_price", 100.0 } }) };
    const InvoicePdfArgs args = saleDetailPdfArgs(sale, lines, std::nullopt);
    QCOMPARE(args.partyName, QStringLiteral("Walk-in Customer"));
    QCOMPARE(args.headers,
        QStringList(
            { "Item", "HSN/SAC", "Batch", "Expiry", "MRP", "Paid Qty", "Free", "Price", "Tax %", "Total" }));
    QCOMPARE(args.rows.first(),
        QStringList({ "-", "-", "-", "-", "₹0.00", "2", "1", "₹50.00", "12%", "₹100.00" }));
    QCOMPARE(args.dateText, QStringLiteral("07/03/2025"));
    QCOMPARE(args.partyId, QString());
    // The subtotal matches the line's 100, while the amount due is the bill's stored 110. Working
    // it out again from these figures would give 100 - 5 + 12.5 = 107.50, so the document must not
    // do that.
    QCOMPARE(args.subtotalText, QStringLiteral("₹100.00"));
    QCOMPARE(args.totalDueText, QStringLiteral("₹110.00"));
    QCOMPARE(args.titleText, QStringLiteral("INVOICE #INV-9"));
    QCOMPARE(args.discountText, QStringLiteral("₹5.00"));
    QCOMPARE(args.taxText, QStringLiteral("₹12.50"));
    QVERIFY(!args.documentTitleOverride);
    QVERIFY(!args.previousPartyBalance);
    // Text that is no date is shown up to its "T" instead of being dropped.
    QCOMPARE(saleDetailDateText(QJsonValue("not a dateTno")), QStringLiteral("not a date"));
}

void TestSalesListLogic::returnTotals_data()
{
    QTest::addColumn<double>("discount");
    QTest::addColumn<double>("billGst");
    QTest::addColumn<double>("taxable");
    QTest::addColumn<double>("itemTax");
    QTest::addColumn<double>("grand");
    // Lines: 100 at 10% and 100 at 0%.
    QTest::newRow("plain") << 0.0 << 0.0 << 200.0 << 10.0 << 210.0;
    // The discount leaves 150 of 200, three quarters, so the line tax of 10 shrinks to 7.5 and the
    // total is 150 + 7.5 = 157.5.
    QTest::newRow("discount lowers line tax in proportion") << 50.0 << 0.0 << 150.0 << 7.5 << 157.5;
    // The bill's 5% is taken on the 200 without the line tax: 200 + 10 + 10 = 220.
    QTest::newRow("bill gst on taxable amount") << 0.0 << 5.0 << 200.0 << 10.0 << 220.0;
    // A discount of 300 on 200 stops at zero instead of going negative, and with nothing taxable
    // both kinds of tax are zero as well.
    QTest::newRow("discount above subtotal") << 300.0 << 18.0 << 0.0 << 0.0 << 0.0;
}

void TestSalesListLogic::returnTotals()
{
    QFETCH(double, discount);
    QFETCH(double, billGst);
    QFETCH(double, taxable);
    QFETCH(double, itemTax);
    QFETCH(double, grand);
    // The numbers are quantity, price and tax rate: 2 x 50 at 10% and 1 x 100 at 0%, which makes
    // the subtotal 200 in every row.
    const QList<SalesReturnLine> lines { SalesReturnLine::make("a", "A", {}, "-", 2, 50, 10),
        SalesReturnLine::make("b", "B", {}, "-", 1, 100, 0) };
    const SalesReturnTotals t = salesReturnTotals(lines, Money::fromStored(discount), billGst);
    QCOMPARE(t.subtotal, Money::fromRupees(200));
    QCOMPARE(t.taxableAmount, Money::fromStored(taxable));
    QCOMPARE(t.itemLevelTax, Money::fromStored(itemTax));
    QCOMPARE(t.grandTotal, Money::fromStored(grand));
    // With no lines, a discount of 10 must not turn the total into -10.
    QCOMPARE(salesReturnTotals({}, Money::fromRupees(10), 5).grandTotal, Money());
}

void TestSalesListLogic::returnNumberAndChecks()
{
    // The number must have six digits whatever the clock says, including moments when those digits
    // start with zeros.
    QVERIFY(QRegularExpression("^CR-\\d{6}$")
                .match(proposedReturnNumber(QDateTime::currentMSecsSinceEpoch()))
                .hasMatch());
    // The digits are the end of the millisecond count: 1734567890123 ends in 890123.
    QCOMPARE(proposedReturnNumber(1734567890123), QStringLiteral("CR-890123"));
    SalesReturnDraft draft;
    // The checks have an order: this draft lacks both lines and a customer, and the lines are
    // reported first. Filling the gaps one by one brings up the next message, and then none.
    QCOMPARE(salesReturnProblem(draft).value_or(QString()), QStringLiteral("Add at least one item"));
    draft.lines.append(SalesReturnLine::make("a", "A", {}, "-", 1, 1, 0));
    QCOMPARE(salesReturnProblem(draft).value_or(QString()), QStringLiteral("Select a customer"));
    draft.customer = QJsonObject { { "id", "p1" } };
    QVERIFY(!salesReturnProblem(draft));
}

void TestSalesListLogic::creditNoteSaveGivesStockBackAndLowersBalance()
{
    SalesTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    // The 0 given here does not last: adding the batches of 3 and 7 sets the item's stock to 10.
    const QString item = env.item("Paracetamol", 0);
    const QString batch = env.batch(item, "B1", 3);
    env.batch(item, "B2", 7);
    const QString loose = env.item("Bandage", 99); // no batches

    SalesReturnDraft draft;
    // The blanks around the number test trimming, since the pattern checked on the stored value
    // allows none.
    draft.returnNumber = "  " + proposedReturnNumber(QDateTime::currentMSecsSinceEpoch()) + " ";
    draft.customer = QJsonObject { { "id", customer }, { "party_name", "Ravi" } };
    draft.returnDate = QDateTime(QDate(2025, 1, 15), QTime(0, 0));
    draft.lines = { SalesReturnLine::make(item, "Paracetamol", batch, "B1", 2, 50, 0),
        SalesReturnLine::make(loose, "Bandage", std::nullopt, "-", 1, 0, 0) };
    const QString saved = awaitOrFail(SalesReturnSaver::save(draft, env.companyId()), "save");

    // Two units come back: batch B1 goes from 3 to 5 and its item from 10 to 12. The bandage has
    // no batch, so its one unit goes straight onto the item, from 99 to 100.
    QCOMPARE(env.number("batches", batch, "batch_stock"), 5.0);
    QCOMPARE(env.number("items", item, "current_stock"), 12.0);
    QCOMPARE(env.number("items", loose, "current_stock"), 100.0);
    // Only the first line has a price, so the balance falls by 2 x 50, from 500 to 400.
    QCOMPARE(env.number("parties", customer, "balance"), 400.0);
    const backend::Record note = env.row("sales_returns", saved);
    QVERIFY(QRegularExpression("^CR-\\d{6}$").match(note.value("return_number").toString()).hasMatch());
    QCOMPARE(note.value("return_date").toString(), QStringLiteral("2025-01-15T00:00:00.000"));
    QCOMPARE(note.value("total_amount").toDouble(), 100.0);
    QCOMPARE(note.value("company_id").toString(), env.companyId());
    const backend::Records lines
        = env.rows(backend::backend().from("sales_return_items").select().eq("return_id", saved));
    QCOMPARE(lines.size(), 2);
    // A line without a batch has to store null, not an empty id or the "-" that is shown for it.
    QVERIFY(lines[1].value("batch_id").isNull());
    QCOMPARE(SalesReturnSaver::successMessage(false), QStringLiteral("Credit Note saved successfully!"));
}

// An edit must undo the old note completely before applying the new one, even when customer,
// quantity and price all change together.
void TestSalesListLogic::creditNoteEditMovesToAnotherCustomer()
{
    SalesTestEnv env;
    const QString a = env.customer("Anil", 500);
    const QString b = env.customer("Bina", 300);
    const QString item = env.item("Paracetamol");
    const QString batch = env.batch(item, "B1", 3);

    SalesReturnDraft draft;
    draft.returnNumber = "CR-000001";
    draft.customer = QJsonObject { { "id", a } };
    draft.lines = { SalesReturnLine::make(item, "Paracetamol", batch, "B1", 2, 50, 0) };
    const QString saved = awaitOrFail(SalesReturnSaver::save(draft, env.companyId()), "save");
    QCOMPARE(env.number("parties", a, "balance"), 400.0);
    QCOMPARE(env.number("batches", batch, "batch_stock"), 5.0);

    // The loaded draft knows which note it belongs to, so saving it updates that note and returns
    // the same id.
    SalesReturnDraft edit = awaitOrFail(loadSalesReturnDraft(saved), "load");
    QCOMPARE(edit.customer->value("id").toString(), a);
    QCOMPARE(edit.lines.size(), 1);
    QCOMPARE(edit.lines[0].batchNo, QStringLiteral("B1"));
    edit.customer = QJsonObject { { "id", b } };
    edit.lines[0] = SalesReturnLine::make(item, "Paracetamol", batch, "B1", 1, 30, 0);
    QCOMPARE(awaitOrFail(SalesReturnSaver::save(edit, env.companyId()), "update"), saved);

    // The old note gives Anil his 100 back and takes its 2 units out, leaving 500 and a stock of
    // 3. The new one charges 1 x 30 to Bina's 300 and adds one unit, giving 270 and 4.
    QCOMPARE(env.number("parties", a, "balance"), 500.0);
    QCOMPARE(env.number("parties", b, "balance"), 270.0);
    QCOMPARE(env.number("batches", batch, "batch_stock"), 4.0);
    QCOMPARE(env.number("items", item, "current_stock"), 4.0);
    // The edited line replaces the stored one; if the old line were kept, there would be two.
    QCOMPARE(
        env.rows(backend::backend().from("sales_return_items").select().eq("return_id", saved)).size(), 1);
    QCOMPARE(SalesReturnSaver::successMessage(true), QStringLiteral("Credit Note updated successfully!"));
}

void TestSalesListLogic::creditNoteSaveThatFailsWritesNothing()
{
    SalesTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    const QString item = env.item("Paracetamol");
    const QString batch = env.batch(item, "B1", 3);
    SalesReturnDraft draft;
    draft.returnNumber = "CR-1";
    draft.customer = QJsonObject { { "id", customer } };
    // The first line is valid and the second names an item that has no row, so the save fails with
    // part of its work possibly done.
    draft.lines = { SalesReturnLine::make(item, "Paracetamol", batch, "B1", 2, 50, 0),
        SalesReturnLine::make("no-such-item", "Ghost", std::nullopt, "-", 1, 10, 0) };
    const auto failure = failureOf(SalesReturnSaver::save(draft, env.companyId()));
    QVERIFY(failure);
    QCOMPARE(failure->code(), QStringLiteral("23503"));
    // Neither the note nor the effect of the valid line may remain: the batch stays at 3 instead
    // of 5, and the balance at 500 instead of 400.
    QVERIFY(env.rows(backend::backend().from("sales_returns").select()).isEmpty());
    QCOMPARE(env.number("batches", batch, "batch_stock"), 3.0);
    QCOMPARE(env.number("parties", customer, "balance"), 500.0);
}

void TestSalesListLogic::creditNoteUnchangedEditKeepsTheStockItFound()
{
    SalesTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    const QString item = env.item("Paracetamol");
    const QString batch = env.batch(item, "B1", 3);
    SalesReturnDraft draft;
    draft.returnNumber = "CR-1";
    draft.customer = QJsonObject { { "id", customer } };
    draft.lines = { SalesReturnLine::make(item, "Paracetamol", batch, "B1", 2, 50, 0) };
    // At this point the batch holds 3 + 2 = 5 and the balance is 500 - 100 = 400.
    const QString saved = awaitOrFail(SalesReturnSaver::save(draft, env.companyId()), "save");
    // Sold elsewhere meanwhile: the batch now holds less than the note returned.
    QVERIFY(!failureOf(
        backend::backend().from("batches").update({ { "batch_stock", 1.0 } }).eq("id", batch).execute()));

    // An unchanged edit takes the 2 out (the batch goes below zero for a
    // moment) and puts them back: no unit is made up on the way.
    draft.returnId = saved;
    awaitOrFail(SalesReturnSaver::save(draft, env.companyId()), "update");
    // The batch goes 1 - 2 = -1 and then -1 + 2 = 1. Stopping at zero on the way would end at 2,
    // one unit too many.
    QCOMPARE(env.number("batches", batch, "batch_stock"), 1.0);
    // The item agrees with its batch, although the direct update above named only the batch.
    QCOMPARE(env.number("items", item, "current_stock"), 1.0);
    QCOMPARE(env.number("parties", customer, "balance"), 400.0); // an unchanged edit keeps the balance
}

void TestSalesListLogic::creditNoteDeleteReversesIt_data()
{
    QTest::addColumn<double>("batchBefore");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("batchAfter");
    QTest::addColumn<double>("balanceAfter");
    // The save adds 2 to the batch and lowers the balance by 2 x price.
    QTest::newRow("plain") << 3.0 << 50.0 << 3.0 << 500.0;
    // With a price of 0 the units still come back and go out again, but there is no amount to move
    // on the balance.
    QTest::newRow("zero total keeps the balance") << 3.0 << 0.0 << 3.0 << 500.0;
}

void TestSalesListLogic::creditNoteDeleteReversesIt()
{
    QFETCH(double, batchBefore);
    QFETCH(double, price);
    QFETCH(double, batchAfter);
    QFETCH(double, balanceAfter);
    SalesTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    const QString item = env.item("Paracetamol");
    // The item's stock is set from this single batch, which is why one expected figure serves for
    // both after the delete.
    const QString batch = env.batch(item, "B1", batchBefore);
    SalesReturnDraft draft;
    draft.returnNumber = "CR-1";
    draft.customer = QJsonObject { { "id", customer } };
    draft.lines = { SalesReturnLine::make(item, "Paracetamol", batch, "B1", 2, price, 0) };
    const QString saved = awaitOrFail(SalesReturnSaver::save(draft, env.companyId()), "save");

    // Kept for both deletes, so the second one works from a note that no longer exists.
    const backend::Record note = env.row("sales_returns", saved);
    QVERIFY(!failureOf(SalesReturnDeleter::deleteReturn(note)));
    // In the plain row the save leaves 5 units and a balance of 400; the delete takes the 2 units
    // out and adds the 100 back, returning to 3 and 500.
    QCOMPARE(env.number("batches", batch, "batch_stock"), batchAfter);
    QCOMPARE(env.number("items", item, "current_stock"), batchAfter);
    QCOMPARE(env.number("parties", customer, "balance"), balanceAfter);

    const auto again = failureOf(SalesReturnDeleter::deleteReturn(note));
    QVERIFY(again);
    QCOMPARE(again->message(), kSalesReturnDeleteRefused);
    // Reversing a second time would raise the plain row's balance to 600.
    QCOMPARE(env.number("parties", customer, "balance"), balanceAfter);
}

void TestSalesListLogic::creditNoteFilters_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("month");
    QTest::addColumn<QStringList>("shown");
    // A month of 0 means no month is chosen. CR-4 has no date, so it appears here but can't match
    // a month.
    QTest::newRow("all") << "" << 0 << QStringList({ "CR-1", "CR-2", "CR-3", "CR-4" });
    // The month is compared without its year, so March 2025 and March 2023 both match. CR-1 lies
    // late on 31 March and CR-2 at the first moment of April, which fixes the edge between them.
    QTest::newRow("Mar of every year") << "" << 3 << QStringList({ "CR-1", "CR-3" });
    // Case is ignored on both sides, so "anil" finds the customers stored as "Anil" and "ANIL".
    QTest::newRow("search by customer") << "anil" << 0 << QStringList({ "CR-1", "CR-2" });
    QTest::newRow("search and month") << "anil" << 3 << QStringList({ "CR-1" });
    QTest::newRow("number") << "cr-4" << 0 << QStringList({ "CR-4" });
}

void TestSalesListLogic::creditNoteFilters()
{
    QFETCH(QString, search);
    QFETCH(int, month);
    QFETCH(QStringList, shown);
    // CR-3 has no customer and CR-4 has neither customer nor date, so the filter must cope with
    // absent values and not only with ones that differ.
    const backend::Records notes {
        { { "return_number", "CR-1" }, { "return_date", "2025-03-31T23:00:00.000" }, { "total_amount", 10.0 },
            { "parties", QJsonObject { { "party_name", "Anil" } } } },
        { { "return_number", "CR-2" }, { "return_date", "2025-04-01T00:00:00.000" }, { "total_amount", 20.0 },
            { "parties", QJsonObject { { "party_name", "ANIL" } } } },
        { { "return_number", "CR-3" }, { "return_date", "2023-03-01T00:00:00.000" },
            { "total_amount", 30.0 } },
        { { "return_number", "CR-4" }, { "total_amount", 40.0 } },
    };
    // The data table can't hold an empty choice in an int column, so 0 is turned into one here.
    const std::optional<int> chosen = month ? std::optional<int>(month) : std::nullopt;
    const backend::Records filtered = filterSalesReturns(notes, search, chosen);
    QCOMPARE(numbersOf(filtered, "return_number"), shown);
    // The total follows the filtered rows: CR-1 and CR-3 give 10 + 30 = 40, not the 100 of all
    // four.
    if (search.isEmpty() && month == 3)
        QCOMPARE(salesReturnsTotal(filtered), 40.0);
}

void TestSalesListLogic::creditNoteReprintArguments()
{
    const backend::Record note { { "return_number", "CR-123456" },
        { "return_date", "2025-03-07T00:00:00.000" }, { "total_amount", 100.0 },
        { "tax_amount", QJsonValue() }, { "party_id", "p1" },
        { "parties", QJsonObject { { "party_name", "Anil" } } } };
    // A credit note line keeps its amount in total_amount, where a sale line uses total_price. The
    // null batch is printed as a dash.
    const backend::Records lines { { { "quantity", 2.0 }, { "sale_price", 50.0 }, { "total_amount", 100.0 },
        { "items", QJsonObject { { "name", "Paracetamol" } } }, { "batches", QJsonValue() } } };
    const InvoicePdfArgs args = salesReturnReprintArgs(note, lines);
    QCOMPARE(args.partyName, QStringLiteral("Anil"));
    QCOMPARE(args.rows.first(), QStringList({ "Paracetamol", "-", "2", "₹50.00", "₹100.00" }));
    QCOMPARE(args.headers.size(), 5);
    QCOMPARE(args.dateText, QStringLiteral("07/03/2025"));
    QCOMPARE(args.subtotalText, QStringLiteral("₹100.00"));
    // The stored tax is null and must still print as an amount.
    QCOMPARE(args.taxText, QStringLiteral("₹0.00"));
    QCOMPARE(args.titleText, QStringLiteral("CREDIT NOTE #CR-123456"));
    QCOMPARE(args.documentTitleOverride.value_or(QString()), QStringLiteral("CREDIT NOTE"));

    // The same document is made here from an unsaved draft, so the figures are worked out from its
    // lines instead of being read from a stored note.
    SalesReturnDraft draft;
    draft.returnNumber = " CR-9 ";
    draft.returnDate = QDateTime(QDate(2025, 1, 5), QTime(9, 0));
    draft.lines = { SalesReturnLine::make("i", "Paracetamol", std::nullopt, "-", 2, 50, 5) };
    const InvoicePdfArgs editor = salesReturnEditorPdfArgs(draft);
    // No customer has been picked yet, so a general word stands in for the name.
    QCOMPARE(editor.partyName, QStringLiteral("Customer"));
    // The editor's row differs from the reprint's: it has a tax column, and its quantity and rate
    // are written with one decimal, "2.0" and "5.0%".
    QCOMPARE(editor.rows.first(), QStringList({ "Paracetamol", "-", "2.0", "₹50.00", "5.0%", "₹100.00" }));
    QCOMPARE(editor.dateText, QStringLiteral("05/01/2025"));
    QCOMPARE(editor.titleText, QStringLiteral("CREDIT NOTE #CR-9"));
    // 2 x 50 plus 5% tax is 105; the row above shows the line's 100 before tax.
    QCOMPARE(editor.totalDueText, QStringLiteral("₹105.00"));
    QVERIFY(!editor.previousPartyBalance);
}

// Starts a core application without a GUI, as no test here opens a window. The .moc include after
// it is needed because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestSalesListLogic)
#include "test_sales_list_logic.moc"
