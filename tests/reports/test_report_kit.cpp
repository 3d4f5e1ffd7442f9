/*
 * Tests the reports at three levels: single cell texts and colours, the readers that fetch rows a
 * window at a time, and whole reports run over bills written through a fixture. A report is looked
 * up by name or built by its own function, then run for a period. `shownReport` gives its rows and
 * total as texts, `runReport` as typed values that can be added up. Expected figures are mostly
 * worked out by hand; the last tests instead compare two ways of reading the same data. Each test
 * that needs stored data makes its own `ReportsFixture`, so tests share no records and can run
 * alone.
 */
#include "reports_fixture.h"

#include "core/kept_totals/sale_totals.h"
#include "features/reports/bill_reports.h"
#include "features/reports/gst_reports.h"
#include "features/reports/party_reports.h"
#include "features/reports/report_library.h"
#include "features/reports/report_range.h"
#include "features/reports/report_rows_model.h"
#include "shared/desktop/app_theme.h"

#include "core/documents/document_totals.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"

#include <QBrush>
#include <QSet>
#include <QTest>

using namespace sorvik;
using namespace sorvik::reports;
using sorvik::test::await;
using sorvik::test::ReportsFixture;
using sorvik::test::shownReport;

namespace {

// Both days belong to the range: a bill on 31 March counts, while one stamped
// 2026-02-28T23:59:59.999 falls just outside. Moving either day changes the expected rows and
// totals of many tests below.
const QDate kMarch1(2026, 3, 1);
const QDate kMarch31(2026, 3, 31);

// A source of `size` rows numbered from `size` down, `step` apart in time,
// read a window at a time; counts how many windows it was asked for.
struct CountingSource
{
    // With `step` set to 2 and `size` to 300 the keys run 600, 598, down to 2. Two sources with
    // different steps therefore interleave when merged, and meet on their common multiples.
    int size = 0;
    int step = 1;
    QString tag;
    // Shared, because `reader()` works on a copy of the source. A plain int would be counted up in
    // that copy, and the test's own `source.reads` would stay at 0.
    std::shared_ptr<int> reads = std::make_shared<int>(0);

