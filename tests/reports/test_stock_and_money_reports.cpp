// The stock, cash, expense and profit reports, on rows the tests insert.
#include "reports_fixture.h"

#include "features/reports/cash_reports.h"
#include "features/reports/profit_reports.h"
#include "features/reports/report_library.h"
#include "features/reports/report_rows_model.h"
#include "features/reports/statement_figures.h"
#include "features/reports/stock_reports.h"
#include "shared/desktop/app_theme.h"

#include <QBrush>
#include <QTest>

#include <algorithm>

using namespace sorvik;
using namespace sorvik::reports;
using sorvik::test::await;
using sorvik::test::ReportsFixture;
using sorvik::test::shownReport;

namespace {

// Inserts rows through a ReportsFixture, runs the stock, cash, expense and profit reports on them
// and compares the outcome with amounts worked out by hand. A report comes from findReport by its
// name or straight from its own factory function. It is then run either through shownReport, which
// gives the row texts and total a user reads, or through runReport and await, which give typed
// cells that can be added up. Tests that need rows build a fixture of their own, so none depends
// on rows another test inserted, but inside a test the order of inserts and runs matters. Several
// tests hold two reports, or a report and a statement, to the same figure.
const QDate kMoneyMarch1(2026, 3, 1);
const QDate kMoneyMarch31(2026, 3, 31);
using Rows = QList<QStringList>;

} // namespace

// Qt Test runs the private slots, and pairs a slot whose name ends in _data with the slot of the
// same name without that ending. Rename both together: a test left without its table has nothing
// for QFETCH to read.
class TestStockAndMoneyReports : public QObject
{
    Q_OBJECT
private slots:
    void wholeStocks_data();
    void wholeStocks();
    void stockValuesFromTheKeptColumn();
    void oneStockValueEverywhere();
    void lowStockListsFiveAndBelow();
    void categoriesSumExactStocks();
    void batchesAndClothingVariations();

    void dayBookCountsMoneyThatMoved();
    void dayBookListsNotesMovingNoMoney_data();
    void dayBookListsNotesMovingNoMoney();
    void cashflowAlwaysShowsItsThreeRows();
    void bankStatementRunsOldestToNewestShownNewestFirst();
    void bankStatementCarriesBalancesForward();
    void bankBalanceCarriesAcrossWindows();
    void expensesListedAndByCategory();

    void billProfitFromTheBatchesSold();
    void plGrossProfitIsBillWiseProfit();
    void itemProfitCountsEverySale();
    void namesOpenTheirReports();
};

// The table covers the points where rounding and cutting part ways. Both work on the size of the
// number and not towards minus infinity, which only the negative row can show: -2.5 rounds to -3
// and cuts to -2.
void TestStockAndMoneyReports::wholeStocks_data()
{
    QTest::addColumn<QString>("stock");
    QTest::addColumn<QString>("rounded");
    QTest::addColumn<QString>("cut");
    QTest::newRow("whole") << "12"
                           << "12"
                           << "12";
    QTest::newRow("below half") << "2.4"
                                << "2"
                                << "2";
    QTest::newRow("half") << "2.5"
                          << "3"
                          << "2";
    QTest::newRow("5.9") << "5.9"
                         << "6"
                         << "5";
    QTest::newRow("negative") << "-2.5"
                              << "-3"
                              << "-2";
    QTest::newRow("below one") << "0.5"
                               << "1"
                               << "0";
}

// Runs once for each row of the table. Reports use both functions: the stock summary shows 2.7 as
// 3, while the low stock list shows 5.9 as 5, so swapping one for the other changes what users
// read.
void TestStockAndMoneyReports::wholeStocks()
{
    QFETCH(QString, stock);
    QFETCH(QString, rounded);
    QFETCH(QString, cut);
    // The parse result is dereferenced unchecked, so each stock text in the table has to be a
    // valid decimal.
    const Decimal value = *Decimal::parse(stock);
    QCOMPARE(wholeRounded(value).toText(), rounded);
    QCOMPARE(wholeCut(value).toText(), cut);
}

// Checks that stock value is stock times price using the item's current stock, and that a missing
// price counts as zero instead of dropping the item. The two summary names must give identical
// rows, and the detail report must reach the same total with a price column added.
void TestStockAndMoneyReports::stockValuesFromTheKeptColumn()
{
    ReportsFixture env;
    env.stockedItem(QStringLiteral("Apple"), QStringLiteral("Fruit"), 3, 10.0);
    const QString banana = env.stockedItem(QStringLiteral("Banana"), QStringLiteral("Fruit"), 20, 2.5);
    // The fractional stock and the missing price are both deliberate: the row must still be
    // listed, with 2.7 shown as 3, and add ₹0.00 to the total.
    env.stockedItem(QStringLiteral("Nuts"), QString(), 2.7, std::nullopt);
    // A later stock change is valued as it stands.
    env.update(QStringLiteral("items"), banana, { { "current_stock", 12.0 } });

    // A day years before the other dates in these tests. Stock reports describe the present stock,
    // so the period must not filter anything out.
    const ReportPeriod anyDay = env.period(QDate(2020, 1, 1), QDate(2020, 1, 1));
    for (const char *name : { "Stock Summary Report", "Stock Detail Report" }) {
        const ReportDefinition report = *findReport(QString::fromLatin1(name));
        const auto shown = shownReport(report, anyDay);
        // The extra parentheses around Rows are needed: the preprocessor splits macro arguments at
        // commas inside braces, and QCOMPARE would otherwise get too many. Banana is 12 × 2.50 =
        // 30.00 after the update; its first stock of 20 would have given 50.00.
        QCOMPARE(shown.rows,
            (Rows { { "Nuts", "Uncategorized", "3", "₹0.00" }, { "Banana", "Fruit", "12", "₹30.00" },
                { "Apple", "Fruit", "3", "₹30.00" } }));
        QCOMPARE(shown.total, QString("₹60.00"));
        QCOMPARE(report.totalLabel, QString("TOTAL STOCK VALUE"));
    }
    const auto detail = shownReport(itemDetailReport(), anyDay);
    QCOMPARE(detail.rows,
        (Rows { { "Nuts", "-", "3", "₹0.00", "₹0.00" }, { "Banana", "Fruit", "12", "₹2.50", "₹30.00" },
            { "Apple", "Fruit", "3", "₹10.00", "₹30.00" } }));
    QCOMPARE(detail.total, QString("₹60.00"));
}

