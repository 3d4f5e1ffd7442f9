#include "dashboard_test_env.h"
#include "support/deadlines.h"

#include "auth/log_capture.h"
#include "features/dashboard/dashboard_data_loader.h"
#include "support/backend_drain.h"

#include <QCoro/QCoroSignal>
#include <QSignalSpy>
#include <QTest>

using namespace sorvik;
using sorvik::test::DashboardEnv;

namespace {

// Local time, ten in the morning unless told otherwise, so that a test about dates stays clear of
// midnight.
QDateTime at(int y, int m, int d, int h = 10)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0));
}

QCoro::Task<FundsBalances> fixedFunds(QString)
{
    co_return FundsBalances { Money::fromPaise(120050), Money::fromPaise(30025) };
}

// The co_return is never reached, but it makes this a coroutine. The exception is therefore kept
// in the task and appears where the loader awaits it, not at the call.
QCoro::Task<FundsBalances> failingFunds(QString)
{
    throw backend::BackendError(QStringLiteral("funds table unreachable"));
    co_return FundsBalances {};
}

// Holds the first funds read until the test opens it, so that an older load
// can be made to finish after a newer one.
class FundsGate : public QObject
{
    Q_OBJECT
public:
    // Also tells the test when the first load has arrived at the funds step.
    int calls = 0;
signals:
    void opened();
};
// gatedFunds is a free function and finds the test's gate through this pointer, which must be set
// before a load uses that reader.
FundsGate *gate = nullptr;

QCoro::Task<FundsBalances> gatedFunds(QString)
{
    // Counts before it compares, so only the first call waits and later ones pass straight
    // through. The signal is not remembered: if it were emitted before the wait began, this call
    // would never go on.
    if (++gate->calls == 1)
        co_await qCoro(gate, &FundsGate::opened);
    co_return FundsBalances {};
}

} // namespace

class TestDashboardData : public QObject
{
    Q_OBJECT
private slots:
    void periodRanges_data();
    void periodRanges();
    void salesOnLastDayCountWhole();
    void lowStockAndStockValue();
    void figuresExactToThePaisa();
    void nearExpiryNewestFirstWithNames();
    void pendingTransfersOfAllDates();
    void pendingTakesTheFirstStatusPresent();
    void partyBalancesAndFunds();
    void fundsFromTheFundsService();
    void fundsFailureLeavesZeros();
    void defaultPeriodAppliedOnce();
    void defaultPeriodOutsidePresetsIgnored();
    void failedReadKeepsLastFigures();
    void noCompanyReadsNothing();
    void lateOlderLoadDoesNotWin();
};

// The dates are picked where calendar arithmetic tends to slip: a step back over the new year, the
// last day of a quarter, and February with 28 and 29 days.
void TestDashboardData::periodRanges_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");

    // One month back from January has to change the year as well.
    QTest::newRow("last month in January")
        << at(2026, 1, 15) << "Last Month" << QDate(2025, 12, 1) << QDate(2025, 12, 31);
    QTest::newRow("quarter in November")
        << at(2026, 11, 20) << "This Quarter" << QDate(2026, 10, 1) << QDate(2026, 12, 31);
    QTest::newRow("quarter in March")
        << at(2026, 3, 31) << "This Quarter" << QDate(2026, 1, 1) << QDate(2026, 3, 31);
    QTest::newRow("leap February") << at(2028, 2, 10) << "This Month" << QDate(2028, 2, 1)
                                   << QDate(2028, 2, 29);
    QTest::newRow("last month is leap February")
        << at(2024, 3, 5) << "Last Month" << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("plain February") << at(2027, 2, 28) << "This Month" << QDate(2027, 2, 1)
                                    << QDate(2027, 2, 28);
    QTest::newRow("this year") << at(2026, 7, 4) << "This Year" << QDate(2026, 1, 1) << QDate(2026, 12, 31);
    // Invalid dates stand for "no bounds" and send periodRanges() down its other branch.
    QTest::newRow("all time") << at(2026, 7, 4) << "All Time" << QDate() << QDate();
}