    RowReader reader() const
    {
        // The copy is captured by value, so the reader stays usable after the `CountingSource` it
        // came from is gone.
        const CountingSource source = *this;
        return windowedRows([source](int offset, int count) -> QCoro::Task<SourceWindow> {
            ++*source.reads;
            SourceWindow window;
            // The bound is the smaller of the source's size and the window's end. With 450 rows, a
            // window that starts at 400 yields the last 50, and one that starts at or past 450
            // yields none.
            for (int i = offset; i < std::min(source.size, offset + count); ++i) {
                // Counting down from `size` makes the source newest first by itself: row 0 of 450
                // gets key 450 and the last row gets key 1. Merging relies on each source already
                // being in that order.
                const int key = (source.size - i) * source.step;
                // The sort key is padded with zeros to eight digits because keys compare as text.
                // Unpadded, "1000" would sort below "900"; as "00001000" and "00000900" they sort
                // like the numbers. The cell keeps the short form with its tag, so a test can tell
                // which source a row came from.
                window.rows.append({ { source.tag + QString::number(key) },
                    QStringLiteral("%1").arg(key, 8, 10, QLatin1Char('0')) });
            }
            // Set on the window that reaches the end, even when that window is full. The reader
            // learns from this flag, not from a short or empty window, that there is nothing more
            // to ask for.
            window.exhausted = offset + count >= source.size;
            co_return window;
        });
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds each one from the slot
// of the same name ending in `_data`, if there is one. A new test must be declared here to run,
// and a data slot whose name doesn't match its test supplies no rows.
class TestReportKit : public QObject
{
    Q_OBJECT
private slots:
    void cellsFollowTheirFormat_data();
    void cellsFollowTheirFormat();
    void cellColourFollowsTheData_data();
    void cellColourFollowsTheData();
    void windowsReadOnPastTheFirst();
    void mergedSourcesRunNewestFirst();
    void openingRangeCoversTheWholeMonth_data();
    void openingRangeCoversTheWholeMonth();
    void panelHidesForReportsWithoutRange_data();
    void panelHidesForReportsWithoutRange();
    void unknownNamesArePending();

    void billListsNewestFirstWithExactTotals();
    void lastDayIncludesItsLastSecond();
    void billReportsReadPastTheFirstWindow();
    void notesPageOnAfterTheLastRowRead();
    void partyAggregatesSkipIdlePartiesButCountEveryBill();
    void allPartiesRunZToA();
    void saleLinesByPartyAndByItem();
    void discountsOfBothSidesNewestFirst();
    void gstBillSplitsTaxFromTotal();
    void gstSidesFollowTheName();
    void gstSidesFollowTheKindNotTheTitle_data();
    void gstSidesFollowTheKindNotTheTitle();
    void cashflowDeductionsShowAsMoneyOut();
    void hsnSummaryGroupsLinesByCodeAndRate();
    void hsnSummaryAddsUpToBillsWithTheirOwnDiscountAndTax_data();
    void hsnSummaryAddsUpToBillsWithTheirOwnDiscountAndTax();
    void keptSaleTotalsAddUpLikeTheRows_data();
    void keptSaleTotalsAddUpLikeTheRows();
};

// Each row names a typed value, the format of its column and the text expected. The format matters
// as much as the value: the same kind of text is cut to its day under `Date` but left whole under
// `Text`.
void TestReportKit::cellsFollowTheirFormat_data()
{
    QTest::addColumn<ReportValue>("value");
    QTest::addColumn<ValueFormat>("format");
    QTest::addColumn<QString>("text");
    QTest::newRow("money") << ReportValue(Money::fromPaise(25000)) << ValueFormat::Money << "₹250.00";
    // A negative amount puts its minus after the rupee sign, "₹-12.50". A `Deduction` puts it
    // before, "-₹30.00", so the two stay distinct on screen.
    QTest::newRow("negative money") << ReportValue(Money::fromPaise(-1250)) << ValueFormat::Money
                                    << "₹-12.50";
    // The time is dropped, not rounded: half a second before midnight still shows as the 15th.
    QTest::newRow("date-time") << ReportValue(QStringLiteral("2026-03-15T23:59:59.500")) << ValueFormat::Date
                               << "2026-03-15";
    QTest::newRow("date alone") << ReportValue(QStringLiteral("2026-03-15")) << ValueFormat::Date
                                << "2026-03-15";
    QTest::newRow("quantity") << ReportValue(*Decimal::parse(u"2.5")) << ValueFormat::Quantity << "2.5";
    QTest::newRow("whole quantity") << ReportValue(Decimal::fromInt(3)) << ValueFormat::Quantity << "3";
    QTest::newRow("count") << ReportValue(qint64(3)) << ValueFormat::Count << "3";
    // An empty value shows a dash even in a money column, so "nothing here" can be told from an
    // amount of zero, which shows as ₹0.00.
    QTest::newRow("none") << ReportValue() << ValueFormat::Money << "-";
    QTest::newRow("empty text") << ReportValue(QString()) << ValueFormat::Text << "-";
}

void TestReportKit::cellsFollowTheirFormat()
{
    QFETCH(ReportValue, value);
    QFETCH(ValueFormat, format);
    QFETCH(QString, text);
    // `valueText` keeps the sign it is given. Whoever wants only the size must pass the value
    // through `absoluteValue` first, as the next check does: -25000 paise becomes ₹250.00.
    QCOMPARE(valueText(value, format), text);
    // The total bar shows the size; the colour tells the sign.
    QCOMPARE(valueText(absoluteValue(ReportValue(Money::fromPaise(-25000))), ValueFormat::Money),
        QString("₹250.00"));
    QVERIFY(isNegative(ReportValue(Money::fromPaise(-1))));
    // Zero counts as not negative, so a total of exactly nothing takes the same side as a positive
    // one.
    QVERIFY(!isNegative(ReportValue(Money())));
}

// A cell's colour comes from its column's flow and its typed value, never
// from a title or a shown text: a renamed column keeps its colour, a text
// that reads like a deduction stays text, and a negative amount is no
// money out.
void TestReportKit::cellColourFollowsTheData_data()
{
    QTest::addColumn<ReportColumn>("column");
    QTest::addColumn<ReportValue>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    const ReportColumn received { QStringLiteral("Received"), ValueFormat::Money, MoneyFlow::In };
    const ReportColumn paid { QStringLiteral("Paid"), ValueFormat::Money, MoneyFlow::Out };
    // No flow is given here, so the column's cells keep the plain text colour although the title
    // reads like money received.
    const ReportColumn amount { QStringLiteral("Cash In (+)"), ValueFormat::Money };
    const ReportColumn words { QStringLiteral("Particulars"), ValueFormat::Text };
    const ReportValue fifty(Money::fromRupees(50));
    QTest::newRow("money in, renamed") << received << fifty << "₹50.00" << theme::success;
    QTest::newRow("money out, renamed") << paid << fifty << "₹50.00" << theme::danger;
    // An empty value in a money-out column stays plain: the flow colours only a cell that holds an
    // amount.
    QTest::newRow("no money moved") << paid << ReportValue() << "-" << theme::text;
    QTest::newRow("titled like money in") << amount << fifty << "₹50.00" << theme::text;
    QTest::newRow("a negative amount")
        << amount << ReportValue(Money::fromPaise(-1250)) << "₹-12.50" << theme::text;
    // A `Deduction` holds a positive amount and brings its own minus sign and colour. It turns to
    // the danger colour even in a column without a flow.
    QTest::newRow("a deduction") << amount << ReportValue(Deduction { Money::fromRupees(30) }) << "-₹30.00"
                                 << theme::danger;
    // The type decides here, not the size: a deduction of zero still shows its minus and the
    // danger colour. The cashflow test below relies on the same rule.
    QTest::newRow("nothing deducted") << amount << ReportValue(Deduction {}) << "-₹0.00" << theme::danger;
    QTest::newRow("a text like a deduction")
        << words << ReportValue(QStringLiteral("Refund -₹30.00")) << "Refund -₹30.00" << theme::text;
}

void TestReportKit::cellColourFollowsTheData()
{
    QFETCH(ReportColumn, column);
    QFETCH(ReportValue, value);
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    ReportRowsModel model;
    // One column and one row are enough, since a cell's text and colour depend only on its own
    // column and value. Going through the model also checks that both reach the view by their Qt
    // roles.
    model.show({ column }, { ReportRow { { value } } });
    QCOMPARE(model.index(0, 0).data().toString(), text);
    QCOMPARE(model.index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), colour);
}

// Beyond the first window every row comes once, in order, and the reader
// stops at the end.
void TestReportKit::windowsReadOnPastTheFirst()
{
    // Row 0 is "r450" and the last is "r1", so the first and last cells together show that the
    // order held from one window to the next.
    CountingSource source { 450, 1, QStringLiteral("r") };
    const ReportRows rows = await(readAll(source.reader()));
    QCOMPARE(rows.size(), 450);
    QCOMPARE(std::get<QString>(rows.first().cells.first()), QString("r450"));
    QCOMPARE(std::get<QString>(rows.last().cells.first()), QString("r1"));
    // The count shows that the reader stopped at the window marked exhausted. Asking once more,
    // only to be told there is nothing left, would raise it.
    QCOMPARE(*source.reads, 3);

    // A source that skips rows is read on until the window is full.
    const RowReader sparse = windowedRows([](int offset, int count) -> QCoro::Task<SourceWindow> {
        SourceWindow window;
        // Only offsets 0, 1000, 2000, 3000 and 4000 give a row, which makes the five expected. The
        // offsets asked for have to land on those multiples: a reader that moved on by 300, say,
        // would hit only 0 and 3000.
        if (offset % 1000 == 0)
            window.rows.append({ { QString::number(offset) } });
        // Most windows here come back empty without being the last, so an empty window must not be
        // taken as the end. Only the flag ends the read, once the window reaches 5000.
        window.exhausted = offset + count >= 5000;
        co_return window;
    });
    const ReportRows kept = await(readAll(sparse));
    QCOMPARE(kept.size(), 5);
}

void TestReportKit::mergedSourcesRunNewestFirst()
{
    // The keys run from 600 down to 2 by twos here and from 750 down to 3 by threes in the other
    // source. They share the 100 multiples of 6 up to 600, so the merge has to handle ties as well
    // as plain interleaving.
    CountingSource evens { 300, 2, QStringLiteral("e") };
    CountingSource threes { 250, 3, QStringLiteral("t") };
    const ReportRows rows = await(readAll(newestFirst({ evens.reader(), threes.reader() })));
    // 300 and 250 make 550: a merge that took rows with equal keys for duplicates would come out
    // 100 short.
    QCOMPARE(rows.size(), 550);
    // The comparison allows equal neighbours because of the shared keys. It leaves open which
    // source comes first in a tie.
    for (qsizetype i = 1; i < rows.size(); ++i)
        QVERIFY2(rows.at(i - 1).sortKey >= rows.at(i).sortKey, qPrintable(rows.at(i).sortKey));
}

void TestReportKit::openingRangeCoversTheWholeMonth_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // The first row is also the last day of a year, where finding the month's end by way of the
    // next month has to step into the next year. The two February rows take the end from the
    // calendar: the 29th in 2028, the 28th in 2027.
    QTest::newRow("31 December") << QDate(2026, 12, 31) << "2026-12-01T00:00:00.000"
                                 << "2026-12-31T23:59:59.999";
    QTest::newRow("leap February") << QDate(2028, 2, 10) << "2028-02-01T00:00:00.000"
                                   << "2028-02-29T23:59:59.999";
    QTest::newRow("February") << QDate(2027, 2, 28) << "2027-02-01T00:00:00.000"
                              << "2027-02-28T23:59:59.999";
}

void TestReportKit::openingRangeCoversTheWholeMonth()
{
    QFETCH(QDate, today);
    QFETCH(QString, start);
    QFETCH(QString, end);
    // The range is made from days and `reportPeriod` turns it into the two ISO texts that queries
    // compare with. Checking the texts covers both steps, down to the final 999 milliseconds.
    const ReportPeriod period = reportPeriod(QStringLiteral("c"), openingRange(today));
    QCOMPARE(period.startIso, start);
    QCOMPARE(period.endIso, end);
    QCOMPARE(pickableDays(today).first, QDate(2020, 1, 1));
    // The last day that can be picked is today, though the opening range runs on to the month's
    // end. For 10 February 2028 the range ends on the 29th while picking stops at the 10th.
    QCOMPARE(pickableDays(today).last, today);
    // Day and month are written without leading zeros, day first.
    QCOMPARE(panelDayText(QDate(2025, 3, 1)), QString("1/3/2025"));
}

void TestReportKit::panelHidesForReportsWithoutRange_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shown");
    // The reports marked false show the state of stock or parties, and the panel would have
    // nothing to narrow. Similar wording is no guide: "Item Batch Report" hides it and "Item
    // Detail Report" shows it.
    QTest::newRow("stock summary") << "Stock Summary Report" << false;
    QTest::newRow("low stock") << "Low Stock Summary Report" << false;
    QTest::newRow("stock by category") << "Stock summary By Item Category" << false;
    QTest::newRow("batches") << "Item Batch Report" << false;
    QTest::newRow("all parties") << "All Parties Report" << false;
    QTest::newRow("item detail") << "Item Detail Report" << true;
    QTest::newRow("sale") << "Sale Report" << true;
    QTest::newRow("party statement words") << "Sale/Purchase by Party" << true;
}