// Σ batches' stock × their prices plus stock outside batches × the item's
// price: the same figure in every report that shows a stock value.
void TestStockAndMoneyReports::oneStockValueEverywhere()
{
    // The four items cover the cases of the formula: no batches, stock wholly in batches, stock
    // partly in batches, and no price. Their values are 50.00, 22.50, 18.00 and 0.00, which add up
    // to the 90.50 expected below.
    ReportsFixture env;
    env.stockedItem(QStringLiteral("Loose"), QStringLiteral("Grocery"), 5, 10); // 50.00
    // The batches hold 2 + 4 = 6 units, the whole stock, so the item's price of 9 must not enter
    // the value. Using it would give 54.00 in place of 6.00 + 16.50 = 22.50.
    const QString batched = env.stockedItem(QStringLiteral("Batched"), QStringLiteral("Grocery"), 6, 9);
    env.batch(batched, QStringLiteral("B-1"), 2, 3); // 6.00
    env.batch(batched, QStringLiteral("B-2"), 4, 4.125); // 16.50
    // 1.5 units outside its batches, at the item's price.
    const QString partly = env.stockedItem(QStringLiteral("Partly"), QString(), 3.5, 2); // 3.00
    env.batch(partly, QStringLiteral("P-1"), 2, 7.5); // 15.00
    env.stockedItem(QStringLiteral("Unpriced"), QString(), 4, std::nullopt); // 0.00

    const QString expected = QStringLiteral("₹90.50");
    for (const char *name :
        { "Stock Summary Report", "Item Detail Report", "Stock summary By Item Category" }) {
        const ReportDefinition report = *findReport(QString::fromLatin1(name));
        // Empty dates leave the period open. The typed result is needed here because the loop
        // below adds up Money cells, which the shown texts can't do.
        const ReportResult result = await(runReport(report, { env.companyId(), {}, {} }));
        QCOMPARE(valueText(result.total, report.totalFormat), expected);
        // Relies on the value being the last column in all three reports. A column added after it
        // would make std::get throw if it held anything but Money.
        Money rows;
        for (const ReportRow &row : result.rows)
            rows += std::get<Money>(row.cells.last());
        QCOMPARE(rows, std::get<Money>(result.total)); // the rows add up to it
    }
    const auto detail
        = shownReport(*findReport(QStringLiteral("Item Detail Report")), { env.companyId(), {}, {} });
    // The price column shows the item's own price even where batches decide the value: Batched
    // reads ₹9.00 beside ₹22.50, which is not 6 × 9. Rows come in descending name order, so Loose
    // stands before Batched although it was inserted first.
    QCOMPARE(detail.rows,
        (Rows { { "Unpriced", "-", "4", "₹0.00", "₹0.00" }, { "Partly", "-", "4", "₹2.00", "₹18.00" },
            { "Loose", "Grocery", "5", "₹10.00", "₹50.00" },
            { "Batched", "Grocery", "6", "₹9.00", "₹22.50" } }));
    const auto categories = shownReport(
        *findReport(QStringLiteral("Stock summary By Item Category")), { env.companyId(), {}, {} });
    // Quantities are summed exactly and shown with their fraction: Partly's 3.5 and Unpriced's 4
    // give 7.5, whereas the item rows above show them as 4 and 4.
    QCOMPARE(categories.rows,
        (Rows { { "Uncategorized", "2", "7.5", "₹18.00" }, { "Grocery", "2", "11", "₹72.50" } }));
    // The balance sheet loads its stock value by a path of its own, so this line keeps the
    // statement and the reports from drifting apart.
    QCOMPARE(valueText(await(loadBalanceSheet(env.companyId())).stockValue, ValueFormat::Money), expected);
}

// The limit applies to the stock cut to a whole number. That is why 5.9 is listed as 5 and 6 is
// not listed at all. Zero and negative stock both read "Out of Stock", and a negative stock keeps
// its sign.
void TestStockAndMoneyReports::lowStockListsFiveAndBelow()
{
    ReportsFixture env;
    for (const auto &[name, stock] : { std::pair { "Six", 6.0 }, std::pair { "Five", 5.0 },
             std::pair { "Nil", 0.0 }, std::pair { "Owed", -2.0 }, std::pair { "Almost Six", 5.9 } })
        env.stockedItem(QString::fromLatin1(name), QString(), stock, 1.0);
    const ReportDefinition report = lowStockReport();
    const auto shown = shownReport(report, env.period(kMoneyMarch1, kMoneyMarch31));
    QCOMPARE(shown.rows,
        (Rows { { "Almost Six", "5", "Low" }, { "Five", "5", "Low" }, { "Nil", "0", "Out of Stock" },
            { "Owed", "-2", "Out of Stock" } }));
    QCOMPARE(shown.total, QString("4")); // a count, not money
    QCOMPARE(report.totalLabel, QString("ITEMS LOW ON STOCK"));
}