void TestDashboardData::periodRanges()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, period);
    QFETCH(QDate, start);
    QFETCH(QDate, end);

    AppGlobals::currentCompanyId.reset(); // choosing a period then reads nothing
    DashboardDataLoader loader;
    // The date is copied into the lambda, so the loader's clock does not depend on the test's
    // local variable.
    loader.setClock([now] { return now; });
    sorvik::test::await(loader.choosePeriod(period));
    QCOMPARE(loader.chosenPeriod(), period);
    const PeriodBounds bounds = loader.getDateRange();
    // A period without limits has neither bound, rather than some very early and very late date.
    if (!start.isValid()) {
        QVERIFY(!bounds.start && !bounds.end);
        return;
    }
    QCOMPARE(bounds.start, QDateTime(start, QTime(0, 0)));
    // The end is the last second of the day, not its midnight; otherwise whatever happened during
    // the last day would fall outside the period.
    QCOMPARE(bounds.end, QDateTime(end, QTime(23, 59, 59)));
}

// With the clock in mid-November and the default period "This Month", rows are placed on both
// sides of each edge. Sales inside come to 500 + 250 + 100 = 850; the 7000 one second before the
// month and the 9000 at the first moment after it must stay out.
void TestDashboardData::salesOnLastDayCountWhole()
{
    DashboardEnv env;
    const QString party
        = env.insert("parties", { { "party_name", "City Stores" }, { "party_type", "Customer" } });
    auto sale = [&](const char *when, double amount) {
        env.insert(
            "sale_bills", { { "party_id", party }, { "bill_date", when }, { "total_amount", amount } });
    };
    sale("2026-11-30T18:00:00.000", 500); // last day, evening
    sale("2026-11-30T09:15:00.000", 250); // same day: one point
    sale("2026-11-01T00:00:00.000", 100); // first moment of the period
    sale("2026-10-31T23:59:59.000", 7000); // the month before
    sale("2026-12-01T00:00:00.000", 9000); // the month after
    env.insert("expenses", { { "amount", 40 }, { "expense_date", "2026-11-30T20:00:00.000" } });
    env.insert("expenses", { { "amount", 999 }, { "expense_date", "2026-12-01T08:00:00.000" } });
    // Purchase dates here carry no time of day, and one on the last day still has to count.
    env.insert("purchase_bills", { { "total_amount", 300 }, { "bill_date", "2026-11-30" } });
    env.insert("purchase_bills", { { "total_amount", 888 }, { "bill_date", "2026-10-31" } });

    DashboardDataLoader loader;
    loader.setClock([] { return at(2026, 11, 15); });
    sorvik::test::await(loader.fetchDashboardData());

    const DashboardFigures &f = loader.figures();
    QCOMPARE(f.totalSales, Money::fromRupees(850));
    QCOMPARE(f.totalExpenses, Money::fromRupees(40));
    QCOMPARE(f.totalPurchases, Money::fromRupees(300));
    // Sales of one day merge into one point, and days without sales get none. The points run from
    // the oldest day to the newest, although the rows were inserted in another order.
    QCOMPARE(f.salesByDay.size(), 2);
    QCOMPARE(f.salesByDay[0].day, QStringLiteral("2026-11-01"));
    QCOMPARE(f.salesByDay[0].amount, Money::fromRupees(100));
    QCOMPARE(f.salesByDay[1].day, QStringLiteral("2026-11-30"));
    QCOMPARE(f.salesByDay[1].amount, Money::fromRupees(750));
    QVERIFY(!loader.isLoading());

    // "All Time" sends no bounds.
    sorvik::test::await(loader.choosePeriod(QStringLiteral("All Time")));
    // All five sales now count: 850 + 7000 + 9000. The purchases are 300 + 888.
    QCOMPARE(loader.figures().totalSales, Money::fromRupees(16850));
    QCOMPARE(loader.figures().totalPurchases, Money::fromRupees(1188));
}

