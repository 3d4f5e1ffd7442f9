// The figures the sale, purchase, tax and profit reports show: returns
// counted, per-bill rounding, and rows that add up to their totals.
#include "report_sums.h"
#include "reports_fixture.h"

#include "features/reports/report_library.h"
#include "features/reports/statement_figures.h"

#include <QTest>

using namespace sorvik;
using namespace sorvik::reports;
using sorvik::test::await;
using sorvik::test::moneyTotal;
using sorvik::test::ReportsFixture;
using sorvik::test::shownRowsSum;

namespace {

// Both days are included in the period. Every document seeded in these tests is dated inside it,
// so none drops out of a report by its date.
const QDate kFirst(2026, 3, 1);
const QDate kLast(2026, 3, 31);

// The argument is in paise: rupees(59000) is ₹590.00.
Money rupees(qint64 paise)
{
    return Money::fromPaise(paise);
}

// The name must be one the report library knows, as the result of the lookup is dereferenced
// without a check.
ReportResult run(const QString &name, const ReportPeriod &period)
{
    const std::optional<ReportDefinition> report = findReport(name);
    return await(runReport(*report, period));
}

// A cell that holds no money gives zero, so comparing with a non-zero amount also proves that the
// column is a money column.
Money cell(const ReportRow &row, int column)
{
    const auto *money = std::get_if<Money>(&row.cells.at(column));
    return money ? *money : Money();
}

} // namespace

class TestReportFigures : public QObject
{
    Q_OBJECT
private slots:
    void returnsCountInEveryReport_data();
    void returnsCountInEveryReport();
    void profitAndLossNetsCreditNotes();
    void billWiseProfitEarnsWithoutTaxAndAddsUpItsRows();
    void hsnSummaryTaxesBillByBill();
    void itemWiseProfitListsNoRowsOfNothing();

private:
    // A sale of ₹1,180 (₹180 GST, ₹100 discount) of one soap from a batch
    // bought at ₹600, a credit note of ₹590 (₹90 GST, ₹50 discount) taking
    // half of it back, and the same amounts bought and sent back.
    void seedSaleAndReturns(const ReportsFixture &env) const;
};

// The amounts fit together: the sale's line is 1,100 before the ₹100 discount, leaving 1,000, and
// 18% of that is the ₹180 of tax. The note's line of 550 less 50 leaves 500 with ₹90 of tax.
// Expected figures in the tests that use this seed are differences of these, so changing one
// amount means reworking them all.
void TestReportFigures::seedSaleAndReturns(const ReportsFixture &env) const
{
    const QString customer = env.party(QStringLiteral("Asha"));
    const QString supplier = env.party(QStringLiteral("Bharat Traders"), QStringLiteral("Supplier"));
    const QString soap = env.item(QStringLiteral("Soap"), QStringLiteral("3401"));
    const QString batch = env.batch(soap, QStringLiteral("B1"), 10, 600);
    const QString bill = env.sale(
        QStringLiteral("INV-1"), QStringLiteral("2026-03-05T10:00:00.000"), 1180, 180, 100, customer);
    env.insert(QStringLiteral("sale_bill_items"),
        { { "sale_bill_id", bill }, { "item_id", soap }, { "batch_id", batch }, { "quantity", 1 },
            { "total_price", 1100 }, { "tax_rate", 18 } });
    // The line above is inserted without any cost, so this call follows it; the profit figures
    // count ₹600 for this sale.
    ReportsFixture::keepCost(documents::invoiceKind(), bill);
    const QString note = env.creditNote(
        QStringLiteral("CN-1"), QStringLiteral("2026-03-10T10:00:00.000"), 590, 90, 50, customer);
    // The 99 is 18% of the line's 550 before discount, while the note itself carries ₹90, the tax
    // on the discounted 500.
    env.creditLine(note, soap, batch, 0.5, 550, 18, 99);
    // Purchases carry no discount, so the Discount Report's ₹50 comes from the sale side alone.
    env.purchase(QStringLiteral("PB-1"), QStringLiteral("2026-03-03"), 1180, 180, 0, supplier);
    env.debitNote(QStringLiteral("DN-1"), QStringLiteral("2026-03-12T10:00:00.000"), 590, 90, 0, supplier);
}