// Sums must be taken before any rounding. Fruit is 2.7 + 3.4 = 6.1 units worth 27.00 + 340.00 =
// 367.00; rounding each stock first would give 6 units worth 330.00.
void TestStockAndMoneyReports::categoriesSumExactStocks()
{
    ReportsFixture env;
    env.stockedItem(QStringLiteral("Apple"), QStringLiteral("Fruit"), 2.7, 10.0);
    env.stockedItem(QStringLiteral("Mango"), QStringLiteral("Fruit"), 3.4, 100.0);
    env.stockedItem(QStringLiteral("Loose"), QString(), 1, 1.0);
    env.stockedItem(QStringLiteral("Blank"), QString(), 2, 1.0);
    // Inserted with a category and then given an empty one, so that the table holds this case
    // beside the items that never had a category. Its 4 × 0.50 = 2.00 joins 1.00 and 2.00 in the
    // ₹5.00 expected below.
    env.update(QStringLiteral("items"), env.stockedItem(QStringLiteral("Empty"), QStringLiteral("x"), 4, 0.5),
        { { "category", QString() } });
    for (const char *name : { "Stock summary By Item Category", "Sale/Purchase By Item Category" }) {
        const auto shown
            = shownReport(*findReport(QString::fromLatin1(name)), env.period(kMoneyMarch1, kMoneyMarch31));
        // No category and an empty one are the same "Uncategorized".
        QCOMPARE(shown.rows,
            (Rows { { "Uncategorized", "3", "7", "₹5.00" }, { "Fruit", "2", "6.1", "₹367.00" } }));
        QCOMPARE(shown.total, QString("₹372.00"));
    }
}

// Both reports list the same four batches and differ in their columns. The general one shows batch
// number and expiry, the clothing one the item's SKU and size. Either way the total is a count of
// rows, not of units.
void TestStockAndMoneyReports::batchesAndClothingVariations()
{
    ReportsFixture env;
    const QString syrup = env.stockedItem(QStringLiteral("Syrup"), QString(), 0, 1.0);
    const QString shirt = env.stockedItem(
        QStringLiteral("Shirt"), QString(), 0, 1.0, QStringLiteral("SH-1"), QStringLiteral("M"));
    env.batch(syrup, QStringLiteral("B1"), 10, 5, QStringLiteral("2026-03-01T00:00:00.000"));
    // A batch without a number, an expiry or a whole stock: it must show "-" and "No Expiry", and
    // its 2.5 must be neither rounded nor cut.
    env.batch(syrup, QString(), 2.5);
    env.batch(shirt, QStringLiteral("RED"), 4);
    env.batch(shirt, QStringLiteral("BLUE"), 1);
    const ReportPeriod period = env.period(kMoneyMarch1, kMoneyMarch31);

    const ReportDefinition general
        = batchReport(QStringLiteral("Item Batch Report"), QStringLiteral("General"));
    auto batches = shownReport(general, period);
    // Sorting takes row order out of the comparison. The sort compares texts, so in the clothing
    // rows below "10" comes before "2.5".
    std::sort(batches.rows.begin(), batches.rows.end());
    QCOMPARE(batches.rows,
        (Rows { { "Shirt", "BLUE", "1", "No Expiry" }, { "Shirt", "RED", "4", "No Expiry" },
            { "Syrup", "-", "2.5", "No Expiry" }, { "Syrup", "B1", "10", "03/26" } }));
    QCOMPARE(batches.total, QString("4"));
    QCOMPARE(general.totalLabel, QString("TOTAL BATCHES"));

    const ReportDefinition clothing
        = batchReport(QStringLiteral("Item Serial Report"), QStringLiteral("Clothing"));
    QCOMPARE(clothing.columns.at(1).title, QString("SKU"));
    QCOMPARE(clothing.totalLabel, QString("TOTAL ITEMS"));
    auto variations = shownReport(clothing, period);
    std::sort(variations.rows.begin(), variations.rows.end());
    // Every batch a row, with its item's SKU and size.
    QCOMPARE(variations.rows,
        (Rows { { "Shirt", "SH-1", "M", "1" }, { "Shirt", "SH-1", "M", "4" }, { "Syrup", "-", "-", "10" },
            { "Syrup", "-", "-", "2.5" } }));
    QCOMPARE(variations.total, QString("4"));
}

// Σ Cash In less Σ Cash Out of the day book's rows.
Money cashColumnsNet(const ReportResult &result)
{
    // Columns 4 and 5 are Cash In and Cash Out. A cell shown as "-" holds no Money, and std::get
    // would throw on it, hence the check before each read. Summing the rows this way gives a
    // figure to hold against the report's own total.
    Money net;
    for (const ReportRow &row : result.rows) {
        if (std::holds_alternative<Money>(row.cells.at(4)))
            net += std::get<Money>(row.cells.at(4));
        if (std::holds_alternative<Money>(row.cells.at(5)))
            net -= std::get<Money>(row.cells.at(5));
    }
    return net;
}