// Sums the backend adds up as doubles (0.1 + 0.2) and stock valued at a
// three-decimal price come out exact to the paisa.
void TestDashboardData::figuresExactToThePaisa()
{
    DashboardEnv env;
    const QString party
        = env.insert("parties", { { "party_name", "City Stores" }, { "party_type", "Customer" } });
    // As doubles, 0.1 + 0.2 is 0.30000000000000004, which must not show in the total or in the
    // day's point.
    for (const double amount : { 0.1, 0.2, 0.7 })
        env.insert("sale_bills",
            { { "party_id", party }, { "bill_date", "2026-11-10T10:00:00.000" },
                { "total_amount", amount } });
    env.item("Thread", 3, 0.1); // 0.30
    env.item("Needles", 7, 1.005); // 7.035 -> 7.04
    env.item("Pins", 1, 0.005); // 0.005 -> 0.01, each item rounded once

    DashboardDataLoader loader;
    loader.setClock([] { return at(2026, 11, 15); });
    sorvik::test::await(loader.fetchDashboardData());

    const DashboardFigures &f = loader.figures();
    QCOMPARE(f.totalSales, Money::fromRupees(1));
    QCOMPARE(f.salesByDay.size(), 1);
    QCOMPARE(f.salesByDay[0].amount, Money::fromRupees(1));
    // The order of rounding shows here: item by item it is 30 + 704 + 1 = 735 paise, while
    // rounding only the sum of 0.30 + 7.035 + 0.005 = 7.34 would give 734.
    QCOMPARE(f.stockValue, Money::fromPaise(30 + 704 + 1));
}

void TestDashboardData::lowStockAndStockValue()
{
    DashboardEnv env;
    env.item("At threshold", 5, 10); // 5 × 10
    // Above the threshold; an item with batches is worth its batches, each
    // at its own price, whatever the item's price: 2 × 3 + 4 × 4.
    const QString batched = env.item("Batch priced", 6, 9);
    // Two pieces are low stock even though they add nothing to the value: a null price counts as
    // zero.
    env.item("No price", 2); // valued at 0
    env.item("Negative", -1, 4); // low, and lowers the value
    env.insert("batches",
        { { "item_id", batched }, { "batch_no", "B-old" }, { "purchase_price", 3 }, { "batch_stock", 2 },
            { "created_at", "2026-01-01T00:00:00.000Z" } });
    env.insert("batches",
        { { "item_id", batched }, { "batch_no", "B-new" }, { "purchase_price", 4 }, { "batch_stock", 4 },
            { "created_at", "2026-06-01T00:00:00.000Z" } });

    DashboardDataLoader loader;
    loader.setClock([] { return at(2026, 11, 15); });
    sorvik::test::await(loader.fetchDashboardData());

    const DashboardFigures &f = loader.figures();
    // 50 + 22 + 0 - 4 = 68. The batched item at its own price of 9 would have added 54 instead of
    // 22.
    QCOMPARE(f.stockValue, Money::fromRupees(5 * 10 + (2 * 3 + 4 * 4) + 0 - 4));
    QStringList low;
    QStringList stocks;
    for (const LowStockItem &item : f.lowStockItems) {
        low << item.name.value_or("none");
        stocks << item.stock.value_or("none");
    }
    // The order of the list is not under test, so names and stocks are sorted before comparing.
    // They are sorted apart, as text, so this does not check which stock belongs to which name.
    low.sort();
    stocks.sort();
    QCOMPARE(low, (QStringList { "At threshold", "Negative", "No price" }));
    QCOMPARE(stocks, (QStringList { "-1", "2", "5" }));
    // No settings row was stored, so these are the loader's defaults.
    QCOMPARE(loader.settings().lowStockThreshold, 5);
    QCOMPARE(loader.settings().nearExpiryDays, 90);
}