void TestReportKit::panelHidesForReportsWithoutRange()
{
    QFETCH(QString, name);
    QFETCH(bool, shown);
    QCOMPARE(showsDateFilter(name), shown);
}

void TestReportKit::unknownNamesArePending()
{
    // A name that isn't found gives an empty result, so it must be tested before it is
    // dereferenced. The tests below dereference at once because they ask for names that are known
    // to exist.
    QVERIFY(!findReport(QStringLiteral("Stock Ageing Report")));
    QVERIFY(!findReport(QStringLiteral("sale report"))); // exact names only
    QVERIFY(findReport(QStringLiteral("Item Wise Discount")));
    // A pending report still yields one ordinary row with its own columns, and the name asked for
    // goes into the message. The same table can then show it without a special case.
    const ReportRows rows = pendingRows(QStringLiteral("Day Book"));
    QCOMPARE(rowTexts(rows.first(), pendingColumns()),
        QStringList({ "Pending", "Module 'Day Book' is under construction." }));
}

void TestReportKit::billListsNewestFirstWithExactTotals()
{
    ReportsFixture env;
    const QString asha = env.party(QStringLiteral("Asha"));
    const QString kiran = env.party(QStringLiteral("Kiran Traders"), QStringLiteral("Supplier"));
    // The figures after the date are the bill's total, its tax and its discount, in that order,
    // followed by the party. Amounts of 0.1 and 0.2 have no exact binary form, so adding them as
    // doubles would give 0.30000000000000004; the total must come from whole paise.
    env.sale(QStringLiteral("INV-1"), QStringLiteral("2026-03-02T09:00:00.000"), 0.1, 0, 0, asha);
    env.sale(QStringLiteral("INV-2"), QStringLiteral("2026-03-20T18:30:00.000"), 0.2, 0, 0, asha);
    // The bills are entered out of date order, so the order of the rows can't simply be the order
    // of entry. This one has no party and is listed under "Unknown".
    env.sale(QStringLiteral("INV-3"), QStringLiteral("2026-03-10T12:00:00.000"), 1234.57);
    env.sale(QStringLiteral("INV-0"), QStringLiteral("2026-02-28T23:59:59.999"), 999); // before the range
    // Purchases carry a day without a time, unlike sales. PB-2 on 31 March must still fall within
    // a range whose end is written with a time.
    env.purchase(QStringLiteral("PB-1"), QStringLiteral("2026-03-05"), 500.05, 0, 0, kiran);
    env.purchase(QStringLiteral("PB-2"), QStringLiteral("2026-03-31"), 0.1);

    const auto sales = shownReport(saleReport(), env.period(kMarch1, kMarch31));
    QCOMPARE(sales.rows,
        (QList<QStringList> { { "2026-03-20", "INV-2", "Asha", "₹0.20" },
            { "2026-03-10", "INV-3", "Unknown", "₹1234.57" }, { "2026-03-02", "INV-1", "Asha", "₹0.10" } }));
    // 0.20 + 1234.57 + 0.10 = 1234.87. INV-0 would have added 999, so the total also shows that
    // the bill before the range was left out of the sum, not just out of the rows.
    QCOMPARE(sales.total, QString("₹1234.87"));

    const auto purchases = shownReport(purchaseReport(), env.period(kMarch1, kMarch31));
    QCOMPARE(purchases.rows,
        (QList<QStringList> { { "2026-03-31", "PB-2", "Unknown", "₹0.10" },
            { "2026-03-05", "PB-1", "Kiran Traders", "₹500.05" } }));
    QCOMPARE(purchases.total, QString("₹500.15"));
    QCOMPARE(saleReport().totalLabel, QString("TOTAL SALES"));
    QCOMPARE(purchaseReport().columns.at(1).title, QString("Bill No"));
}

// A TO day covers the whole day, to its last millisecond.
void TestReportKit::lastDayIncludesItsLastSecond()
{
    ReportsFixture env;
    // Half a second before midnight lies inside the last day only if the range ends at
    // 23:59:59.999. An end at 23:59:59 would lose this bill, and an end at the next midnight could
    // let in the second one.
    env.sale(QStringLiteral("LATE"), QStringLiteral("2026-03-15T23:59:59.500"), 10);
    env.sale(QStringLiteral("NEXT"), QStringLiteral("2026-03-16T00:00:00.000"), 20);
    const auto shown = shownReport(saleReport(), env.period(kMarch1, QDate(2026, 3, 15)));
    QCOMPARE(shown.rows.size(), 1);
    QCOMPARE(shown.rows.first().at(1), QString("LATE"));
    QCOMPARE(shown.total, QString("₹10.00"));
}

void TestReportKit::billReportsReadPastTheFirstWindow()
{
    ReportsFixture env;
    Money expected;
    // Two full windows and 37 rows of a third, so the read crosses two window ends and finishes on
    // a partly filled one. The size follows `kWindowRows`, so the test keeps its point if the
    // window changes.
    for (int i = 0; i < kWindowRows * 2 + 37; ++i) {
        // Each amount differs from the others, starting at ₹100.01 and rising by 7 paise. If one
        // bill were read twice in place of another, the row count would still fit but the total
        // would not.
        const Money amount = Money::fromPaise(10001 + i * 7);
        expected += amount;
        env.sale(QStringLiteral("INV-%1").arg(i),
            QDateTime(QDate(2026, 3, 1 + i % 28), QTime(10, 0).addSecs(i)).toString(Qt::ISODateWithMs),
            amount.toStored(), 0, 0);
    }
    const auto shown = shownReport(saleReport(), env.period(kMarch1, kMarch31));
    QCOMPARE(shown.rows.size(), kWindowRows * 2 + 37);
    // The right number of rows could hide one bill repeated and another lost. As many distinct
    // numbers as rows rules that out.
    QSet<QString> numbers;
    for (const QStringList &row : shown.rows)
        numbers.insert(row.at(1));
    QCOMPARE(numbers.size(), shown.rows.size());
    QCOMPARE(shown.total, fmt::rupees2(expected));
}

