/*
 * Checks the sales list from stored invoices to printed document: period bounds, paged reads,
 * totals, search, money text, deletion and the detail view. Tests that need stored data build
 * their own SalesTestEnv, write invoices through it, and read them back with the list, delete or
 * detail functions. For the list, periodFilter turns a period name and search text into a filter,
 * and that one filter feeds both fetchListPage and fetchListSummary, so rows and aggregates can be
 * compared. The remaining tests pass literal values straight to the formatting, period and
 * document functions.
 */
#include "sales_test_env.h"

#include "core/number_format.h"
#include "core/period_presets.h"
#include "features/sales/common/sale_deleter.h"
#include "features/sales/invoice/sale_detail_lines.h"
#include "features/sales/list/sales_list_logic.h"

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

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test itself: it fills the table of rows for the slot of the same name, which then runs
// once per row. A new test has to be declared among these slots or it will not run.
class TestSalesListLogic : public QObject
{
    Q_OBJECT
private slots:
    void thisMonthCoversItsLastMillisecond();
    void periodBounds_data();
    void periodBounds();
    void formatMoney_data();
    void formatMoney();
    void totalAddsShownRows();
    void pagesFollowOnAndTheSummaryCoversThemAll();
    void keptMonthsAndDaysSumAsTheRows();
    void searchMatchesNumberOrCustomer_data();
    void searchMatchesNumberOrCustomer();
    void deleteGivesStockAndBalanceBack_data();
    void deleteGivesStockAndBalanceBack();
    void deletingTwiceIsRefusedAndChangesNothing();
    void deleteReversesTheStoredTotalNotAStaleCopy();
    void detailLinesComeInOneReadWithTheirNames();
    void detailDocumentArguments();
};

// Places invoices on both sides of both month edges: INV-1 and INV-2 lie just inside, INV-3 is the
// first instant of the next month and INV-4 the last millisecond of the previous one. A bound that
// is off by a day or uses the wrong comparison changes the list of numbers.
void TestSalesListLogic::thisMonthCoversItsLastMillisecond()
{
    SalesTestEnv env;
    // The date is read once and also handed to periodFilter, so the invoices and the filter agree
    // on the month even if midnight passes during the test.
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    // Going one month on and one day back gives the last day whatever the month's length: from
    // 2024-02-01 to 2024-03-01 to 2024-02-29.
    const QDate last = first.addMonths(1).addDays(-1);
    env.sale("INV-1", first.toString(Qt::ISODate) + "T00:00:00.000", 10);
    env.sale("INV-2", last.toString(Qt::ISODate) + "T23:59:59.000", 20);
    env.sale("INV-3", first.addMonths(1).toString(Qt::ISODate) + "T00:00:00.000", 30);
    env.sale("INV-4", first.addDays(-1).toString(Qt::ISODate) + "T23:59:59.999", 40);

    const documents::ListFilter thisMonth
        = awaitOrFail(documents::periodFilter(env.companyId(), "This Month", today, {}), "filter");
    const backend::Records month = awaitOrFail(
        documents::fetchListPage(salesListSource(), thisMonth, std::nullopt, documents::kListFirstPage),
        "read");
    // Rows come newest first, which is why INV-2 stands before INV-1 although it was stored later.
    QCOMPARE(numbersOf(month, "bill_number"), QStringList({ "INV-2", "INV-1" }));

    const documents::ListFilter allTime
        = awaitOrFail(documents::periodFilter(env.companyId(), "All Time", today, {}), "filter");
    const backend::Records all = awaitOrFail(
        documents::fetchListPage(salesListSource(), allTime, std::nullopt, documents::kListFirstPage),
        "read");
    QCOMPARE(numbersOf(all, "bill_number"), QStringList({ "INV-3", "INV-2", "INV-1", "INV-4" }));
    const documents::ListSummary summary
        = awaitOrFail(documents::fetchListSummary(salesListSource(), allTime), "summary");
    // 10 + 20 + 30 + 40 rupees. All four invoices fit on the first page, so the sum of the rows
    // read must also equal the summary.
    QCOMPARE(summary.total, Money::fromRupees(100));
    QCOMPARE(summary.count, qint64(4));
    QCOMPARE(salesTotal(all), summary.total);
}