// Separates what a document is worth from the money it moved. A sale without a party counts as
// paid on the spot, while sales and purchases with a party move nothing until a payment does.
// Later entries are added to the same fixture, so the second half builds on the first total of
// 650.
void TestStockAndMoneyReports::dayBookCountsMoneyThatMoved()
{
    ReportsFixture env;
    const QString asha = env.party(QStringLiteral("Asha"));
    const QString kiran = env.party(QStringLiteral("Kiran"), QStringLiteral("Supplier"));
    env.sale(QStringLiteral("WALK-1"), QStringLiteral("2026-03-02T10:00:00.000"), 500);
    // A credit sale shows its amount; only its payment moves money.
    env.sale(QStringLiteral("INV-2"), QStringLiteral("2026-03-03T10:00:00.000"), 800, 0, 0, asha);
    env.payment(asha, QStringLiteral("2026-03-04T10:00:00.000"), QStringLiteral("Payment In"), 200);
    // The payment's own fund entry is the payment again: never counted twice.
    env.fundEntry(QStringLiteral("2026-03-04T10:00:00.000"), QStringLiteral("cash"), QStringLiteral("in"),
        200, QStringLiteral("party_payment"));
    // An uncleared cheque is listed and moves nothing.
    env.payment(asha, QStringLiteral("2026-03-04T12:00:00.000"), QStringLiteral("Payment In"), 75, {},
        QStringLiteral("Cheque"), QStringLiteral("Pending"));
    // Bought from a party, so it shows ₹300.00 as its amount and leaves both cash columns empty.
    // PB-2 further down has no party and counts as cash out at once.
    env.purchase(QStringLiteral("PB-1"), QStringLiteral("2026-03-05"), 300, 0, 0, kiran);
    env.expense(QStringLiteral("2026-03-06T09:00:00.000"), QStringLiteral("Rent"), 50);
    env.sale(QStringLiteral("LATER"), QStringLiteral("2026-04-01T10:00:00.000"), 999);

    for (const char *name : { "Day Book", "All Transactions" }) {
        const ReportDefinition report = *findReport(QString::fromLatin1(name));
        const auto shown = shownReport(report, env.period(kMoneyMarch1, kMoneyMarch31));
        // Newest first, by time as well as by day: on 2026-03-04 the cheque of 12:00 stands above
        // the payment of 10:00. The colour checks below address rows by position, so they depend
        // on this order.
        QCOMPARE(shown.rows,
            (Rows { { "2026-03-06", "Expense", "Rent", "₹50.00", "-", "₹50.00" },
                { "2026-03-05", "Purchase", "PB-1", "₹300.00", "-", "-" },
                { "2026-03-04", "Payment In (Pending)", "-", "₹75.00", "-", "-" },
                { "2026-03-04", "Payment In", "-", "₹200.00", "₹200.00", "-" },
                { "2026-03-03", "Sale", "INV-2", "₹800.00", "-", "-" },
                { "2026-03-02", "Sale", "WALK-1", "₹500.00", "₹500.00", "-" } }));
        QCOMPARE(shown.total, QString("₹650.00")); // 500 + 200 - 50
        QCOMPARE(report.totalLabel, QString("NET CASHFLOW"));
    }

    // Money in green, money out red; the amount column is neither.
    const ReportDefinition dayBook = dayBookReport(QStringLiteral("Day Book"));
    const ReportResult result = await(runReport(dayBook, env.period(kMoneyMarch1, kMoneyMarch31)));
    QCOMPARE(cashColumnsNet(result), std::get<Money>(result.total));
    ReportRowsModel model;
    model.show(dayBook.columns, result.rows);
    // Row 3 is the cleared payment and column 4 its Cash In. Row 0 is the expense, with Cash Out
    // in column 5 and a "-" in column 4, and that empty cell must keep the plain text colour.
    QCOMPARE(model.data(model.index(3, 4), Qt::ForegroundRole).value<QBrush>().color(), theme::success);
    QCOMPARE(model.data(model.index(0, 5), Qt::ForegroundRole).value<QBrush>().color(), theme::danger);
    QCOMPARE(model.data(model.index(0, 4), Qt::ForegroundRole).value<QBrush>().color(), theme::text);
    QCOMPARE(model.data(model.index(3, 3), Qt::ForegroundRole).value<QBrush>().color(), theme::text);

    // Manual cash and bank entries moved money too; a payment out and a
    // purchase without a party as well.
    env.fundEntry(QStringLiteral("2026-03-07T10:00:00.000"), QStringLiteral("cash"), QStringLiteral("in"),
        100, {}, {}, QStringLiteral("Till float"));
    // No source is passed, which marks the entry as manual, unlike the party_payment entry above
    // that repeats a payment. With no note either, its reference shows as "-".
    env.fundEntry(
        QStringLiteral("2026-03-08T10:00:00.000"), QStringLiteral("bank"), QStringLiteral("out"), 30);
    env.payment(kiran, QStringLiteral("2026-03-09T10:00:00.000"), QStringLiteral("Payment Out"), 120,
        QStringLiteral("Part paid"));
    env.purchase(QStringLiteral("PB-2"), QStringLiteral("2026-03-10"), 15);
    const auto more = shownReport(dayBook, env.period(kMoneyMarch1, kMoneyMarch31));
    // Only the four newest rows are compared, which are exactly the four entries just added; the
    // older ones were checked above.
    QCOMPARE(more.rows.mid(0, 4),
        (Rows { { "2026-03-10", "Purchase", "PB-2", "₹15.00", "-", "₹15.00" },
            { "2026-03-09", "Payment Out", "Part paid", "₹120.00", "-", "₹120.00" },
            { "2026-03-08", "Bank Entry", "-", "₹30.00", "-", "₹30.00" },
            { "2026-03-07", "Cash Entry", "Till float", "₹100.00", "₹100.00", "-" } }));
    QCOMPARE(more.total, QString("₹585.00")); // 650 + 100 - 30 - 120 - 15
    const ReportResult moreResult = await(runReport(dayBook, env.period(kMoneyMarch1, kMoneyMarch31)));
    QCOMPARE(cashColumnsNet(moreResult), std::get<Money>(moreResult.total));
}

void TestStockAndMoneyReports::dayBookListsNotesMovingNoMoney_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("net");
    // Within the day the rows run from the latest time to the earliest: 13:00, 12:00, 11:00,
    // 09:00. The purchase was stored with a date and no time, so it sorts before any time of that
    // day and comes last.
    const Rows day { { "2026-03-12", "Payment In", "Part paid", "₹200.00", "₹200.00", "-" },
        { "2026-03-12", "Debit Note", "DN-1", "₹-100.00", "-", "-" },
        { "2026-03-12", "Credit Note", "CN-1", "₹-590.00", "-", "-" },
        { "2026-03-12", "Sale", "INV-1", "₹1180.00", "-", "-" },
        { "2026-03-12", "Purchase", "PB-1", "₹500.00", "-", "-" } };
    // Part of a month, where the net is 200.00 from the payment alone. Counting the notes as money
    // would give 200 - 590 + 100 = -290.00.
    QTest::newRow("the day") << QDate(2026, 3, 12) << QDate(2026, 3, 12) << day << "₹200.00";
    // Whole months: the net from the kept totals, the notes still listed.
    const Rows months = Rows { { "2026-04-02", "Credit Note", "CN-2", "₹-50.00", "-", "-" },
        { "2026-04-01", "Sale", "WALK-1", "₹300.00", "₹300.00", "-" } }
        + day;
    // The net is the day's 200.00 plus 300.00 from WALK-1, a sale without a party. INV-1 and PB-1
    // have parties and add nothing.
    QTest::newRow("two whole months") << kMoneyMarch1 << QDate(2026, 4, 30) << months << "₹500.00";
}