// Notes are read a window at a time from the last row read on: many on one
// date and some without a date, across window ends, each come once, newest
// first and the undated last.
void TestReportKit::notesPageOnAfterTheLastRowRead()
{
    ReportsFixture env;
    const int notes = kWindowRows * 2 + 37;
    Money expected;
    for (int i = 0; i < notes; ++i) {
        const Money amount = Money::fromPaise(501 + i);
        expected += amount;
        // The note is written straight to its table as a record, which lets the date be null for
        // some of them.
        backend::Record row { { "company_id", env.companyId() },
            { "return_number", QStringLiteral("CN-%1").arg(i) }, { "total_amount", amount.toStored() },
            { "tax_amount", 0 } };
        // Ten notes share each moment; every seventh has no date.
        row.insert(QStringLiteral("return_date"),
            i % 7 == 0
                ? QJsonValue()
                : QJsonValue(
                    QDateTime(QDate(2026, 3, 1), QTime(9, 0)).addSecs(i / 10).toString(Qt::ISODateWithMs)));
        env.insert(QStringLiteral("sales_returns"), row);
    }
    // Empty start and end leave the period open on both sides, so the undated notes are read too.
    // `runReport` is used here because the checks below need the stored dates and the typed total.
    const ReportResult result = await(runReport(saleReport(), { env.companyId(), {}, {} }));
    QCOMPARE(result.rows.size(), notes);
    QSet<QString> numbers;
    // Once an undated note has been seen this stays true, and a dated note after it fails the
    // test. That is how the loop checks that the undated ones form one block at the end.
    bool undated = false;
    QString last;
    for (const ReportRow &row : result.rows) {
        numbers.insert(std::get<QString>(row.cells.at(1)));
        const QString date = std::get<QString>(row.cells.at(0));
        if (date.isEmpty()) {
            undated = true;
            continue;
        }
        QVERIFY2(!undated, "a dated note after an undated one");
        // ISO texts of one form sort like the times they stand for, so they can be compared as
        // they are. Equal dates are allowed, since up to ten notes share a second. A reader that
        // went on from the date alone would skip or repeat some of those, which the count of
        // distinct numbers would show.
        QVERIFY(last.isEmpty() || date <= last);
        last = date;
    }
    QCOMPARE(numbers.size(), notes);
    // Credit notes count against sales, and there are no bills here to offset them, so the Sale
    // Report's total is the notes' sum with its sign turned.
    QCOMPARE(std::get<Money>(result.total), -expected);
}

void TestReportKit::partyAggregatesSkipIdlePartiesButCountEveryBill()
{
    ReportsFixture env;
    const QString asha = env.party(QStringLiteral("Asha"));
    const QString kiran = env.party(QStringLiteral("Kiran Traders"), QStringLiteral("Supplier"));
    const QString idle = env.party(QStringLiteral("Idle"));
    const QString zero = env.party(QStringLiteral("Zero"));
    env.sale(QStringLiteral("1"), QStringLiteral("2026-03-02T09:00:00.000"), 100.10, 0, 0, asha);
    env.sale(QStringLiteral("2"), QStringLiteral("2026-03-03T09:00:00.000"), 200.20, 0, 0, asha);
    env.purchase(QStringLiteral("P1"), QStringLiteral("2026-03-04"), 300.30, 0, 0, kiran);
    // Asha is a customer who also sold something, so one party has figures on both sides. They
    // must share a row, ₹300.30 sold and ₹5.00 bought, instead of making two.
    env.purchase(QStringLiteral("P2"), QStringLiteral("2026-03-04"), 5, 0, 0, asha);
    // This party does have a bill in range, but for nothing. It gets no row: what keeps a party in
    // the list is an amount, not the presence of a bill.
    env.sale(QStringLiteral("3"), QStringLiteral("2026-03-05T09:00:00.000"), 0, 0, 0, zero);
    env.sale(QStringLiteral("4"), QStringLiteral("2026-03-06T09:00:00.000"), 40, 0, 0); // no party
    env.sale(
        QStringLiteral("5"), QStringLiteral("2026-04-06T09:00:00.000"), 1000, 0, 0, idle); // out of range
    Q_UNUSED(idle);

    // The two reports differ here only in the label of their total; rows and figures are expected
    // to be the same, so one loop checks both.
    for (const auto &[title, label] : { std::pair { "Sale/Purchase by Party", "TOTAL VOLUME" },
             std::pair { "Party Wise Profit & Loss", "PARTY WISE VOLUME" } }) {
        const ReportDefinition report = *findReport(QString::fromUtf8(title));
        QCOMPARE(report.totalLabel, QString::fromUtf8(label));
        const auto shown = shownReport(report, env.period(kMarch1, kMarch31));
        // The bill without a party last, under the name it prints: the rows
        // add up to the total, which counts every bill in range.
        QCOMPARE(shown.rows,
            (QList<QStringList> { { "Asha", "Customer", "₹300.30", "₹5.00" },
                { "Kiran Traders", "Supplier", "₹0.00", "₹300.30" },
                { "Walk-in Customer", "Customer", "₹40.00", "₹0.00" } }));
        // The total adds both sides, it doesn't net them: 300.30 + 40.00 sold and 5.00 + 300.30
        // bought make 645.60. The bill of 1000 in April stays out.
        QCOMPARE(shown.total, QString("₹645.60"));
    }
}

void TestReportKit::allPartiesRunZToA()
{
    ReportsFixture env;
    env.party(QStringLiteral("Asha"), QStringLiteral("Customer"), QStringLiteral("98200 11111"), 250.25);
    // The balance is signed, and a negative one lowers the total: -500 + 0.10 + 250.25 = -249.65.
    // The empty phone number shows as a dash.
    env.party(QStringLiteral("Zeta Pharma"), QStringLiteral("Supplier"), QString(), -500);
    env.party(QStringLiteral("Mohan"), QStringLiteral("Customer"), QString(), 0.1);
    const ReportDefinition report = allPartiesReport();
    // No range: every party, whatever the period.
    const auto shown = shownReport(report, env.period(QDate(2020, 1, 1), QDate(2020, 1, 1)));
    QCOMPARE(shown.rows,
        (QList<QStringList> { { "Zeta Pharma", "Supplier", "-", "₹-500.00" },
            { "Mohan", "Customer", "-", "₹0.10" }, { "Asha", "Customer", "98200 11111", "₹250.25" } }));
    QCOMPARE(shown.total, QString("₹-249.65"));
    QCOMPARE(report.totalLabel, QString("NET RECEIVABLES"));
}