void TestSalesListLogic::pagesFollowOnAndTheSummaryCoversThemAll()
{
    // A seeded mix of dates (some equal), amounts in paise and one undated
    // invoice: the pages, read one after another, are the whole ordered list
    // without gaps or repeats, and the aggregates equal the rows' own sums.
    SalesTestEnv env;
    // The fixed seed gives the same invoices on every run, so a failure can be repeated.
    QRandomGenerator random(31);
    qint64 paise = 0;
    for (int i = 0; i < 37; ++i) {
        // Offsets run from 0 to 19, so 37 invoices share 20 possible days and some must have the
        // same date and time. Those ties are where a page boundary could drop or repeat a row.
        const QDate day = QDate(2024, 1, 1).addDays(int(random.bounded(20)));
        const qint64 amount = random.bounded(1, 500000);
        paise += amount;
        // The amount is stored in rupees while the expected sum is kept in whole paise, so no
        // floating point error builds up in the expected value.
        env.sale(QStringLiteral("INV-%1").arg(i), day.toString(Qt::ISODate) + "T10:00:00.000",
            double(amount) / 100.0);
    }
    env.insert("sale_bills",
        { { "company_id", env.companyId() }, { "bill_number", "INV-undated" }, { "bill_date", QJsonValue() },
            { "total_amount", 1.0 } });
    // The undated invoice's 1.0 rupee, in paise.
    paise += 100;
    const documents::ListFilter filter
        = awaitOrFail(documents::periodFilter(env.companyId(), "All Time", QDate(2025, 1, 1), {}), "filter");
    backend::Records paged;
    // Each pass asks for the rows after the last one already held; the first pass starts with
    // nothing held. A page shorter than 8 ends the loop: 38 rows arrive as 8, 8, 8, 8 and 6. If
    // the position did not move forward, full pages would keep coming and the loop would not end.
    for (;;) {
        const paging::LastRow last = paging::lastRowOf(paged);
        const backend::Records page
            = awaitOrFail(documents::fetchListPage(salesListSource(), filter, last, 8), "page");
        paged += page;
        if (page.size() < 8)
            break;
    }
    // The size is checked here and again after duplicates are removed. A repeated row could make
    // up for a missing one in the first check, but not in the second.
    QCOMPARE(paged.size(), 38);
    QStringList numbers = numbersOf(paged, "bill_number");
    QCOMPARE(numbers.last(), QStringLiteral("INV-undated"));
    numbers.removeDuplicates();
    QCOMPARE(numbers.size(), 38);
    // Compares neighbours up to index 36 and leaves out index 37, the undated invoice already
    // shown to be last. The dates share one ISO layout, so comparing them as text compares them in
    // time; equal dates are allowed.
    for (int i = 1; i + 1 < paged.size(); ++i)
        QVERIFY(paged[i - 1].value("bill_date").toString() >= paged[i].value("bill_date").toString());

    const documents::ListSummary summary
        = awaitOrFail(documents::fetchListSummary(salesListSource(), filter), "summary");
    QCOMPARE(summary.count, qint64(38));
    // The summary is held against two independent sums: the paise counted while writing and the
    // total of the rows read back.
    QCOMPARE(summary.total, Money::fromPaise(paise));
    QCOMPARE(summary.total, salesTotal(paged));
}