// A credit note lowers sales and a debit note purchases in the amount
// column; neither moves money, so the cash columns and the net ignore them.
void TestStockAndMoneyReports::dayBookListsNotesMovingNoMoney()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(Rows, rows);
    QFETCH(QString, net);
    ReportsFixture env;
    const QString asha = env.party(QStringLiteral("Asha"));
    const QString kiran = env.party(QStringLiteral("Kiran"), QStringLiteral("Supplier"));
    env.purchase(QStringLiteral("PB-1"), QStringLiteral("2026-03-12"), 500, 0, 0, kiran);
    env.sale(QStringLiteral("INV-1"), QStringLiteral("2026-03-12T09:00:00.000"), 1180, 180, 0, asha);
    env.creditNote(QStringLiteral("CN-1"), QStringLiteral("2026-03-12T11:00:00.000"), 590, 90, 0, asha);
    env.debitNote(QStringLiteral("DN-1"), QStringLiteral("2026-03-12T12:00:00.000"), 100, 0, 0, kiran);
    env.payment(asha, QStringLiteral("2026-03-12T13:00:00.000"), QStringLiteral("Payment In"), 200,
        QStringLiteral("Part paid"));
    env.sale(QStringLiteral("WALK-1"), QStringLiteral("2026-04-01T10:00:00.000"), 300);
    env.creditNote(QStringLiteral("CN-2"), QStringLiteral("2026-04-02T10:00:00.000"), 50, 0, 0, asha);
    // Dated after both ranges of the table, so it must appear in neither.
    env.debitNote(QStringLiteral("DN-LATER"), QStringLiteral("2026-05-02T10:00:00.000"), 70, 0, 0, kiran);

    for (const char *name : { "Day Book", "All Transactions" }) {
        const ReportDefinition report = *findReport(QString::fromLatin1(name));
        const auto shown = shownReport(report, env.period(from, to));
        QCOMPARE(shown.rows, rows);
        QCOMPARE(shown.total, net);
        // The report is run a second time for its typed cells, since the shown rows hold only
        // texts.
        const ReportResult result = await(runReport(report, env.period(from, to)));
        QCOMPARE(cashColumnsNet(result), std::get<Money>(result.total));
    }
}

// The three rows are fixed, so a period without entries shows zeros and not an empty table. The
// minus stands before the currency sign in the two deduction rows even at zero, while a negative
// total has it after the sign.
void TestStockAndMoneyReports::cashflowAlwaysShowsItsThreeRows()
{
    ReportsFixture env;
    const ReportDefinition report = cashflowReport();
    const auto empty = shownReport(report, env.period(kMoneyMarch1, kMoneyMarch31));
    QCOMPARE(empty.rows,
        (Rows { { "Total Cash Received (Payments In)", "₹0.00" },
            { "Less: Supplier Payments (Payments Out)", "-₹0.00" },
            { "Less: Business Expenses", "-₹0.00" } }));
    QCOMPARE(empty.total, QString("₹0.00"));
    QCOMPARE(report.totalLabel, QString("NET CASH IN HAND"));

    // Every payment and expense of the period, whatever its mode; a payment
    // not yet cleared counts once it is completed.
    const QString asha = env.party(QStringLiteral("Asha"));
    // Inserts a payment together with the fund entry that mirrors it, cash for the mode Cash and
    // bank for any other. With both present, a report that added the two sources would double the
    // figures, for example 401.00 received in place of 200.50.
    const auto paid = [&](const QString &date, const QString &type, double amount, const QString &mode) {
        env.payment(asha, date, type, amount, {}, mode);
        env.fundEntry(date, mode == QLatin1String("Cash") ? QStringLiteral("cash") : QStringLiteral("bank"),
            type == QLatin1String("Payment In") ? QStringLiteral("in") : QStringLiteral("out"), amount,
            QStringLiteral("party_payment"));
    };
    // The same pairing for expenses, with the default turned round: only the mode Bank goes to the
    // bank, anything else to cash.
    const auto spent = [&](const QString &date, double amount, const QString &mode) {
        env.expense(date, QStringLiteral("Rent"), amount, {}, mode);
        env.fundEntry(date, mode == QLatin1String("Bank") ? QStringLiteral("bank") : QStringLiteral("cash"),
            QStringLiteral("out"), amount, QStringLiteral("expense"));
    };
    paid(QStringLiteral("2026-03-04T10:00:00.000"), QStringLiteral("Payment In"), 200.5,
        QStringLiteral("Cash"));
    paid(QStringLiteral("2026-03-05T10:00:00.000"), QStringLiteral("Payment Out"), 80, QStringLiteral("UPI"));
    paid(QStringLiteral("2026-03-05T11:00:00.000"), QStringLiteral("Payment Out"), 20.25,
        QStringLiteral("Cash"));
    // Inserted directly and not through the helper, so it gets no fund entry: an uncleared cheque
    // has reached neither cash nor bank. Counting it would raise the money received to 700.50.
    env.payment(asha, QStringLiteral("2026-03-05T12:00:00.000"), QStringLiteral("Payment In"), 500, {},
        QStringLiteral("Cheque"), QStringLiteral("Pending"));
    spent(QStringLiteral("2026-03-06T09:00:00.000"), 150, QStringLiteral("Cash"));
    spent(QStringLiteral("2026-03-06T10:00:00.000"), 40, QStringLiteral("Bank"));
    paid(
        QStringLiteral("2026-04-01T10:00:00.000"), QStringLiteral("Payment In"), 999, QStringLiteral("Cash"));
    // Payments out are 80 + 20.25 = 100.25 and expenses 150 + 40 = 190, so the net is 200.50 -
    // 100.25 - 190.00 = -89.75. The April payment lies outside the period.
    const auto shown = shownReport(report, env.period(kMoneyMarch1, kMoneyMarch31));
    QCOMPARE(shown.rows,
        (Rows { { "Total Cash Received (Payments In)", "₹200.50" },
            { "Less: Supplier Payments (Payments Out)", "-₹100.25" },
            { "Less: Business Expenses", "-₹190.00" } }));
    QCOMPARE(shown.total, QString("₹-89.75"));
}