// Ninety days from 15 November 2026 reach to 13 February 2027, so P1 is in and P2, in June, is
// out. There is no lower limit: a batch long expired stays on the list, even with no stock left.
void TestDashboardData::nearExpiryNewestFirstWithNames()
{
    DashboardEnv env;
    const QString syrup = env.item("Cough Syrup", 10, 20);
    const QString tabs = env.item("Paracetamol", 10, 2);
    auto batch = [&](const QString &item, const char *no, const char *expiry, double stock) {
        env.insert("batches",
            { { "item_id", item }, { "batch_no", no }, { "expiry_date", expiry }, { "batch_stock", stock } });
    };
    batch(syrup, "S1", "2025-03-01T00:00:00.000", 0); // expired last year, no stock: still listed
    batch(tabs, "P1", "2027-01-01T00:00:00.000", 5); // within 90 days
    batch(tabs, "P2", "2027-06-01T00:00:00.000", 5); // beyond
    // Without an expiry date there is nothing to compare, and the batch must not appear.
    env.insert("batches", { { "item_id", tabs }, { "batch_no", "P3" } }); // no expiry

    DashboardDataLoader loader;
    loader.setClock([] { return at(2026, 11, 15); });
    sorvik::test::await(loader.fetchDashboardData());

    const QList<NearExpiryBatch> &batches = loader.figures().nearExpiryBatches;
    // The latest expiry comes first, so P1 of 2027 stands before S1 of 2025, the reverse of the
    // order they were inserted in.
    QCOMPARE(batches.size(), 2);
    QCOMPARE(batches[0].batchNo.value_or("none"), QStringLiteral("P1"));
    QCOMPARE(batches[0].itemName, QStringLiteral("Paracetamol"));
    // The date comes back as the text that was stored, time part included.
    QCOMPARE(batches[0].expiryDate.toString(), QStringLiteral("2027-01-01T00:00:00.000"));
    QCOMPARE(batches[1].batchNo.value_or("none"), QStringLiteral("S1"));
    QCOMPARE(batches[1].itemName, QStringLiteral("Cough Syrup"));
}

// Two of the five payments count, 100 + 25 = 125. The 2019 one shows that the chosen period does
// not apply here. The " CHEQUE " one shows that spaces and letter case are ignored, that other
// column names are read too, and that "pending clearance" counts as pending. Cash, UPI and the
// completed cheque stay out.
void TestDashboardData::pendingTransfersOfAllDates()
{
    DashboardEnv env;
    const QString party
        = env.insert("parties", { { "party_name", "Kiran Traders" }, { "party_type", "Supplier" } });
    // Takes the row by value, because the party is added to it before the insert.
    auto payment = [&](backend::Record row) {
        row.insert("party_id", party);
        env.insert("party_payments", row);
    };
    payment({ { "amount", 100 }, { "payment_mode", "Bank Transfer" }, { "payment_status", "Pending" },
        { "payment_date", "2019-04-01T10:00:00.000" } });
    payment({ { "amount", 50 }, { "payment_mode", "Cash" }, { "payment_status", "Pending" } });
    payment({ { "amount", 70 }, { "payment_mode", "Cheque" }, { "payment_status", "Completed" } });
    payment(
        { { "amount", 25 }, { "payment_method", " CHEQUE " }, { "transfer_status", "pending clearance" } });
    payment({ { "amount", 10 }, { "mode", "UPI" }, { "status", "Pending" } });

    DashboardDataLoader loader;
    loader.setClock([] { return at(2026, 11, 15); });
    sorvik::test::await(loader.fetchDashboardData());
    QCOMPARE(loader.figures().pendingCount, 2);
    QCOMPARE(loader.figures().pendingAmount, Money::fromRupees(125));
}