// The summary reads whole months from the kept month totals and the days
// beside them from the invoices: for any period, a seeded history over
// month ends (and an undated invoice, another company's, a deleted and an
// edited one) gives what the invoices' own sums give.
void TestSalesListLogic::keptMonthsAndDaysSumAsTheRows()
{
    SalesTestEnv env;
    QRandomGenerator random(73);
    QStringList ids;
    for (int i = 0; i < 120; ++i) {
        // Offsets 0 to 129 spread the invoices from 2024-11-20 to 2025-03-29, so the history has
        // whole months in the middle and partial ones at its ends.
        const QDate day = QDate(2024, 11, 20).addDays(int(random.bounded(130)));
        // Every third invoice falls on the last millisecond of its day and the others on the
        // first, so a day or month cut at the wrong instant moves an amount to the wrong side.
        ids << env.sale(QStringLiteral("INV-%1").arg(i),
            day.toString(Qt::ISODate) + (i % 3 ? "T00:00:00.000" : "T23:59:59.999"),
            double(random.bounded(1, 500000)) / 100.0);
    }
    env.insert("sale_bills",
        { { "company_id", env.companyId() }, { "bill_number", "INV-undated" }, { "bill_date", QJsonValue() },
            { "total_amount", 7.25 } });
    const QString other = env.insert("companies", { { "name", "Other Shop" } });
    // The same number as one of the first company's invoices, dated inside several of the periods
    // below. A month total that mixed companies would come out 99 rupees too high.
    env.insert("sale_bills",
        { { "company_id", other }, { "bill_number", "INV-1" }, { "bill_date", "2025-01-10T10:00:00.000" },
            { "total_amount", 99.0 } });
    // The delete and the edit come after the inserts because the kept totals must follow later
    // changes too. The edit moves an invoice to the first instant of February with a new amount,
    // so the old amount has to leave its former month and 12.34 has to be counted in February.
    awaitOrFail(env.client()->from("sale_bills").remove().eq("id", ids.at(4)).execute(), "delete");
    env.update(
        "sale_bills", ids.at(9), { { "bill_date", "2025-02-01T00:00:00.000" }, { "total_amount", 12.34 } });

    documents::ListSource rowsOnly = salesListSource();
    // If the normal source had no month totals, both sides of the comparison would read the same
    // way and the test would prove nothing. Clearing them on this local object leaves a source
    // that sums the invoices alone.
    QVERIFY(!rowsOnly.monthTotals.isEmpty());
    rowsOnly.monthTotals.clear();
    // Builds the filter by hand because the periods below are free date ranges, not named ones. A
    // missing date leaves that end unset, which means no limit on that side.
    const auto filterOf = [&](std::optional<QDate> first, std::optional<QDate> last) {
        documents::ListFilter filter { env.companyId(), std::nullopt, std::nullopt, std::nullopt, {}, {} };
        if (first)
            filter.start = rangeStartIso(*first);
        if (last)
            filter.end = rangeEndIso(*last);
        return filter;
    };
    const std::optional<QDate> open;
    const QList<QPair<std::optional<QDate>, std::optional<QDate>>> periods {
        { open, open }, // all time, the undated one too
        { QDate(2024, 12, 1), QDate(2025, 1, 31) }, // whole months
        { QDate(2024, 12, 15), QDate(2025, 2, 10) }, // days on both sides
        { QDate(2025, 1, 5), QDate(2025, 1, 25) }, // inside one month
        { QDate(2025, 1, 31), QDate(2025, 2, 1) }, // two days over a month end
        { QDate(2024, 12, 20), open }, // from a day on
        { open, QDate(2025, 2, 14) }, // up to a day
        { QDate(2025, 2, 1), open },
        { open, QDate(2025, 1, 31) },
    };
    for (const auto &[first, last] : periods) {
        const documents::ListFilter filter = filterOf(first, last);
        const QString name
            = QStringLiteral("%1..%2").arg(filter.start.value_or("open"), filter.end.value_or("open"));
        const documents::ListSummary kept
            = awaitOrFail(documents::fetchListSummary(salesListSource(), filter), "kept");
        const documents::ListSummary rows
            = awaitOrFail(documents::fetchListSummary(rowsOnly, filter), "rows");
        // Count and total are checked together so that the message can show the period with both
        // results; a bare comparison would not tell which of the nine ranges failed.
        QVERIFY2(kept.count == rows.count && kept.total == rows.total,
            qPrintable(QStringLiteral("%1: %2 %3 against %4 %5")
                           .arg(name)
                           .arg(kept.count)
                           .arg(kept.total.toStored())
                           .arg(rows.count)
                           .arg(rows.total.toStored())));
        // Guards against an empty period, where 0 against 0 would pass. Even the two days over the
        // month end hold an invoice, since the edit above put one on 2025-02-01.
        QVERIFY(rows.count > 0);
    }
}