// Balances are built up from the oldest entry, 0 + 100 = 100 and then 100 - 30 = 70, but listed
// from the newest. The closing balance is therefore found in the first row, and the opening row
// comes last, dated on the period's first day.
void TestStockAndMoneyReports::bankStatementRunsOldestToNewestShownNewestFirst()
{
    ReportsFixture env;
    env.fundEntry(QStringLiteral("2026-03-02T10:00:00.000"), QStringLiteral("bank"), QStringLiteral("in"),
        100, QStringLiteral("party_payment"), QStringLiteral("Party: Asha"));
    env.fundEntry(QStringLiteral("2026-03-05T10:00:00.000"), QStringLiteral("bank"), QStringLiteral("out"),
        30, QStringLiteral("expense"), QStringLiteral("Expense: Rent"));
    // A cash entry between the two bank entries. Were it let in, the closing balance would be
    // 110.00.
    env.fundEntry(QStringLiteral("2026-03-03T10:00:00.000"), QStringLiteral("cash"), QStringLiteral("in"), 40,
        QStringLiteral("party_payment"), QStringLiteral("Party: Cash Buyer"));
    const ReportDefinition report = bankStatementReport();
    const auto shown = shownReport(report, env.period(kMoneyMarch1, kMoneyMarch31));
    QCOMPARE(shown.rows,
        (Rows { { "2026-03-05", "Expense: Rent", "-", "₹30.00", "₹70.00" },
            { "2026-03-02", "Party: Asha", "₹100.00", "-", "₹100.00" },
            { "2026-03-01", "Opening Balance", "-", "-", "₹0.00" } }));
    QCOMPARE(shown.total, QString("₹70.00"));
    QCOMPARE(report.totalLabel, QString("CLOSING BALANCE"));

    // A manual bank entry counts, under its note.
    env.fundEntry(QStringLiteral("2026-03-06T10:00:00.000"), QStringLiteral("bank"), QStringLiteral("in"), 5,
        {}, {}, QStringLiteral("Interest"));
    const auto withManual = shownReport(report, env.period(kMoneyMarch1, kMoneyMarch31));
    QCOMPARE(withManual.rows.first(), (QStringList { "2026-03-06", "Interest", "₹5.00", "-", "₹75.00" }));
    QCOMPARE(withManual.total, QString("₹75.00"));
}

// The statement starts from what the bank held on the period's first day:
// its opening and every earlier month, never from nothing.
void TestStockAndMoneyReports::bankStatementCarriesBalancesForward()
{
    ReportsFixture env;
    // Opening cash is set as well to show that it stays out of the bank's balance. The running
    // figure is 150000.00, then 146000.00 after January, 150000.50 after February, 145800.00 after
    // March and 145793.00 after April.
    env.insert(QStringLiteral("company_fund_openings"),
        { { "company_id", env.companyId() }, { "opening_bank", 150000.0 }, { "opening_cash", 500.0 } });
    env.fundEntry(QStringLiteral("2026-01-15T10:00:00.000"), QStringLiteral("bank"), QStringLiteral("out"),
        4000, {}, {}, QStringLiteral("Rent Jan"));
    // The last second of February: the entry must belong to February's statement and be part of
    // March's opening balance.
    env.fundEntry(QStringLiteral("2026-02-28T23:59:59.000"), QStringLiteral("bank"), QStringLiteral("in"),
        4000.5, {}, {}, QStringLiteral("Refund"));
    env.fundEntry(
        QStringLiteral("2026-02-10T10:00:00.000"), QStringLiteral("cash"), QStringLiteral("in"), 999);
    env.fundEntry(QStringLiteral("2026-03-10T10:00:00.000"), QStringLiteral("bank"), QStringLiteral("out"),
        4200.5, {}, {}, QStringLiteral("Supplier"));
    env.fundEntry(
        QStringLiteral("2026-04-02T10:00:00.000"), QStringLiteral("bank"), QStringLiteral("out"), 7);

    struct Case
    {
        QDate from, to;
        QString opening, closing;
        int entries;
    };
    // Each period must open where the earlier entries left off: February closes at 150000.50 and
    // March opens there. May has no entries, so it shows only the opening row and closes at the
    // same figure.
    const QList<Case> cases = {
        { kMoneyMarch1, kMoneyMarch31, "₹150000.50", "₹145800.00", 1 },
        { QDate(2026, 2, 1), QDate(2026, 2, 28), "₹146000.00", "₹150000.50", 1 },
        { QDate(2026, 1, 1), QDate(2026, 12, 31), "₹150000.00", "₹145793.00", 4 },
        { QDate(2026, 5, 1), QDate(2026, 5, 31), "₹145793.00", "₹145793.00", 0 },
    };
    const ReportDefinition report = bankStatementReport();
    for (const Case &c : cases) {
        const ReportResult result = await(runReport(report, env.period(c.from, c.to)));
        // One row more than the entries, for the opening balance.
        QCOMPARE(result.rows.size(), c.entries + 1);
        const QStringList opening = rowTexts(result.rows.last(), report.columns);
        QCOMPARE(
            opening, (QStringList { c.from.toString(Qt::ISODate), "Opening Balance", "-", "-", c.opening }));
        QCOMPARE(valueText(result.total, report.totalFormat), c.closing);
        if (!result.rows.isEmpty())
            QCOMPARE(std::get<Money>(result.rows.first().cells.at(4)), std::get<Money>(result.total));
    }
    // All time starts at the recorded opening and ends at the bank's balance.
    const ReportResult all = await(runReport(report, { env.companyId(), {}, {} }));
    QCOMPARE(rowTexts(all.rows.last(), report.columns),
        (QStringList { "-", "Opening Balance", "-", "-", "₹150000.00" }));
    QCOMPARE(valueText(all.total, report.totalFormat), QString("₹145793.00"));
}