// The first status column holding a value decides, even when a later one says "pending".
void TestDashboardData::pendingTakesTheFirstStatusPresent()
{
    DashboardEnv env;
    const QString party
        = env.insert("parties", { { "party_name", "Kiran Traders" }, { "party_type", "Supplier" } });
    // The amounts below are powers of two, so the sum alone tells which payments were counted.
    auto payment = [&](backend::Record row) {
        row.insert("party_id", party);
        env.insert("party_payments", row);
    };
    payment({ { "amount", 1 }, { "payment_mode", "Bank" }, { "payment_status", "Completed" },
        { "status", "Pending" } });
    // An empty status is still a value: it settles the matter as not pending, and the later
    // "Pending" is not looked at.
    payment({ { "amount", 2 }, { "payment_mode", "Bank" }, { "payment_status", "" },
        { "transfer_status", "Pending" } });
    payment({ { "amount", 4 }, { "payment_mode", "Bank" }, { "transfer_status", "Cleared" },
        { "status", "pending" } });
    payment({ { "amount", 8 }, { "mode", "bank" }, { "status", "PENDING" } });
    // The mode follows the same rule: payment_mode says Cash, so the "Bank" in payment_method does
    // not count.
    payment({ { "amount", 16 }, { "payment_mode", "Cash" }, { "payment_method", "Bank" },
        { "status", "Pending" } });
    payment({ { "amount", 32 }, { "payment_mode", "Cheque" }, { "transfer_status", "Pending" } });

    DashboardDataLoader loader;
    loader.setClock([] { return at(2026, 11, 15); });
    sorvik::test::await(loader.fetchDashboardData());
    QCOMPARE(loader.figures().pendingCount, 2);
    // 40 can only be 8 + 32, the two payments whose first mode and first status both qualify.
    QCOMPARE(loader.figures().pendingAmount, Money::fromRupees(40));
}

// Balances are added with their signs: customers 500 - 700 = -200, suppliers -300 + 50 = -250. The
// party of type "Other" belongs to neither sum, and its 9999 would stand out in either.
void TestDashboardData::partyBalancesAndFunds()
{
    DashboardEnv env;
    env.insert("parties", { { "party_name", "A" }, { "party_type", "Customer" }, { "balance", 500 } });
    env.insert("parties", { { "party_name", "B" }, { "party_type", "Customer" }, { "balance", -700 } });
    env.insert("parties", { { "party_name", "C" }, { "party_type", "Supplier" }, { "balance", -300 } });
    env.insert("parties", { { "party_name", "D" }, { "party_type", "Supplier" }, { "balance", 50 } });
    env.insert("parties", { { "party_name", "E" }, { "party_type", "Other" }, { "balance", 9999 } });

    DashboardDataLoader loader;
    loader.setFundsReader(fixedFunds);
    sorvik::test::await(loader.fetchDashboardData());
    QCOMPARE(loader.figures().customerBalanceSum, Money::fromRupees(-200));
    QCOMPARE(loader.figures().supplierBalanceSum, Money::fromRupees(-250));
    QCOMPARE(loader.figures().cashBalance, Money::fromPaise(120050));
    QCOMPARE(loader.figures().bankBalance, Money::fromPaise(30025));
}

// No reader is set, so the balances come from stored openings and entries. Cash is 1000 + 200 =
// 1200; bank is 500 - 100.50 = 399.50, or 39950 paise.
void TestDashboardData::fundsFromTheFundsService()
{
    DashboardEnv env;
    env.insert("company_fund_openings", { { "opening_cash", 1000 }, { "opening_bank", 500 } });
    env.insert("company_fund_entries", { { "type", "in" }, { "account", "cash" }, { "amount", 200 } });
    env.insert("company_fund_entries", { { "type", "out" }, { "account", "bank" }, { "amount", 100.5 } });
    DashboardDataLoader loader; // the program's own funds reader
    sorvik::test::await(loader.fetchDashboardData());
    QCOMPARE(loader.figures().cashBalance, Money::fromRupees(1200));
    QCOMPARE(loader.figures().bankBalance, Money::fromPaise(39950));
}