void TestSalesListLogic::periodBounds_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // From January the previous month lies in the previous year, so the year has to step back
    // along with the month.
    QTest::newRow("last month in January") << "Last Month" << QDate(2025, 1, 20) << "2024-12-01T00:00:00.000"
                                           << "2024-12-31T23:59:59.999";
    // November is in the middle of its quarter, so the start has to go back to October and the end
    // forward to December.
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
    // An unset bound is compared as QString(), which is what the all time row expects for both
    // ends.
    QCOMPARE(bounds.start.value_or(QString()), start);
    QCOMPARE(bounds.end.value_or(QString()), end);
}

void TestSalesListLogic::formatMoney_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("seven whole digits") << QJsonValue(1234567.5) << "1,234,567.50";
    QTest::newRow("negative") << QJsonValue(-1234.0) << "-1,234.00";
    // Rounding to two places carries into the whole part, and the result then needs a separator
    // that 999 did not.
    QTest::newRow("small") << QJsonValue(999.999) << "1,000.00";
    QTest::newRow("text") << QJsonValue("2500.5") << "2,500.50";
    QTest::newRow("not a number") << QJsonValue("abc") << "0.00";
    QTest::newRow("missing") << QJsonValue() << "0.00";
    // The double nearest to 1.005 lies slightly below it, so rounding the binary value would give
    // 1.00. The expected 1.01 needs rounding by the decimal digits, half upwards.
    QTest::newRow("half a paisa") << QJsonValue(1.005) << "1.01";
    QTest::newRow("paise of a large amount") << QJsonValue(12345678901.23) << "12,345,678,901.23";
    // The whole part is zero and cannot carry the minus sign, so the sign must be kept apart from
    // it.
    QTest::newRow("negative under a rupee") << QJsonValue(-0.05) << "-0.05";
}

void TestSalesListLogic::formatMoney()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, text);
    QCOMPARE(formatSalesMoney(value), text);
}

// The list's total is the sum of its rows as they are shown.
void TestSalesListLogic::totalAddsShownRows()
{
    // The values are chosen so that the order of rounding shows: adding first gives 2.31, while
    // rounding each row first gives 2.32.
    const backend::Records rows { { { "total_amount", 1.005 } }, { { "total_amount", 1.005 } },
        { { "total_amount", 0.1 } }, { { "total_amount", 0.2 } } };
    QCOMPARE(salesTotal(rows), Money::fromPaise(232)); // 1.01 + 1.01 + 0.10 + 0.20
    QCOMPARE(fmt::rupees2(salesTotal(rows)), QStringLiteral("₹2.32"));
}

void TestSalesListLogic::searchMatchesNumberOrCustomer_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("shown");
    // The expected lists are in list order, newest first, which is the reverse of the order in
    // which the test stores the invoices.
    QTest::newRow("empty keeps all") << "" << QStringList({ "INV-101", "INV-202", "SP-33" });
    QTest::newRow("lower case number") << "inv-1" << QStringList({ "INV-101" });
    QTest::newRow("digits anywhere") << "0" << QStringList({ "INV-101", "INV-202" });
    QTest::newRow("customer name") << "RAVI" << QStringList({ "INV-202" });
    // Cash Sale is the name shown for an invoice without a customer, so searching for it finds
    // nothing unless the number itself contains the text.
    QTest::newRow("cash sale only by number") << "cash" << QStringList();
    QTest::newRow("leading blank") << " kumar" << QStringList({ "INV-202" });
}

void TestSalesListLogic::searchMatchesNumberOrCustomer()
{
    QFETCH(QString, search);
    QFETCH(QStringList, shown);
    SalesTestEnv env;
    env.sale("SP-33", "2025-03-01T10:00:00.000", 30, env.customer("Meena", 0));
    env.sale("INV-202", "2025-03-02T10:00:00.000", 20, env.customer("Ravi Kumar", 0));
    env.sale("INV-101", "2025-03-03T10:00:00.000", 10);
    const documents::ListFilter filter = awaitOrFail(
        documents::periodFilter(env.companyId(), "All Time", QDate(2025, 6, 1), search), "filter");
    const backend::Records rows = awaitOrFail(
        documents::fetchListPage(salesListSource(), filter, std::nullopt, documents::kListFirstPage), "read");
    QCOMPARE(numbersOf(rows, "bill_number"), shown);
    // The summary must apply the same search as the page, or the count would disagree with the
    // rows on screen.
    QCOMPARE(awaitOrFail(documents::fetchListSummary(salesListSource(), filter), "summary").count,
        qint64(shown.size()));
    // Only the empty search is sure to return all three rows in a known order; with other searches
    // these indexes could name another invoice or none.
    if (search.isEmpty()) {
        QCOMPARE(saleCustomerName(rows[0]), QStringLiteral("Cash Sale"));
        QCOMPARE(saleCustomerName(rows[1]), QStringLiteral("Ravi Kumar"));
    }
}