void TestReportKit::saleLinesByPartyAndByItem()
{
    ReportsFixture env;
    const QString asha = env.party(QStringLiteral("Asha"));
    const QString syrup = env.item(QStringLiteral("Syrup"));
    const QString soap = env.item(QStringLiteral("Soap"));
    // 120 of lines less a discount of 12: each line at its share of the 108
    // the bill charged.
    const QString older
        = env.sale(QStringLiteral("1"), QStringLiteral("2026-03-02T09:00:00.000"), 108, 0, 12, asha);
    const QString newer = env.sale(QStringLiteral("2"), QStringLiteral("2026-03-09T09:00:00.000"), 45.25);
    // The line amounts are those before the bill's discount. With 108 charged for 120 of lines,
    // the syrup comes to 90 × 108 / 120 = 81.00 and the soap to 30 × 108 / 120 = 27.00.
    env.saleLine(older, syrup, 2, 90);
    env.saleLine(older, soap, 1.5, 30);
    env.saleLine(newer, syrup, 1, 45.25);
    // A syrup returned: a row of its own, taken off.
    const QString note = env.creditNote(
        QStringLiteral("CN-1"), QStringLiteral("2026-03-10T09:00:00.000"), 45.25, 0, 0, asha);
    env.creditLine(note, syrup, QString(), 1, 45.25);

    const auto byParty = shownReport(partyReportByItems(), env.period(kMarch1, kMarch31));
    QCOMPARE(byParty.rows,
        (QList<QStringList> { { "Asha", "Syrup", "-1", "₹-45.25" }, { "Unknown", "Syrup", "1", "₹45.25" },
            { "Asha", "Syrup", "2", "₹81.00" }, { "Asha", "Soap", "1.5", "₹27.00" } }));
    // The Sale Report's total: the bills less the credit note.
    QCOMPARE(byParty.total, QString("₹108.00"));
    QCOMPARE(byParty.total,
        shownReport(*findReport(QStringLiteral("Sale Report")), env.period(kMarch1, kMarch31)).total);
    const auto byItem = shownReport(itemReportByParty(), env.period(kMarch1, kMarch31));
    QCOMPARE(byItem.total, byParty.total);
    QCOMPARE(byItem.rows.size(), byParty.rows.size());
    // The second report must be the first with party and item changing places, in the same row
    // order. Comparing it row by row against swapped copies keeps a single set of expected figures
    // for both.
    for (qsizetype i = 0; i < byItem.rows.size(); ++i) {
        QStringList swapped = byParty.rows.at(i);
        swapped.swapItemsAt(0, 1);
        QCOMPARE(byItem.rows.at(i), swapped);
    }
    QCOMPARE(itemReportByParty().columns.first().title, QString("Item"));
}

void TestReportKit::discountsOfBothSidesNewestFirst()
{
    ReportsFixture env;
    env.sale(QStringLiteral("S1"), QStringLiteral("2026-03-10T15:00:00.000"), 450, 0, 50.05);
    env.purchase(QStringLiteral("P1"), QStringLiteral("2026-03-10"), 900, 0, 100.10);
    // No discount, so this bill gets no row. P2 below has one of a single paisa and does, which
    // puts the limit at anything above zero.
    env.sale(QStringLiteral("S2"), QStringLiteral("2026-03-12T08:00:00.000"), 300, 0, 0);
    env.purchase(QStringLiteral("P2"), QStringLiteral("2026-03-20"), 300, 0, 0.01);
    // Stamped at the very first moment of the range, which still belongs to it.
    env.sale(QStringLiteral("S3"), QStringLiteral("2026-03-01T00:00:00.000"), 90, 0, 10);
    for (const char *title : { "Discount Report", "Item Wise Discount" }) {
        const auto shown
            = shownReport(*findReport(QString::fromLatin1(title)), env.period(kMarch1, kMarch31));
        // The amounts are the bills' totals as stored, with the discount already taken off. On 10
        // March the sale made at 15:00 comes before the purchase, whose bare date counts as the
        // start of its day.
        QCOMPARE(shown.rows,
            (QList<QStringList> { { "2026-03-20", "Purchase", "P2", "₹300.00", "₹0.01" },
                { "2026-03-10", "Sale", "S1", "₹450.00", "₹50.05" },
                { "2026-03-10", "Purchase", "P1", "₹900.00", "₹100.10" },
                { "2026-03-01", "Sale", "S3", "₹90.00", "₹10.00" } }));
        QCOMPARE(shown.total, QString("₹160.16"));
    }
}

void TestReportKit::gstBillSplitsTaxFromTotal()
{
    ReportsFixture env;
    const QString asha = env.party(QStringLiteral("Asha"));
    // The stored total includes the tax, so the taxable amount is worked back from it: 590 - 90 =
    // 500. The report's own total is the tax alone, ₹90.00, not the sum of the bills.
    env.sale(QStringLiteral("INV-9"), QStringLiteral("2026-03-10T11:00:00.000"), 590, 90, 0, asha);
    env.sale(QStringLiteral("INV-10"), QStringLiteral("2026-03-11T11:00:00.000"), 120); // no tax
    const auto shown = shownReport(*findReport(QStringLiteral("GSTR-1")), env.period(kMarch1, kMarch31));
    QCOMPARE(shown.rows,
        (QList<QStringList> { { "2026-03-11", "Sale", "INV-10", "Unknown", "₹120.00", "₹0.00", "₹120.00" },
            { "2026-03-10", "Sale", "INV-9", "Asha", "₹500.00", "₹90.00", "₹590.00" } }));
    QCOMPARE(shown.total, QString("₹90.00"));
}

void TestReportKit::gstSidesFollowTheName()
{
    ReportsFixture env;
    env.sale(QStringLiteral("S1"), QStringLiteral("2026-03-10T11:00:00.000"), 112, 12);
    // Stamped at midnight, the same moment that P1's bare date stands for. That makes a tie, and
    // the checks below avoid expecting an order within it.
    env.sale(QStringLiteral("S2"), QStringLiteral("2026-03-10T00:00:00.000"), 105.05, 5.05);
    env.purchase(QStringLiteral("P1"), QStringLiteral("2026-03-10"), 56, 6.01);
    env.purchase(QStringLiteral("P2"), QStringLiteral("2026-03-12"), 10, 0);

    const ReportPeriod period = env.period(kMarch1, kMarch31);
    const auto purchasesOnly = shownReport(*findReport(QStringLiteral("GSTR-2")), period);
    QCOMPARE(purchasesOnly.rows.size(), 2);
    const ReportResult gstr2 = await(runReport(*findReport(QStringLiteral("GSTR-2")), period));
    // Tax on purchases counts against tax on sales, so a report of purchases alone has a negative
    // total: 6.01 and 0 give -601 paise. The typed result is read because the sign is the point
    // here.
    QCOMPARE(std::get<Money>(gstr2.total), Money::fromPaise(-601));
    QVERIFY(isNegative(gstr2.total));

    const auto both = shownReport(*findReport(QStringLiteral("GSTR-3B")), period);
    // 12.00 + 5.05 on sales less 6.01 + 0 on purchases is 11.04.
    QCOMPARE(both.total, QString("₹11.04"));
    QStringList order;
    for (const QStringList &row : both.rows)
        order.append(row.at(2));
    // The sale at 11:00 is newer than the purchase of that day, which is its midnight.
    QCOMPARE(order.first(), QString("P2"));
    QCOMPARE(order.at(1), QString("S1"));
    QCOMPARE(order.size(), 4);
    for (const char *title : { "GST Transaction report", "GSTR-9", "SAC Report" }) {
        const auto same = shownReport(*findReport(QString::fromLatin1(title)), period);
        QCOMPARE(same.total, both.total);
        // Compared as sets, so the order of the two bills tied at midnight doesn't matter. The
        // equal totals checked just above cover the amounts.
        QCOMPARE(QSet<QStringList>(same.rows.begin(), same.rows.end()),
            QSet<QStringList>(both.rows.begin(), both.rows.end()));
    }
}

