// Reports page by their order's key and the id, never by a count of rows
// skipped: rows that tie on the key across a window's edge are each read
// once.
#include "reports_fixture.h"
#include "support/deadlines.h"

#include "features/reports/party_statement_model.h"
#include "features/reports/report_library.h"

#include <QTest>

using namespace sorvik;
using namespace sorvik::reports;
using sorvik::test::await;
using sorvik::test::ReportsFixture;

namespace {

// More than a window, so every read crosses an edge.
constexpr int kTwins = kWindowRows + 7;
// Falls inside the March period the reports are run for, so no twin is dropped by date.
const QString kDay = QStringLiteral("2026-03-10");
const QString kMoment = QStringLiteral("2026-03-10T10:00:00.000Z");

// Money text of row i as the reports print it, 100 + i rupees: 0 gives "₹100.00" and 7 gives
// "₹107.00". No two rows share a text, so a missing or repeated row can be told by its amount.
QString amountText(int i)
{
    return QStringLiteral("₹%1.00").arg(100 + i);
}

// Every row ties with the others on what its report orders by (one day,
// one name, one stock, one moment) and differs in one shown figure.
struct TwinsShop : ReportsFixture
{
    TwinsShop()
    {
        // Each turn adds one row of every kind, all carrying the same i in their number or amount.
        // A report that lists one kind must therefore show exactly kTwins of them.
        for (int i = 0; i < kTwins; ++i) {
            const double amount = 100 + i;
            const QString n = QString::number(i);
            // The call needs this-> because the new local already hides the fixture's method of
            // the same name.
            const QString party = this->party(QStringLiteral("Twin"), QStringLiteral("Customer"), {}, amount);
            const QString item = stockedItem(QStringLiteral("Same"), QString(), 1, amount);
            insert(QStringLiteral("batches"),
                { { "company_id", companyId() }, { "item_id", item }, { "batch_stock", 1 },
                    { "purchase_price", amount }, { "batch_no", "B-" + n }, { "created_at", kMoment } });
            // The discount of 1, here and on the purchase, brings both bills into the Discount
            // Report.
            const QString bill = sale("S-" + n, kDay, amount, 1, 1, party);
            saleLine(bill, item, 1, amount);
            purchase("P-" + n, kDay, amount, 1, 1);
            expense(kDay, "C-" + n, amount, "E-" + n);
            payment(party, kDay, QStringLiteral("Payment In"), amount, "Pay-" + n);
            fundEntry(kMoment, QStringLiteral("bank"), QStringLiteral("in"), amount, {}, {}, "F-" + n);
        }
    }
};

// The document numbers the constructor gave out under this prefix: "S-" yields "S-0", "S-1" and so
// on up to kTwins - 1.
QStringList numbered(const QString &prefix)
{
    QStringList texts;
    for (int i = 0; i < kTwins; ++i)
        texts << prefix + QString::number(i);
    return texts;
}

QStringList amounts()
{
    QStringList texts;
    for (int i = 0; i < kTwins; ++i)
        texts << amountText(i);
    return texts;
}

// Takes a copy, so the caller's list keeps its order. Sorting both sides as text leaves the order
// of tied rows open, yet a lost or doubled row still changes the list.
QStringList sorted(QStringList texts)
{
    texts.sort();
    return texts;
}

} // namespace

class TestReportPaging : public QObject
{
    Q_OBJECT
private slots:
    void everyRowOnceAcrossWindows();
    void partyStatementAcrossWindows();
};

void TestReportPaging::everyRowOnceAcrossWindows()
{
    const TwinsShop shop;
    const ReportPeriod march = shop.period(QDate(2026, 3, 1), QDate(2026, 3, 31));
    struct Case
    {
        const char *report;
        int column;
        QStringList expected; // that column's texts, every row once
    };
    const QStringList sales = numbered("S-");
    const QStringList purchases = numbered("P-");
    // The column must be one whose text differs between twins, as a shared name or day would not
    // show which row was lost. The Bank Statement also lists its opening balance, which is not a
    // twin.
    const QList<Case> cases {
        { "Sale Report", 1, sales },
        { "Purchase Report", 1, purchases },
        { "Discount Report", 2, sales + purchases },
        { "GSTR-1", 2, sales },
        { "GSTR-2", 2, purchases },
        { "GST Transaction report", 2, sales + purchases },
        { "Day Book", 2, sales + purchases + numbered("C-") + numbered("Pay-") + numbered("F-") },
        { "Expense Transaction Report", 1, numbered("C-") },
        { "Bank Statement", 1, numbered("F-") << QStringLiteral("Opening Balance") },
        { "Party Report by Items", 3, amounts() },
        { "Item Report by Party", 3, amounts() },
        // The purchases without a party close the list, under "Walk-in Supplier".
        { "Sale/Purchase by Party", 2, amounts() << QStringLiteral("₹0.00") },
        { "All Parties Report", 3, amounts() },
        { "Stock Summary Report", 3, amounts() },
        { "Item Detail Report", 3, amounts() },
        { "Item Batch Report", 1, numbered("B-") },
        { "Item Wise Profit & Loss", 2, amounts() },
        { "Bill Wise Profit", 1, sales + purchases },
    };
    for (const Case &test : cases) {
        const ReportDefinition report = *findReport(QString::fromLatin1(test.report));
        // Goes straight to the report's own read, without a viewer, and the result is expected to
        // hold all the windows' rows.
        const ReportResult result = await(runReport(report, march));
        QStringList shown;
        for (const ReportRow &row : result.rows)
            shown << rowTexts(row, report.columns).at(test.column);
        QVERIFY2(sorted(shown) == sorted(test.expected), test.report);
    }
    // Equal stocks: the count shows none lost or read twice.
    const ReportDefinition lowStock = *findReport(QStringLiteral("Low Stock Summary Report"));
    // One stocked item per twin, so the count must be kTwins.
    QCOMPARE(await(runReport(lowStock, march)).rows.size(), kTwins);
}

// Pages the model the way a view does while scrolling, then compares all balances with the amounts
// the parties were made with.
void TestReportPaging::partyStatementAcrossWindows()
{
    const TwinsShop shop;
    PartyStatementModel model;
    QVERIFY(await(model.load(shop.companyId(), QString())));
    // The count covers every match, while the rows loaded so far may stop at the first window.
    QCOMPARE(model.matchCount(), qint64(kTwins));
    while (model.canFetchMore({})) {
        // Taken before the fetch, so growth is seen whether the rows come at once or later.
        // Waiting for it keeps the loop from asking again while a window is still being read.
        const int before = model.rowCount();
        model.fetchMore({});
        QTRY_VERIFY_WITH_TIMEOUT(model.rowCount() > before, test::kWorkDeadlineMs);
    }
    QStringList balances;
    for (int row = 0; row < model.rowCount(); ++row)
        balances << valueText(model.balance(row), ValueFormat::Money);
    QCOMPARE(sorted(balances), sorted(amounts()));
}

QTEST_GUILESS_MAIN(TestReportPaging)
#include "test_report_paging.moc"