void TestSalesListLogic::deleteGivesStockAndBalanceBack_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<bool>("withCustomer");
    QTest::addColumn<double>("balanceAfter");
    // The customer starts at 500 and the deletion takes the total off: 500 - 250 = 250, and 500 -
    // (-40) = 540. Without a customer on the invoice the balance stays at 500.
    QTest::newRow("with customer") << 250.0 << true << 250.0;
    QTest::newRow("negative total reversed by sign") << -40.0 << true << 540.0;
    QTest::newRow("zero total") << 0.0 << true << 500.0;
    QTest::newRow("no customer") << 250.0 << false << 500.0;
}

void TestSalesListLogic::deleteGivesStockAndBalanceBack()
{
    QFETCH(double, total);
    QFETCH(bool, withCustomer);
    QFETCH(double, balanceAfter);
    SalesTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    // The item's stock of 14 is the sum of its two batches, 10 and 4, so item and batch figures
    // start in agreement.
    const QString item = env.item("Paracetamol", 14);
    const QString batch = env.batch(item, "B1", 10);
    const QString untouched = env.batch(item, "B2", 4);
    const QString sale
        = env.sale("INV-7", "2025-03-01T10:00:00.000", total, withCustomer ? customer : QString());
    // Five sold and one free: both go back into stock, so the batch goes from 10 to 16 and the
    // item from 14 to 20.
    env.saleLine(sale, item, batch, 5, 1, 50);
    env.saleLine(sale, item, untouched, 0, 0, 50); // nothing to give back

    const auto error = failureOf(SaleDeleter::deleteSale(env.saleRow(sale)));
    QVERIFY2(!error, error ? error->what() : "");
    QCOMPARE(env.number("batches", batch, "batch_stock"), 16.0);
    QCOMPARE(env.number("batches", untouched, "batch_stock"), 4.0);
    QCOMPARE(env.number("items", item, "current_stock"), 20.0);
    QCOMPARE(env.number("parties", customer, "balance"), balanceAfter);
    // The invoice's lines must go together with the invoice, so both tables are searched for its
    // id.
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
    const backend::Record row = env.saleRow(sale);
    QVERIFY(!failureOf(SaleDeleter::deleteSale(row)));

    // Uses the row read before the first deletion, as a screen that has not refreshed would. The
    // figures below must be those left by the first deletion; a second reversal would give a stock
    // of 22 and a balance of 0.
    const auto error = failureOf(SaleDeleter::deleteSale(row));
    QVERIFY(error);
    QCOMPARE(error->message(), kSaleDeleteRefused);
    QCOMPARE(env.number("batches", batch, "batch_stock"), 16.0);
    QCOMPARE(env.number("parties", customer, "balance"), 250.0);
}

void TestSalesListLogic::deleteReversesTheStoredTotalNotAStaleCopy()
{
    SalesTestEnv env;
    const QString customer = env.customer("Ravi", 500);
    const QString sale = env.sale("INV-7", "2025-03-01T10:00:00.000", 100, customer);
    const backend::Record opened = env.saleRow(sale);
    // Edited after the screen read it: the balance then carried 150.
    QVERIFY(!failureOf(backend::backend()
                           .from("sale_bills")
                           .update({ { "total_amount", 150.0 } })
                           .eq("id", sale)
                           .execute()));
    // The record passed in still says 100 while the stored invoice says 150. The balance must fall
    // from 500 to 350; trusting the passed copy would leave 400.
    QVERIFY(!failureOf(SaleDeleter::deleteSale(opened)));
    QCOMPARE(env.number("parties", customer, "balance"), 350.0);
}