// The sides come from the report's kind: a renamed report keeps them, and a
// title naming one side decides nothing.
void TestReportKit::gstSidesFollowTheKindNotTheTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<GstSides>("sides");
    QTest::addColumn<QStringList>("bills");
    QTest::addColumn<QString>("total");
    QTest::newRow("sales, renamed") << "Outward supplies" << GstSides::Sales << QStringList { "S1" }
                                    << "₹12.00";
    QTest::newRow("purchases, renamed")
        << "Inward supplies" << GstSides::Purchases << QStringList { "P1" } << "₹-6.00";
    // The title is the one the sales-only report carries, yet `GstSides::Both` must bring in the
    // purchase as well: 12.00 - 6.00 = 6.00. The bills are expected newest first, the sale of the
    // 10th before the purchase of the 9th.
    QTest::newRow("both, titled as sales")
        << "GSTR-1" << GstSides::Both << QStringList { "S1", "P1" } << "₹6.00";
}

void TestReportKit::gstSidesFollowTheKindNotTheTitle()
{
    QFETCH(QString, title);
    QFETCH(GstSides, sides);
    QFETCH(QStringList, bills);
    QFETCH(QString, total);
    ReportsFixture env;
    env.sale(QStringLiteral("S1"), QStringLiteral("2026-03-10T11:00:00.000"), 112, 12);
    env.purchase(QStringLiteral("P1"), QStringLiteral("2026-03-09"), 56, 6);
    const auto shown = shownReport(gstBillReport(title, sides), env.period(kMarch1, kMarch31));
    QStringList numbers;
    for (const QStringList &row : shown.rows)
        numbers.append(row.at(2));
    QCOMPARE(numbers, bills);
    QCOMPARE(shown.total, total);
}

// The cashflow's payments out and expenses are deductions: shown "-₹" and
// in the colour of money out, the money received beside them plain.
void TestReportKit::cashflowDeductionsShowAsMoneyOut()
{
    ReportsFixture env;
    const ReportDefinition cashflow = *findReport(QStringLiteral("Cashflow"));
    ReportRowsModel model;
    // No bill or payment is entered, so the amounts are all zero. The report still gives its fixed
    // rows, and a zero deduction must look like one; a colour chosen by comparing the amount with
    // zero would fail here.
    model.show(cashflow.columns, await(runReport(cashflow, env.period(kMarch1, kMarch31))).rows);
    const auto colour
        = [&model](int row) { return model.index(row, 1).data(Qt::ForegroundRole).value<QBrush>().color(); };
    QCOMPARE(colour(0), theme::text);
    QCOMPARE(colour(1), theme::danger);
    QCOMPARE(colour(2), theme::danger);
    QCOMPARE(model.cellText(2, 1), QString("-₹0.00"));
}

void TestReportKit::hsnSummaryGroupsLinesByCodeAndRate()
{
    ReportsFixture env;
    const QString tablets = env.item(QStringLiteral("Tablets"), QStringLiteral("3004"));
    const QString syrup = env.item(QStringLiteral("Syrup"), QStringLiteral("3004"));
    const QString shirt = env.item(QStringLiteral("Shirt"), QStringLiteral("6109"));
    // Each bill's tax is its lines' tax, as the invoice stores it.
    const QString first
        = env.sale(QStringLiteral("1"), QStringLiteral("2026-03-03T10:00:00.000"), 253.75, 18.75);
    env.saleLine(first, tablets, 2, 100.00, 12);
    env.saleLine(first, shirt, 1, 135.00, 5);
    const QString second = env.sale(QStringLiteral("2"), QStringLiteral("2026-03-04T10:00:00.000"), 84, 9);
    env.saleLine(second, syrup, 3, 75.00, 12);

    const ReportPeriod period = env.period(kMarch1, kMarch31);
    const ReportDefinition hsn = saleSummaryByHsn();
    const auto shown = shownReport(hsn, period);
    // Tablets and syrup are different items on different bills, but share the code 3004 and the
    // rate, so they make one row: 100.00 + 75.00 = 175.00 with 12.00 + 9.00 = 21.00 of tax.
    QCOMPARE(shown.rows,
        (QList<QStringList> { { "3004", "12%", "₹175.00", "₹21.00", "₹196.00" },
            { "6109", "5%", "₹135.00", "₹6.75", "₹141.75" } }));
    const ReportResult groups = await(runReport(hsn, period));
    const ReportResult gstr1 = await(runReport(*findReport(QStringLiteral("GSTR-1")), period));
    // The groups' tax is GSTR-1's net tax; their totals its bills' totals.
    QCOMPARE(std::get<Money>(groups.total), std::get<Money>(gstr1.total));
    // Both sums use typed amounts and reach 337.75 by different ways: 196.00 + 141.75 over the
    // groups, 253.75 + 84.00 over the bills. Column 4 holds the total in the HSN rows and column 6
    // in the GST rows, so moving a column in either report breaks this check.
    Money groupTotals;
    for (const ReportRow &row : groups.rows)
        groupTotals += std::get<Money>(row.cells.at(4));
    Money billTotals;
    for (const ReportRow &row : gstr1.rows)
        billTotals += std::get<Money>(row.cells.at(6));
    QCOMPARE(groupTotals, billTotals);
    QCOMPARE(hsn.totalLabel, QString("NET GST PAYABLE (Sales - Purchase)"));
}