void TestStockAndMoneyReports::bankBalanceCarriesAcrossWindows()
{
    ReportsFixture env;
    // More entries than kWindowRows, so a running balance that started afresh after that many rows
    // would break the chain checked below.
    const int count = kWindowRows + 57;
    // The day cycles through March 1 to 28, so entries are not inserted in date order and the
    // report has to sort them itself. Every third entry goes out and amounts run from 1 to 7,
    // which makes a skipped or swapped row likely to show in the balance.
    for (int i = 0; i < count; ++i)
        env.fundEntry(
            QDateTime(QDate(2026, 3, 1 + i % 28), QTime(8, 0).addSecs(i * 60)).toString(Qt::ISODateWithMs),
            QStringLiteral("bank"), i % 3 == 0 ? QStringLiteral("out") : QStringLiteral("in"), 1 + i % 7);
    const ReportResult result
        = await(runReport(bankStatementReport(), env.period(kMoneyMarch1, kMoneyMarch31)));
    QCOMPARE(result.rows.size(), count + 1);
    QCOMPARE(std::get<Money>(result.rows.first().cells.at(4)), std::get<Money>(result.total));
    // Each row's balance is the next older one's plus its own movement; the
    // last row is the balance brought forward, here nothing.
    QCOMPARE(std::get<Money>(result.rows.last().cells.at(4)), Money());
    // Stops one short of the end because each row is compared with the next older one. The last
    // row, the opening balance, is thus only ever the older side, which matters because it has no
    // Money in column 2 or 3 and reading a movement from it would throw.
    for (qsizetype i = 0; i + 1 < result.rows.size(); ++i) {
        const ReportRow &row = result.rows.at(i);
        const Money movement = std::holds_alternative<Money>(row.cells.at(2))
            ? std::get<Money>(row.cells.at(2))
            : -std::get<Money>(row.cells.at(3));
        QCOMPARE(
            std::get<Money>(row.cells.at(4)), std::get<Money>(result.rows.at(i + 1).cells.at(4)) + movement);
        // Equal keys are allowed; only a row older than the one below it fails.
        QVERIFY(row.sortKey >= result.rows.at(i + 1).sortKey);
    }
}

// An expense without a category reads "General" in the two lists but "Uncategorized" in the report
// by category. All three must still reach 50 + 20 + 0.25 = 70.25, with the April expense left out.
void TestStockAndMoneyReports::expensesListedAndByCategory()
{
    ReportsFixture env;
    env.expense(
        QStringLiteral("2026-03-06T09:00:00.000"), QStringLiteral("Rent"), 50, QStringLiteral("March rent"));
    env.expense(QStringLiteral("2026-03-07T09:00:00.000"), QString(), 20);
    env.expense(QStringLiteral("2026-03-08T09:00:00.000"), QStringLiteral("Rent"), 0.25);
    env.expense(QStringLiteral("2026-04-01T09:00:00.000"), QStringLiteral("Rent"), 1000);
    for (const char *name : { "Expense Transaction Report", "Expense Item Report" }) {
        const auto shown
            = shownReport(*findReport(QString::fromLatin1(name)), env.period(kMoneyMarch1, kMoneyMarch31));
        QCOMPARE(shown.rows,
            (Rows { { "2026-03-08", "Rent", "-", "₹0.25" }, { "2026-03-07", "General", "-", "₹20.00" },
                { "2026-03-06", "Rent", "March rent", "₹50.00" } }));
        QCOMPARE(shown.total, QString("₹70.25"));
    }
    const ReportDefinition categories = expenseCategoryReport();
    const auto shown = shownReport(categories, env.period(kMoneyMarch1, kMoneyMarch31));
    QCOMPARE(shown.rows, (Rows { { "Uncategorized", "₹20.00" }, { "Rent", "₹50.25" } }));
    QCOMPARE(shown.total, QString("₹70.25"));
    QCOMPARE(categories.totalLabel, QString("TOTAL EXPENSES"));
}

// The cost of a sale comes from the price of the batch each line was sold from, not from the
// item's price. Two batches of the same item at 150 and 125 make the difference visible.
void TestStockAndMoneyReports::billProfitFromTheBatchesSold()
{
    ReportsFixture env;
    const QString rice = env.stockedItem(QStringLiteral("Rice"), QString(), 0, 150.0);
    const QString dearBatch = env.batch(rice, QStringLiteral("R1"), 10, 150);
    const QString cheapBatch = env.batch(rice, QStringLiteral("R2"), 10, 125);
    const QString first = env.sale(QStringLiteral("INV-1"), QStringLiteral("2026-03-02T10:00:00.000"), 900);
    // Both quantities, 4 and 1, left the batch and both are costed: 5 × 150 = 750, which leaves
    // 150 of the 900 as profit.
    env.batchLine(first, rice, dearBatch, 4, 1, 900);
    const QString second = env.sale(QStringLiteral("INV-2"), QStringLiteral("2026-03-04T10:00:00.000"), 400);
    env.batchLine(second, rice, cheapBatch, 2, 0, 400);
    env.saleLine(second, rice, 1, 0); // no batch: no cost
    env.purchase(QStringLiteral("PB-1"), QStringLiteral("2026-03-03"), 800);
    // Sold before the period. If it were counted, its cost of 9 × 150 = 1350 against 10 would turn
    // the total negative.
    const QString outside = env.sale(QStringLiteral("INV-0"), QStringLiteral("2026-02-20T10:00:00.000"), 10);
    env.batchLine(outside, rice, dearBatch, 9, 0, 10);

    const ReportDefinition report = billWiseProfitReport();
    const auto shown = shownReport(report, env.period(kMoneyMarch1, kMoneyMarch31));
    // INV-2 costs 2 × 125 = 250, with nothing added for the line without a batch. The purchase
    // puts its 800.00 in the cost column and has no sale amount or profit.
    QCOMPARE(shown.rows,
        (Rows { { "2026-03-04", "INV-2", "Sale", "₹400.00", "₹250.00", "₹150.00" },
            { "2026-03-03", "PB-1", "Purchase", "-", "₹800.00", "-" },
            { "2026-03-02", "INV-1", "Sale", "₹900.00", "₹750.00", "₹150.00" } }));
    // The sales' profit; the purchase is shown, not taken off again.
    QCOMPARE(shown.total, QString("₹300.00"));
    QCOMPARE(report.totalLabel, QString("NET PROFIT"));
    // The P&L's cost of goods is the bills' kept costs: 750 + 250.
    const ProfitAndLoss pl
        = await(loadProfitAndLoss(env.companyId(), DateRange { kMoneyMarch1, kMoneyMarch31 }));
    QCOMPARE(pl.costOfGoods, Money::fromRupees(1000));
}