void TestDashboardData::fundsFailureLeavesZeros()
{
    DashboardEnv env;
    env.insert("parties", { { "party_name", "A" }, { "party_type", "Customer" }, { "balance", 500 } });
    DashboardDataLoader loader;
    loader.setFundsReader(failingFunds);
    // Started before the load, since the message it waits for is written during it.
    test::LogCapture log;
    // A failing funds reader must not end the load: the error is logged, the balance stays zero,
    // and the await returns normally.
    sorvik::test::await(loader.fetchDashboardData());
    QVERIFY(log.contains(QStringLiteral("Funds load: ")));
    QCOMPARE(loader.figures().cashBalance, Money());
    QCOMPARE(loader.figures().customerBalanceSum, Money::fromRupees(500)); // the rest of the load stands
}

// The stored default may set the period only on a loader's first load. After that the user's
// choice has to survive a refresh, which reads the same settings row again.
void TestDashboardData::defaultPeriodAppliedOnce()
{
    DashboardEnv env;
    env.insert("dashboard_settings",
        { { "default_period", "Last Month" }, { "low_stock_threshold", 3 }, { "near_expiry_days", 30 },
            { "show_sales_chart", false } });
    DashboardDataLoader loader;
    loader.setClock([] { return at(2026, 1, 10); });
    // Connected before the first load, so that the change made by the stored default is counted
    // too.
    QSignalSpy periods(&loader, &DashboardDataLoader::periodChanged);
    sorvik::test::await(loader.fetchDashboardData());
    QCOMPARE(loader.chosenPeriod(), QStringLiteral("Last Month"));
    QCOMPARE(loader.settings().lowStockThreshold, 3);
    QCOMPARE(loader.settings().nearExpiryDays, 30);
    QVERIFY(!loader.settings().showSalesChart);
    // The row says nothing about this section, so it keeps its default and stays shown.
    QVERIFY(loader.settings().showNearExpiry);

    sorvik::test::await(loader.choosePeriod(QStringLiteral("This Year")));
    sorvik::test::await(loader.fetchDashboardData()); // "Refresh"
    QCOMPARE(loader.chosenPeriod(), QStringLiteral("This Year"));
    // One change to "Last Month" and one to "This Year"; a third would mean that the refresh had
    // applied the default again.
    QCOMPARE(periods.count(), 2);

    // Another main window starts again from the stored default.
    DashboardDataLoader next;
    // Whether the default was applied is remembered per loader, and the earlier choice of "This
    // Year" was not saved anywhere that this one reads.
    sorvik::test::await(next.fetchDashboardData());
    QCOMPARE(next.chosenPeriod(), QStringLiteral("Last Month"));
}

// "Today" is not among the periods on offer, so the loader stays on "This Month". The default
// still counts as considered, so it has had its one chance.
void TestDashboardData::defaultPeriodOutsidePresetsIgnored()
{
    DashboardEnv env;
    env.insert("dashboard_settings", { { "default_period", "Today" } });
    DashboardDataLoader loader;
    sorvik::test::await(loader.fetchDashboardData());
    QCOMPARE(loader.chosenPeriod(), QStringLiteral("This Month"));
    QVERIFY(loader.defaultPeriodConsidered());
}