void TestReportKit::hsnSummaryAddsUpToBillsWithTheirOwnDiscountAndTax_data()
{
    QTest::addColumn<double>("tabletsAmount"); // HSN 3004 at 12%
    QTest::addColumn<double>("shirtAmount"); // HSN 6109 at 5%
    QTest::addColumn<double>("discount");
    QTest::addColumn<double>("billTaxPercent");
    QTest::addColumn<QList<QStringList>>("rows");

    // Beside the bill, a plain one: 75.00 of tablets at 12% (tax 9.00). The
    // bill's discount is spread over its lines by amount and its tax by each
    // line's GST on its share; a bill tax adds to the rate its lines were
    // charged. The first row is always the plain bill's.
    const QStringList plain { "3004", "12%", "₹75.00", "₹9.00", "₹84.00" };
    // The 20.00 is split evenly over two equal lines, leaving 90.00 each. Without a bill tax the
    // tablets stay at 12% and join the plain bill's row: 90.00 + 75.00 = 165.00 and 10.80 + 9.00 =
    // 19.80.
    QTest::newRow("bill discount") << 100.0 << 100.0 << 20.0 << 0.0
                                   << QList<QStringList> { { "3004", "12%", "₹165.00", "₹19.80", "₹184.80" },
                                          { "6109", "5%", "₹90.00", "₹4.50", "₹94.50" } };
    // The bill's 10% is added to each line's own rate, 12 + 10 = 22 and 5 + 10 = 15. Rows are kept
    // apart by rate as well as code, so these tablets no longer share a row with the plain bill's.
    QTest::newRow("bill tax") << 100.0 << 100.0 << 0.0 << 10.0
                              << QList<QStringList> { plain,
                                     { "3004", "22%", "₹100.00", "₹22.00", "₹122.00" },
                                     { "6109", "15%", "₹100.00", "₹15.00", "₹115.00" } };
    QTest::newRow("both") << 100.0 << 100.0 << 20.0 << 10.0
                          << QList<QStringList> { plain, { "3004", "22%", "₹90.00", "₹19.80", "₹109.80" },
                                 { "6109", "15%", "₹90.00", "₹13.50", "₹103.50" } };
    // The shares of the discount don't come out in whole paise: 33.33 - 3.333 = 29.997 and 66.67 -
    // 6.667 = 60.003. They must settle at 30.00 and 60.00, which still make the 90.00 the bill
    // charged, with 9.00 and 13.80 of tax.
    QTest::newRow("odd paise") << 33.33 << 66.67 << 10.0 << 18.0
                               << QList<QStringList> { plain, { "3004", "30%", "₹30.00", "₹9.00", "₹39.00" },
                                      { "6109", "23%", "₹60.00", "₹13.80", "₹73.80" } };
    // Nothing left to tax: the bill's lines leave no row.
    QTest::newRow("discount of everything") << 40.0 << 60.0 << 100.0 << 18.0 << QList<QStringList> { plain };
}

void TestReportKit::hsnSummaryAddsUpToBillsWithTheirOwnDiscountAndTax()
{
    QFETCH(double, tabletsAmount);
    QFETCH(double, shirtAmount);
    QFETCH(double, discount);
    QFETCH(double, billTaxPercent);
    QFETCH(QList<QStringList>, rows);

    ReportsFixture env;
    const QString tablets = env.item(QStringLiteral("Tablets"), QStringLiteral("3004"));
    const QString shirt = env.item(QStringLiteral("Shirt"), QStringLiteral("6109"));
    // The bill stores what its totals make of its lines, its discount and its tax.
    const documents::DocumentTotals totals
        = documents::computeDocumentTotals({ { Money::fromStored(tabletsAmount), Decimal::fromInt(12) },
                                               { Money::fromStored(shirtAmount), Decimal::fromInt(5) } },
            Money::fromStored(discount), Decimal::fromStored(billTaxPercent));
    // The bill is written as a record because it has to carry `tax_percentage`. Its totals come
    // from `computeDocumentTotals`, so the report is held to the same figures a stored bill would
    // have, down to the rounding.
    const QString bill = env.insert(QStringLiteral("sale_bills"),
        { { "company_id", env.companyId() }, { "bill_number", "1" },
            { "bill_date", "2026-03-03T10:00:00.000" }, { "total_amount", totals.grandTotal.toStored() },
            { "tax_amount", totals.totalCalculatedTax.toStored() }, { "tax_percentage", billTaxPercent },
            { "discount_amount", totals.discount.toStored() } });
    env.saleLine(bill, tablets, 2, tabletsAmount, 12);
    env.saleLine(bill, shirt, 1, shirtAmount, 5);
    const QString plain = env.sale(QStringLiteral("2"), QStringLiteral("2026-03-04T10:00:00.000"), 84, 9);
    env.saleLine(plain, tablets, 3, 75.00, 12);

    const ReportPeriod period = env.period(kMarch1, kMarch31);
    // The texts are compared first to fix the split into groups. The sums below then show that the
    // groups lose nothing to rounding against the bills themselves.
    QCOMPARE(shownReport(saleSummaryByHsn(), period).rows, rows);
    // The rows add up to the bills, and their tax is GSTR-1's.
    const ReportResult hsn = await(runReport(saleSummaryByHsn(), period));
    Money taxable;
    Money tax;
    Money total;
    for (const ReportRow &row : hsn.rows) {
        taxable += std::get<Money>(row.cells.at(2));
        tax += std::get<Money>(row.cells.at(3));
        total += std::get<Money>(row.cells.at(4));
    }
    // 75, 9 and 84 are the plain bill's taxable amount, tax and total. They are added because the
    // report covers both bills while `totals` describes only the first.
    QCOMPARE(taxable, totals.taxableAmount + Money::fromRupees(75));
    QCOMPARE(tax, totals.totalCalculatedTax + Money::fromRupees(9));
    QCOMPARE(total, totals.grandTotal + Money::fromRupees(84));
    QCOMPARE(std::get<Money>(hsn.total), tax);
    const ReportResult gstr1 = await(runReport(*findReport(QStringLiteral("GSTR-1")), period));
    QCOMPARE(std::get<Money>(gstr1.total), tax);
}

namespace {

// Three figures in one text let a single comparison of two maps check them all, and a mismatch can
// be read as it stands. Both ways of adding up must use this same function, or they would differ
// by format alone.
QString soldFigures(Decimal quantity, Decimal free, Money amount)
{
    return QStringLiteral("%1 + %2 free, %3").arg(quantity.toText(), free.toText(), fmt::rupees2(amount));
}

// What every sale line adds up to per item, read row by row: the reference.
QMap<QString, QString> soldFromRows(const QString &companyId)
{
    // The period is empty at both ends, so the lines are taken whatever the date of their bill,
    // and those of a bill without a date are included.
    const backend::Records lines = await(periodQuery(QStringLiteral("sale_bill_items"),
        ReportPeriod { companyId, {}, {} }, QStringLiteral("item_id, quantity, free_quantity, total_price"))
                                             .execute());
    struct Sums
    {
        Decimal quantity;
        Decimal free;
        // Kept unrounded while the lines are added. The sum is rounded to the paisa once, at the
        // end; rounding line by line could drift from a total that was kept exactly.
        Exact amount;
    };
    QMap<QString, Sums> sums;
    for (const backend::Record &line : lines) {
        Sums &sum = sums[records::textField(line, "item_id")];
        sum.quantity = sum.quantity + records::decimalField(line, "quantity");
        sum.free = sum.free + records::decimalField(line, "free_quantity");
        sum.amount = sum.amount + Exact(records::decimalField(line, "total_price"));
    }
    QMap<QString, QString> shown;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        shown.insert(it.key(), soldFigures(it->quantity, it->free, roundToPaisa(it->amount)));
    return shown;
}

QMap<QString, QString> soldFromTotals(const QString &companyId)
{
    QMap<QString, QString> shown;
    // One group per item is expected. A second one would replace the first in the map, so the
    // warning names the item and makes the mismatch that follows easier to trace.
    for (const kept::SoldGroup &group : await(kept::soldByItem(companyId))) {
        if (shown.contains(group.itemId))
            qWarning("%s twice", qPrintable(group.itemId));
        shown.insert(group.itemId, soldFigures(group.quantity, group.free, group.amount));
    }
    return shown;
}

QString billFigures(const kept::BillGroup &group)
{
    // The count goes in first and fills %1. The three amounts then go in together in one pass, so
    // a text already inserted isn't searched for markers again.
    return QStringLiteral("%1 bills, %2, tax %3, discount %4")
        .arg(group.bills)
        .arg(fmt::rupees2(group.total), fmt::rupees2(group.tax), fmt::rupees2(group.discount));
}

QMap<QString, QString> billsFromRows(const ReportPeriod &period)
{
    const backend::Records bills = await(periodQuery(
        kSaleBills, period, QStringLiteral("tax_percentage, total_amount, tax_amount, discount_amount"))
                                             .execute());
    QMap<QString, kept::BillGroup> groups;
    for (const backend::Record &bill : bills) {
        // A bill without a rate is kept apart from one with a rate of 0: it goes under "-", the
        // other under its number. `billsFromTotals` must use the same keys, since the two maps are
        // compared key by key.
        const std::optional<Decimal> rate = records::optionalDecimalField(bill, "tax_percentage");
        kept::BillGroup &group = groups[rate ? rate->toText() : QStringLiteral("-")];
        group.bills += 1;
        group.total += moneyOf(bill, "total_amount");
        group.tax += moneyOf(bill, "tax_amount");
        group.discount += moneyOf(bill, "discount_amount");
    }
    QMap<QString, QString> shown;
    for (auto it = groups.cbegin(); it != groups.cend(); ++it)
        shown.insert(it.key(), billFigures(*it));
    return shown;
}

QMap<QString, QString> billsFromTotals(const ReportPeriod &period)
{
    QMap<QString, QString> shown;
    for (const kept::BillGroup &group : await(kept::billGroups(period)))
        shown.insert(
            group.taxPercentage ? group.taxPercentage->toText() : QStringLiteral("-"), billFigures(group));
    return shown;
}

} // namespace