// Each document's cost is rounded once, on it, and both reports sum those:
// a batch at ₹0.335, two invoices of 1 unit at ₹10 and a credit note taking
// 1 unit back cost 0.34 each, so the profit is 9.66 in both (rounding the
// period's cost once would give the P&L 9.67).
void TestStockAndMoneyReports::plGrossProfitIsBillWiseProfit()
{
    ReportsFixture env;
    const QString clip = env.stockedItem(QStringLiteral("Clip"), QString(), 0, 0.335);
    const QString batch = env.batch(clip, QStringLiteral("C1"), 10, 0.335);
    for (int day = 2; day <= 3; ++day) {
        // The day is put after a literal 0, so this loop can only build valid dates for days 1 to
        // 9.
        const QString sale = env.sale(
            QStringLiteral("INV-%1").arg(day), QStringLiteral("2026-03-0%1T10:00:00.000").arg(day), 10);
        env.batchLine(sale, clip, batch, 1, 0, 10);
    }
    const QString note
        = env.creditNote(QStringLiteral("CN-1"), QStringLiteral("2026-03-05T10:00:00.000"), 10);
    env.creditLine(note, clip, batch, 1, 10);

    const auto billWise = shownReport(billWiseProfitReport(), env.period(kMoneyMarch1, kMoneyMarch31));
    QCOMPARE(billWise.total, QString("₹9.66"));
    const ProfitAndLoss pl
        = await(loadProfitAndLoss(env.companyId(), DateRange { kMoneyMarch1, kMoneyMarch31 }));
    // Two costs of 34 paise less the 34 the credit note returns. Sales net out the same way, 10 +
    // 10 - 10, so gross profit is 1000 - 34 = 966 paise.
    QCOMPARE(pl.costOfGoods, Money::fromPaise(34));
    QCOMPARE(pl.grossProfit, Money::fromPaise(966));
}

// This report estimates cost as 60% of the sales amount and uses neither batches nor the item's
// price. Oil's 500 gives a cost of 300 and a profit of 200. An item that was never sold gets no
// row.
void TestStockAndMoneyReports::itemProfitCountsEverySale()
{
    ReportsFixture env;
    const QString rice = env.stockedItem(QStringLiteral("Rice"), QString(), 0, 1.0);
    const QString oil = env.stockedItem(QStringLiteral("Oil"), QString(), 0, 1.0);
    env.stockedItem(QStringLiteral("Unsold"), QString(), 0, 1.0);
    const QString march = env.sale(QStringLiteral("INV-1"), QStringLiteral("2026-03-02T10:00:00.000"), 900);
    const QString earlier = env.sale(QStringLiteral("INV-0"), QStringLiteral("2019-01-02T10:00:00.000"), 900);
    // Odd turns go to the March invoice and even ones to the invoice of 2019, two lines each. Rice
    // therefore reaches 4 × 0.5 = 2 units and 4 × 100 = 400.00 only if both dates count.
    for (int i = 0; i < 4; ++i)
        env.saleLine(i % 2 ? march : earlier, rice, 0.5, 100);
    env.saleLine(march, oil, 1, 500);
    const ReportDefinition report = itemWiseProfitReport();
    // Sales of every date count, whatever the range.
    const auto shown = shownReport(report, env.period(kMoneyMarch1, QDate(2026, 3, 1)));
    QCOMPARE(shown.rows,
        (Rows { { "Oil", "1", "₹500.00", "₹300.00", "₹200.00" },
            { "Rice", "2", "₹400.00", "₹240.00", "₹160.00" } }));
    QCOMPARE(shown.total, QString("₹360.00"));
    QCOMPARE(estimatedCost(Money::fromPaise(1)), Money::fromPaise(1)); // 0.6 paisa rounds up
}

// Several names share one report, such as "Day Book" and "All Transactions", yet each must be
// found and keep its own name as title. The check for a missing report comes first because
// QVERIFY2 leaves the test on failure, before the pointer-like result is used; it prints the name
// that failed.
void TestStockAndMoneyReports::namesOpenTheirReports()
{
    for (const char *name : { "Stock Summary Report", "Stock Detail Report", "Low Stock Summary Report",
             "Item Detail Report", "Sale/Purchase By Item Category", "Stock summary By Item Category",
             "Item Batch Report", "Item Serial Report", "Day Book", "All Transactions", "Cashflow",
             "Bank Statement", "Expense Transaction Report", "Expense Item Report", "Expense Category Report",
             "Bill Wise Profit", "Item Wise Profit & Loss" }) {
        const auto report = findReport(QString::fromLatin1(name));
        QVERIFY2(report, name);
        QCOMPARE(report->title, QString::fromLatin1(name));
    }
}

// Supplies main for this test program. Because the Q_OBJECT class is defined in a .cpp, its
// generated .moc has to be included after the class.
QTEST_MAIN(TestStockAndMoneyReports)
#include "test_stock_and_money_reports.moc"