void TestReportFigures::returnsCountInEveryReport_data()
{
    // Column names and types must match the QFETCH calls in the test itself, or the fetch fails at
    // run time.
    QTest::addColumn<QString>("report");
    QTest::addColumn<qint64>("totalPaise");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("noteRow"); // the note's row as shown, cells joined by "|"

    // 1,180 sold less 590 credited leaves 590; the purchase row below works out the same way.
    QTest::newRow("sales") << "Sale Report" << qint64(59000) << 2 << "2026-03-10|CN-1|Asha|₹-590.00";
    QTest::newRow("purchases") << "Purchase Report" << qint64(59000) << 2
                               << "2026-03-12|DN-1|Bharat Traders|₹-590.00";
    // The discount of 100 on the sale less the 50 taken back on the note.
    QTest::newRow("discounts") << "Discount Report" << qint64(5000) << 2
                               << "2026-03-10|Credit Note|CN-1|₹-590.00|₹-50.00";
    // This total is tax, not turnover: 180 less the 90 credited.
    QTest::newRow("GSTR-1") << "GSTR-1" << qint64(9000) << 2
                            << "2026-03-10|Credit Note|CN-1|Asha|₹-500.00|₹-90.00|₹-590.00";
    // Tax on purchases is totalled with a minus sign: -(180 - 90) = -90. The debit note's row
    // still shows its own amounts as negative, so a row's sign and its effect on the total differ
    // here.
    QTest::newRow("GSTR-2") << "GSTR-2" << qint64(-9000) << 2
                            << "2026-03-12|Debit Note|DN-1|Bharat Traders|₹-500.00|₹-90.00|₹-590.00";
    // Tax of 90 on the sales side and -90 on the purchase side cancel to zero, with both documents
    // of each side listed.
    QTest::newRow("GSTR-3B") << "GSTR-3B" << qint64(0) << 4
                             << "2026-03-12|Debit Note|DN-1|Bharat Traders|₹-500.00|₹-90.00|₹-590.00";
    // Sale and note share one code and one rate, so they fall into a single row with 1,000 - 500
    // taxable.
    QTest::newRow("HSN") << "Sale Summary by HSN" << qint64(9000) << 1 << "3401|18%|₹500.00|₹90.00|₹590.00";
    // Revenue 1,000 less cost 600; the note takes back 500 and half the cost.
    QTest::newRow("bill profit") << "Bill Wise Profit" << qint64(20000) << 4
                                 << "2026-03-10|CN-1|Credit Note|₹-500.00|₹-300.00|₹-200.00";
}

void TestReportFigures::returnsCountInEveryReport()
{
    QFETCH(QString, report);
    QFETCH(qint64, totalPaise);
    QFETCH(int, rows);
    QFETCH(QString, noteRow);
    ReportsFixture env;
    seedSaleAndReturns(env);
    const ReportResult result = run(report, env.period(kFirst, kLast));
    QCOMPARE(moneyTotal(result.total), rupees(totalPaise));
    QCOMPARE(result.rows.size(), rows);
    // The total is checked twice, against the expected figure and against the sum of the displayed
    // rows, so a total that is right but does not match its rows fails as well.
    QCOMPARE(shownRowsSum(report, result.rows), moneyTotal(result.total));
    QStringList shown;
    // Rows are compared as the reader sees them, formatted by the report's own columns; on failure
    // the message lists every row.
    for (const ReportRow &row : result.rows)
        shown.append(rowTexts(row, findReport(report)->columns).join(QLatin1Char('|')));
    QVERIFY2(shown.contains(noteRow), qPrintable(shown.join(QLatin1Char('\n'))));
}

void TestReportFigures::profitAndLossNetsCreditNotes()
{
    ReportsFixture env;
    seedSaleAndReturns(env);
    const ProfitAndLoss figures = await(loadProfitAndLoss(env.companyId(), DateRange { kFirst, kLast }));
    // Sales before tax and after discount: 1,000 less the 500 credited.
    QCOMPARE(figures.netSales, rupees(50000));
    QCOMPARE(figures.taxCollected, rupees(9000));
    QCOMPARE(figures.discountsGiven, rupees(5000));
    // Half the soap came back, so half of its ₹600 cost is taken off; 500 - 300 then gives the
    // gross profit of 200 below.
    QCOMPARE(figures.costOfGoods, rupees(30000));
    QCOMPARE(figures.grossProfit, rupees(20000));
    // The credit note lowers the amounts but is not counted as an invoice, nor does it take one
    // away.
    QCOMPARE(figures.invoiceCount, qint64(1));
}