void TestReportKit::keptSaleTotalsAddUpLikeTheRows_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // An empty start or end leaves that side of the period open. The other bounds come from
    // `rangeStartIso` and `rangeEndIso`, so a whole day runs from its first to its last
    // millisecond, as it does for a range picked on screen.
    const auto row
        = [](const char *name, QString start, QString end) { QTest::newRow(name) << start << end; };
    const auto from = [](int y, int m, int d) { return rangeStartIso(QDate(y, m, d)); };
    const auto upTo = [](int y, int m, int d) { return rangeEndIso(QDate(y, m, d)); };
    row("all time", {}, {});
    row("a year", from(2026, 1, 1), upTo(2026, 12, 31));
    row("one whole month", from(2026, 2, 1), upTo(2026, 2, 28));
    // Takes both paths at once: February is whole and can come from the kept totals, while the
    // days from 15 January and up to 10 March have to be read from the bills.
    row("mid-month to mid-month", from(2026, 1, 15), upTo(2026, 3, 10));
    // One day holds no whole month, so this adds up from bills alone. The next row does the same
    // from the other side of the month's turn.
    row("the last day of a month", from(2026, 1, 31), upTo(2026, 1, 31));
    row("the first day of a month", from(2026, 2, 1), upTo(2026, 2, 1));
    row("from a 1st on", from(2026, 2, 1), {});
    row("from mid-month on", from(2026, 1, 31), {});
    row("up to a month's end", {}, upTo(2026, 2, 28));
    row("up to mid-month", {}, upTo(2026, 3, 15));
    // February starts ten hours late here, so it must not be taken as a whole month although the
    // day is the 1st. The next row is its mirror: the end falls on the last day of February but an
    // hour before it is over.
    row("a start after midnight", QStringLiteral("2026-02-01T10:00:00.000"), upTo(2026, 3, 31));
    row("an end before the last moment", from(2026, 1, 1), QStringLiteral("2026-02-28T23:00:00.000"));
    row("over a year's turn", from(2025, 12, 1), upTo(2026, 1, 31));
}

// The reports read whole months from the totals the database keeps and the
// days around them from the bills: for any period they add up exactly as
// the period's rows do, bills stamped at a month's first and last moment
// (with and without a zone) and bills without a date included; the lines'
// totals by item add up as every line does.
void TestReportKit::keptSaleTotalsAddUpLikeTheRows()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    ReportsFixture env;
    const QString rice = env.item(QStringLiteral("Rice"));
    const QString soap = env.item(QStringLiteral("Soap"));
    const QString riceBatch = env.batch(rice, QStringLiteral("R1"), 10, 40.0);
    // The moments ending in Z are in UTC, the others name no zone. Nothing here states which month
    // a Z moment belongs to; the test asks only that the kept totals and the rows place it on the
    // same side of each bound.
    const QStringList moments { QStringLiteral("2025-12-31T10:00:00.000"),
        QStringLiteral("2026-01-15T00:00:00.000"), QStringLiteral("2026-01-31T18:30:00.000Z"),
        QStringLiteral("2026-01-31T23:59:59.999"), QStringLiteral("2026-02-01T00:00:00.000"),
        QStringLiteral("2026-02-01T05:00:00.000Z"), QStringLiteral("2026-02-28T23:59:59.999Z"),
        QStringLiteral("2026-03-01T00:00:00.000"), QStringLiteral("2026-03-15T23:59:59.999"),
        QStringLiteral("2026-03-31T23:59:59.999") };
    int n = 0;
    for (const QString &moment : moments) {
        ++n;
        // Totals run from 101 to 110, so a bill put in the wrong period changes the sum by an
        // amount that points to it. Every third bill has a discount of 5, which keeps that column
        // from being the same for all.
        const QString bill
            = env.sale(QStringLiteral("S%1").arg(n), moment, 100.0 + n, 18.0, n % 3 == 0 ? 5.0 : 0.0);
        // Bills 4 and 8 get their rate by an update after they were stored. The kept totals must
        // follow the change and count each under 12 only, no longer under the group it was first
        // put in.
        if (n % 4 == 0)
            env.update(QStringLiteral("sale_bills"), bill, { { "tax_percentage", 12.0 } });
        env.batchLine(bill, rice, riceBatch, 0.5 * n, n % 2, 10.25 * n);
        // A quantity of 0.333333 has to add up without loss: ten such lines and the 2 of the
        // undated bill make 5.33333. Going through binary fractions could show a different last
        // digit.
        env.saleLine(bill, soap, 0.333333, 3.33, n % 2 == 0 ? 18.0 : 5.0);
    }
    // Neither date, tax nor discount is given, so both ways of adding up also have to agree on a
    // bill with those fields missing.
    const QString undated = env.insert(
        QStringLiteral("sale_bills"), { { "company_id", env.companyId() }, { "total_amount", 7.0 } });
    env.saleLine(undated, soap, 2, 7.0, 5.0);
    const ReportPeriod period { env.companyId(), start, end };
    // The bills are compared for the row's period. The items' totals below take no period, so they
    // cover all lines and must come out the same for each row.
    QCOMPARE(billsFromTotals(period), billsFromRows(period));
    QCOMPARE(soldFromTotals(env.companyId()), soldFromRows(env.companyId()));
}

// Runs with a core application and no window system; the colours and brushes tested are plain
// values that need no screen. The .moc include that follows is required because the `Q_OBJECT`
// class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestReportKit)
#include "test_report_kit.moc"