void TestSalesListLogic::detailLinesComeInOneReadWithTheirNames()
{
    SalesTestEnv env;
    const QString item = env.item("Paracetamol");
    const QString batch = env.batch(item, "B1", 10);
    const QString sale = env.sale("INV-7", "2025-03-01T10:00:00.000", 250);
    env.saleLine(sale, item, batch, 2, 1, 50);
    // Written directly so that it names no batch. The detail line must still appear, with a dash
    // for the batch number, no expiry and a zero MRP.
    env.insert("sale_bill_items",
        { { "sale_bill_id", sale }, { "item_id", item }, { "quantity", 1.0 }, { "total_price", 9.0 } });

    const SaleDetailLines lines = awaitOrFail(fetchSaleDetailLines(sale), "read lines");
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].itemName, QStringLiteral("Paracetamol"));
    // HSN, expiry and MRP are not set in this test; they rest on what env.item and env.batch
    // store, so changing those helpers affects these checks.
    QCOMPARE(lines[0].hsn, QStringLiteral("3004"));
    QCOMPARE(lines[0].batchNo, QStringLiteral("B1"));
    QCOMPARE(lines[0].expiry, std::optional<QString>("08/27"));
    QCOMPARE(lines[0].mrp, Decimal::fromInt(60));
    QCOMPARE(lines[0].line.freeQuantity, Decimal::fromInt(1));
    QCOMPARE(lines[1].batchNo, QStringLiteral("-"));
    QVERIFY(!lines[1].expiry);
    QCOMPARE(lines[1].mrp, Decimal());
    QCOMPARE(lines[1].line.totalPrice, Money::fromRupees(9));
}

void TestSalesListLogic::detailDocumentArguments()
{
    // The null parties value stands for an invoice without a customer. The printed document calls
    // this Walk-in Customer, while the list says Cash Sale.
    const backend::Record sale { { "bill_number", "INV-9" }, { "bill_date", "2025-03-07T10:00:00.000" },
        { "total_amount", 110.0 }, { "discount_amount", 5.0 }, { "tax_amount", 12.5 },
        { "parties", QJsonValue() } };
    const SaleDetailLines lines { SaleDetailLine::fromRecord({ { "quantity", 2.0 }, { "free_quantity", 1.0 },
        { "sale_price", 50.0 }, { "tax_rate", 12.0 }, { "total_price", 100.0 } }) };
    const pdf::InvoicePdfRequest args = saleDetailPdf(SaleDetailBill::fromRecord(sale), lines, std::nullopt);
    QCOMPARE(args.partyName, QStringLiteral("Walk-in Customer"));
    QCOMPARE(args.headers,
        QStringList(
            { "Item", "HSN/SAC", "Batch", "Expiry", "MRP", "Paid Qty", "Free", "Price", "Tax %", "Total" }));
    // One cell for each header, in the same order. The line names no item or batch, so its first
    // four cells are dashes, and whole quantities and rates print without decimals.
    QCOMPARE(pdf::printedRows(args.rows).first(),
        QStringList({ "-", "-", "-", "-", "₹0.00", "2", "1", "₹50.00", "12%", "₹100.00" }));
    QCOMPARE(args.dateText, QStringLiteral("07/03/2025"));
    QCOMPARE(args.partyId, QString());
    QCOMPARE(args.subtotal, Money::fromRupees(100));
    // The amount due is the invoice's stored total. Working it out from the other figures would
    // give 100 - 5 + 12.5 = 107.50 instead of 110.
    QCOMPARE(args.totalDue, Money::fromRupees(110));
    QCOMPARE(args.amountToPay, std::optional<Money>(Money::fromRupees(110)));
    QCOMPARE(args.titleText, QStringLiteral("INVOICE #INV-9"));
    QCOMPARE(args.discount, Money::fromRupees(5));
    QCOMPARE(args.tax, Money::fromPaise(1250));
    QVERIFY(!args.documentTitleOverride);
    QVERIFY(!args.previousPartyBalance);
    // Text that cannot be read as a date is shown as it stands up to the capital T that separates
    // date from time.
    QCOMPARE(saleDetailDateText("not a dateTno"), QStringLiteral("not a date"));
}

// Runs the tests without a GUI application. The moc file is included below because the Q_OBJECT
// class is defined in this source file and its generated code needs to see the class.
QTEST_GUILESS_MAIN(TestSalesListLogic)
#include "test_sales_list_logic.moc"