void TestDashboardData::failedReadKeepsLastFigures()
{
    auto env = std::make_unique<DashboardEnv>();
    const QString party = env->insert("parties", { { "party_name", "City" }, { "party_type", "Customer" } });
    env->insert("sale_bills",
        { { "party_id", party }, { "bill_date", "2026-11-02T10:00:00.000" }, { "total_amount", 120 } });
    DashboardDataLoader loader;
    loader.setClock([] { return at(2026, 11, 15); });
    sorvik::test::await(loader.fetchDashboardData());
    // Makes sure there is a figure to keep; otherwise the comparison after the failed load would
    // prove little.
    QCOMPARE(loader.figures().totalSales, Money::fromRupees(120));

    // A backend with none of the tables: every read fails.
    QTemporaryDir empty;
    auto bare
        = std::make_shared<backend::embedded::EmbeddedBackend>(empty.path(), QList<backend::SchemaStep> {});
    backend::setBackend(bare);
    test::LogCapture log;
    sorvik::test::await(loader.fetchDashboardData());
    // Two messages are expected: the settings have their own, and the load then goes on to the
    // figures, whose failure is reported separately.
    QVERIFY(log.contains(QStringLiteral("Dashboard settings load failed: ")));
    QVERIFY(log.contains(QStringLiteral("Error: ")));
    // Still the figure of the first load: a failed read must not replace it with zero or with half
    // a result.
    QCOMPARE(loader.figures().totalSales, Money::fromRupees(120));
    // The loading flag has to be cleared on failure as well, or the dashboard would seem to load
    // for ever.
    QVERIFY(!loader.isLoading());
    // The reads the failure left running end here, then the bare backend
    // and its threads, before its folder goes.
    test::finishBackendWork(*bare);
    backend::setBackend(nullptr);
    bare.reset();
}

void TestDashboardData::noCompanyReadsNothing()
{
    // Earlier tests may have left a company current, so it is cleared here.
    AppGlobals::currentCompanyId.reset();
    DashboardDataLoader loader;
    QSignalSpy loading(&loader, &DashboardDataLoader::loadingChanged);
    sorvik::test::await(loader.fetchDashboardData());
    // The loader gives up before it reports any loading, so a listener sees no flicker, and no
    // company's settings are taken as read.
    QCOMPARE(loading.count(), 0);
    QVERIFY(!loader.settingsCompany());
}

// Two loads overlap, and the older one ends last. The first covers November and would show 120;
// the second covers all dates and shows 120 + 1000 = 1120. The outcome has to follow the order in
// which the loads were started, not the order in which they finish.
void TestDashboardData::lateOlderLoadDoesNotWin()
{
    DashboardEnv env;
    const QString party = env.insert("parties", { { "party_name", "City" }, { "party_type", "Customer" } });
    env.insert("sale_bills",
        { { "party_id", party }, { "bill_date", "2026-11-02T10:00:00.000" }, { "total_amount", 120 } });
    env.insert("sale_bills",
        { { "party_id", party }, { "bill_date", "2025-01-02T10:00:00.000" }, { "total_amount", 1000 } });
    FundsGate funds;
    gate = &funds;
    DashboardDataLoader loader;
    loader.setClock([] { return at(2026, 11, 15); });
    loader.setFundsReader(gatedFunds);

    auto first = loader.fetchDashboardData(); // "This Month", held at the funds step
    // Runs the event loop until the first load waits at the gate. Without this step the second
    // load could make the first call and be held itself, and the await below would not end.
    QTRY_COMPARE_WITH_TIMEOUT(funds.calls, 1, test::kWorkDeadlineMs);
    // Its funds read is the second call, so it passes the gate and completes while the first load
    // is still held.
    sorvik::test::await(loader.choosePeriod(QStringLiteral("All Time"))); // finishes first
    QCOMPARE(loader.figures().totalSales, Money::fromRupees(1120));
    // Loading is a matter of all running loads, so the end of the newer one must not clear the
    // flag.
    QVERIFY(loader.isLoading()); // the first load still runs
    emit funds.opened();
    // Awaits the first load to its end, so that it has had its chance to overwrite the figures
    // before they are compared. The task is moved in because it cannot be copied.
    sorvik::test::await(std::move(first));
    QCOMPARE(loader.figures().totalSales, Money::fromRupees(1120)); // the period chosen last stays
    QVERIFY(!loader.isLoading());
    // The gate is a local object, so the pointer must not outlive this test.
    gate = nullptr;
}

QTEST_MAIN(TestDashboardData)
#include "test_dashboard_data.moc"