void TestReportFigures::billWiseProfitEarnsWithoutTaxAndAddsUpItsRows()
{
    // Two bills of one unit from a batch bought at ₹0.667: each costs
    // ₹0.67 as its row shows, ₹1.34 together (not ₹1.33 rounded once).
    ReportsFixture env;
    const QString pen = env.item(QStringLiteral("Pen"));
    const QString batch = env.batch(pen, QStringLiteral("P1"), 10, 0.667);
    for (const char *number : { "INV-1", "INV-2" }) {
        const QString bill
            = env.sale(QString::fromLatin1(number), QStringLiteral("2026-03-05T10:00:00.000"), 11.80, 1.80);
        env.batchLine(bill, pen, batch, 1, 0, 10);
    }
    const ReportResult result = run(QStringLiteral("Bill Wise Profit"), env.period(kFirst, kLast));
    QCOMPARE(result.rows.size(), 2);
    for (const ReportRow &row : result.rows) {
        QCOMPARE(cell(row, 3), rupees(1000)); // the bill's amount without its tax
        QCOMPARE(cell(row, 4), rupees(67));
        // The profit uses the cost as rounded in the row: 10.00 - 0.67 = 9.33.
        QCOMPARE(cell(row, 5), rupees(933));
    }
    // Twice 9.33 is 18.66. Rounding only once, 20 - 1.334 = 18.666 would show 18.67 and not match
    // the rows.
    QCOMPARE(moneyTotal(result.total), rupees(1866));
}

void TestReportFigures::hsnSummaryTaxesBillByBill()
{
    // Each bill of 1 × ₹0.10 at 5% carries ₹0.01 of tax (0.005 rounded up).
    ReportsFixture env;
    const QString clip = env.item(QStringLiteral("Clip"), QStringLiteral("8305"));
    for (const char *number : { "INV-1", "INV-2" }) {
        const QString bill
            = env.sale(QString::fromLatin1(number), QStringLiteral("2026-03-05T10:00:00.000"), 0.11, 0.01);
        env.saleLine(bill, clip, 1, 0.10, 5);
    }
    const ReportPeriod period = env.period(kFirst, kLast);
    const ReportResult hsn = run(QStringLiteral("Sale Summary by HSN"), period);
    QCOMPARE(hsn.rows.size(), 1);
    QCOMPARE(cell(hsn.rows.first(), 2), rupees(20));
    // Tax on the summed 0.20 would be just one paisa; adding up what each bill charged gives two.
    QCOMPARE(cell(hsn.rows.first(), 3), rupees(2));
    QCOMPARE(cell(hsn.rows.first(), 4), rupees(22));
    QCOMPARE(moneyTotal(hsn.total), rupees(2));
    // GSTR-1 must show the same tax as the summary by HSN for the same period.
    QCOMPARE(moneyTotal(run(QStringLiteral("GSTR-1"), period).total), rupees(2));
}

void TestReportFigures::itemWiseProfitListsNoRowsOfNothing()
{
    ReportsFixture env;
    const QString pen = env.item(QStringLiteral("Min Pen"));
    const QString soap = env.item(QStringLiteral("Soap"));
    const QString ink = env.item(QStringLiteral("Ink"));
    // A sale saved then deleted leaves its item's kept totals at zero.
    const QString deleted = env.sale(QStringLiteral("INV-1"), QStringLiteral("2026-03-05T10:00:00.000"), 50);
    env.saleLine(deleted, pen, 5, 50);
    // Only the bill's own row is named in the delete, yet the pen sold on it must vanish from the
    // report too.
    await(backend::backend()
              .from(QStringLiteral("sale_bills"))
              .eq(QStringLiteral("id"), deleted)
              .remove()
              .execute());
    // A sale returned in full nets to nothing too.
    const QString returned = env.sale(QStringLiteral("INV-2"), QStringLiteral("2026-03-06T10:00:00.000"), 40);
    env.saleLine(returned, soap, 2, 40);
    env.creditLine(env.creditNote(QStringLiteral("CN-1"), QStringLiteral("2026-03-07T10:00:00.000"), 40),
        soap, {}, 2, 40);
    // Half of the ink came back: its row nets the note.
    const QString kept = env.sale(QStringLiteral("INV-3"), QStringLiteral("2026-03-08T10:00:00.000"), 100);
    env.saleLine(kept, ink, 4, 100);
    env.creditLine(env.creditNote(QStringLiteral("CN-2"), QStringLiteral("2026-03-09T10:00:00.000"), 50), ink,
        {}, 2, 50);

    const ReportResult result = run(QStringLiteral("Item Wise Profit & Loss"), env.period(kFirst, kLast));
    // Pen and soap net to nothing and must not appear as rows of zeros, leaving the ink alone.
    QCOMPARE(result.rows.size(), 1);
    // Of 4 sold 2 came back, and 100 - 50 leaves ₹50 of sales; less the ₹30 cost that is a profit
    // of ₹20.
    QCOMPARE(rowTexts(result.rows.first(), findReport(QStringLiteral("Item Wise Profit & Loss"))->columns),
        QStringList({ "Ink", "2", "₹50.00", "₹30.00", "₹20.00" }));
    QCOMPARE(shownRowsSum(QStringLiteral("Item Wise Profit & Loss"), result.rows), moneyTotal(result.total));
}

QTEST_GUILESS_MAIN(TestReportFigures)
#include "test_report_figures.moc"
