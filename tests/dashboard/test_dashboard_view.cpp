/*
 * Checks the dashboard in two layers: the functions that turn amounts, counts and typed text into
 * display strings, and the finished view with its cards, chart, goal dialog, chips and header. The
 * text and chart tests call those functions or build a chart directly, without stored data. The
 * view tests first build a DashboardEnv, insert rows and set any staff permissions, then build a
 * ViewUnderTest and load it, because what the view shows is settled by the load. Widgets are
 * looked up by object name under the current body, and taps are checked through the targets
 * collected from openRequested. Staff identity, permissions and business category are global state
 * that the load reads.
 */
#include "dashboard_test_env.h"
#include "support/deadlines.h"

#include "features/dashboard/dashboard_cards.h"
#include "features/dashboard/dashboard_goal.h"
#include "features/dashboard/dashboard_header.h"
#include "features/dashboard/dashboard_sales_chart.h"
#include "features/dashboard/dashboard_skeleton.h"
#include "features/dashboard/dashboard_texts.h"
#include "features/dashboard/dashboard_view.h"
#include "features/staff/staff_permission_map.h"
#include "shared/desktop/app_fonts.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTest>

using namespace sorvik;
using namespace sorvik::dashboard_texts;
using sorvik::test::DashboardEnv;

namespace {

// Every view test runs at 15 November 2026, 10:00. The expected figures depend on it: bills dated
// in November 2026 fall in the current month, and a batch expiring on 1 December is 16 days away.
QDateTime fixedNow()
{
    return QDateTime(QDate(2026, 11, 15), QTime(10, 0));
}

// A view as the main window holds it, with the test's clock, loaded once.
struct ViewUnderTest
{
    // Owns the view through Qt's parent link, so the raw pointer below must not be deleted by
    // hand.
    QWidget window;
    DashboardView *view = nullptr;
    // Targets in the order they were emitted. It grows until a test clears it, so a comparison
    // with a one-element list also proves that nothing else was opened.
    QList<DashboardTarget> opened;

    // Builds and shows the view but fetches nothing. Tests call load() themselves, which lets them
    // insert rows or change permissions first and lets skeletonWhileLoading see the state before
    // any data.
    ViewUnderTest()
    {
        window.resize(900, 1400);
        view = new DashboardView(&window);
        view->resize(900, 1400);
        // Must come before the first fetch, or the period and expiry figures would follow the real
        // date.
        view->data().setClock(fixedNow);
        // The lambda keeps a pointer to this struct, so the struct has to stay where it was built.
        // Using the view as context ends the connection when the view is destroyed.
        QObject::connect(view, &DashboardView::openRequested, view,
            [this](DashboardTarget target) { opened.append(target); });
        // isVisible() is true for a child only when its ancestors are shown, so the skeleton and
        // goal dialog checks need a visible window.
        window.show();
    }
    void load() { sorvik::test::await(view->data().fetchDashboardData()); }

    // Searches the body afresh on each call, so a result should not be kept across a load. Null
    // means either that there is no body yet or that no descendant has this type and name. The
    // body itself is never matched, because findChild() looks only at descendants.
    template <typename T = QWidget> T *find(const QString &name) const
    {
        return view->body() ? view->body()->findChild<T *>(name) : nullptr;
    }
    // A missing card or label gives an empty string, so a comparison with the expected text fails
    // with a readable message instead of crashing.
    QString value(const QString &card) const
    {
        auto *c = find<DashboardCard>(card);
        return c && c->valueLabel() ? c->valueLabel()->text() : QString();
    }
    QString line(const QString &card) const
    {
        auto *c = find<DashboardCard>(card);
        return c && c->lineLabel() ? c->lineLabel()->text() : QString();
    }
    QString text(const QString &label) const
    {
        auto *l = find<QLabel>(label);
        return l ? l->text() : QString();
    }
    // QVERIFY2 returns from this helper alone, not from the calling test: a missing card is
    // recorded as a failure and the caller carries on. The point is measured from the widget's own
    // top left corner.
    void tap(const QString &card) const
    {
        auto *c = find<QWidget>(card);
        QVERIFY2(c, qPrintable(card));
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(10, 10));
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data is not a
// test; it fills the table for the slot of the same name, which then runs once for each row.
class TestDashboardView : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first test, so the font is in place before any widget is created.
    void initTestCase() { installApplicationFont(); }
    void pendingTexts_data();
    void pendingTexts();
    void balanceTexts();
    void goalTexts_data();
    void goalTexts();
    void goalFieldReading_data();
    void goalFieldReading();
    void greetingAndChartLabels();
    void figuresOnTheCards();
    void goalDialogSetsGoal();
    void nearExpiryShowsEightAndNoneForClothing();
    void chartScaleSteps_data();
    void chartScaleSteps();
    void chartAxes();
    void cardsOpenTheirScreens();
    void entriesHiddenWithoutPermission();
    void rolePresetsDecideWhatShows_data();
    void rolePresetsDecideWhatShows();
    void welcomeWithoutDashboardView();
    void skeletonWhileLoading();
    void headerChipsChoosePeriod();
};

// The qint64 casts are needed: Qt Test requires a streamed value to have exactly the column's
// type, and a plain int would not match. String literals are accepted for QString columns.
void TestDashboardView::pendingTexts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("paise");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("line");
    QTest::newRow("none") << 0 << qint64(0) << "None pending"
                          << "No pending bank or cheque transfers";
    // 150050 paise is ₹1500.50, always with two decimals. A count of one takes the singular
    // "transfer", while three takes "transfers".
    QTest::newRow("one") << 1 << qint64(150050) << "₹1500.50"
                         << "1 transfer (Bank/Cheque)";
    QTest::newRow("three") << 3 << qint64(9000) << "₹90.00"
                           << "3 transfers (Bank/Cheque)";
}

void TestDashboardView::pendingTexts()
{
    QFETCH(int, count);
    QFETCH(qint64, paise);
    QFETCH(QString, value);
    QFETCH(QString, line);
    QCOMPARE(pendingValueText(count, Money::fromPaise(paise)), value);
    QCOMPARE(pendingLineText(count), line);
}

// To-pay drops the sign, so 300 and -300 both read ₹300, while to-receive keeps it and shows
// ₹-200. Both round to whole rupees: 123450 paise is 1234.50 and becomes ₹1235.
void TestDashboardView::balanceTexts()
{
    QCOMPARE(toPayText(Money::fromRupees(300)), QStringLiteral("₹300"));
    QCOMPARE(toPayText(Money::fromRupees(-300)), QStringLiteral("₹300"));
    QCOMPARE(toReceiveText(Money::fromRupees(-200)), QStringLiteral("₹-200"));
    QCOMPARE(toReceiveText(Money::fromPaise(123450)), QStringLiteral("₹1235"));
    // The flag says whether the stock value may be shown. 9940 paise is 99.40 and rounds down to
    // ₹99; with false the amount is replaced by the word.
    QCOMPARE(stockValueText(Money::fromPaise(9940), true), QStringLiteral("₹99"));
    QCOMPARE(stockValueText(Money::fromPaise(9940), false), QStringLiteral("Hidden"));
    // Cash and bank are added before formatting and keep their paise: 120050 + 30025 = 150075, or
    // ₹1500.75.
    QCOMPARE(
        cashBankValueText(Money::fromPaise(120050), Money::fromPaise(30025)), QStringLiteral("₹1500.75"));
    QCOMPARE(cashBankLineText(Money::fromPaise(120050), Money::fromPaise(30025)),
        QStringLiteral("Cash ₹1200.50  •  Bank ₹300.25"));
    // Thousands round halves away from zero; a zero shows no sign.
    QCOMPARE(dashboard_texts::goalTexts(Money::fromPaise(5000), Money::fromRupees(1)).amounts,
        QStringLiteral("₹0.1k"));
    // -49.99 rupees is -0.04999 thousand, which rounds to zero, so the minus must go. The
    // namespace is spelled out because the test slot goalTexts hides the function of the same name
    // inside this class.
    QCOMPARE(dashboard_texts::goalTexts(Money::fromPaise(-4999), Money::fromRupees(1)).amounts,
        QStringLiteral("₹0.0k"));
    QCOMPARE(dashboard_texts::goalTexts(Money::fromPaise(124999), Money::fromRupees(1)).amounts,
        QStringLiteral("₹1.2k"));
}

// Progress is kept between 0 and 1 for the bar, but the percentage is not: 75000 of 50000 gives
// 1.0 beside 150%. The amount left stops at zero once the goal is passed.
void TestDashboardView::goalTexts_data()
{
    QTest::addColumn<qint64>("sales"); // rupees
    QTest::addColumn<qint64>("goal");
    QTest::addColumn<QString>("amounts");
    QTest::addColumn<QString>("target");
    QTest::addColumn<double>("progress");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("left");
    QTest::newRow("above goal") << qint64(75000) << qint64(50000) << "₹75.0k"
                                << "/ ₹50.0k" << 1.0 << "150% Complete"
                                << "₹0.0k Left";
    QTest::newRow("part way") << qint64(25000) << qint64(100000) << "₹25.0k"
                              << "/ ₹100.0k" << 0.25 << "25% Complete"
                              << "₹75.0k Left";
    // A goal of zero must not divide by zero. The expected percentage equals division by one
    // rupee, 500 / 1 = 50000%, while the target text still shows the real goal of zero.
    QTest::newRow("zero goal") << qint64(500) << qint64(0) << "₹0.5k"
                               << "/ ₹0.0k" << 1.0 << "50000% Complete"
                               << "₹0.0k Left";
    // Returns can push sales below zero. -100 of 1000 is -10%, the bar stays empty, and the amount
    // left grows to 1000 + 100 = 1100, shown as ₹1.1k.
    QTest::newRow("negative sales") << qint64(-100) << qint64(1000) << "₹-0.1k"
                                    << "/ ₹1.0k" << 0.0 << "-10% Complete"
                                    << "₹1.1k Left";
}

void TestDashboardView::goalTexts()
{
    QFETCH(qint64, sales);
    QFETCH(qint64, goal);
    const GoalTexts texts = dashboard_texts::goalTexts(Money::fromRupees(sales), Money::fromRupees(goal));
    // QTEST fetches the expected value from the named column itself, so only the two inputs are
    // fetched above.
    QTEST(texts.amounts, "amounts");
    QTEST(texts.target, "target");
    QTEST(texts.progress, "progress");
    QTEST(texts.percent, "percent");
    QTEST(texts.left, "left");
}

// The -1.0 in the failing rows is a filler that is never compared, since those rows yield no goal.
// Surrounding spaces and grouping commas are accepted, in both the 2,50,000 and the 2,500 style,
// and zero is a real goal rather than an absent one.
void TestDashboardView::goalFieldReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("goal");
    QTest::addColumn<QString>("error");
    QTest::newRow("number") << " 50000 " << 50000.0 << "";
    QTest::newRow("decimals") << "1234.56" << 1234.56 << "";
    QTest::newRow("zero taken") << "0" << 0.0 << "";
    QTest::newRow("lakh grouping") << "2,50,000" << 250000.0 << "";
    QTest::newRow("thousands grouping") << "2,500" << 2500.0 << "";
    // Nothing that is no amount becomes a goal in its place.
    QTest::newRow("letters") << "abc" << -1.0 << "Target Revenue must be a number";
    // Qt's own number parsing accepts 1e3 as 1000, so a successful conversion to double is not
    // enough for the field to take the text.
    QTest::newRow("exponent") << "1e3" << -1.0 << "Target Revenue must be a number";
    QTest::newRow("negative") << "-5" << -1.0 << "Target Revenue cannot be negative";
}

void TestDashboardView::goalFieldReading()
{
    QFETCH(QString, text);
    QFETCH(double, goal);
    QFETCH(QString, error);
    const GoalReading read = goalFromText(text);
    QCOMPARE(read.error, error);
    // A reading holds either a goal or an error, never both and never neither.
    QCOMPARE(read.goal.has_value(), error.isEmpty());
    if (read.goal)
        QCOMPARE(*read.goal, goal);
}

// The hours tested sit on both sides of each change: 11 is still morning and 12 afternoon, 16
// still afternoon and 17 evening.
void TestDashboardView::greetingAndChartLabels()
{
    QCOMPARE(greetingForHour(0), QStringLiteral("Good Morning"));
    QCOMPARE(greetingForHour(11), QStringLiteral("Good Morning"));
    QCOMPARE(greetingForHour(12), QStringLiteral("Good Afternoon"));
    QCOMPARE(greetingForHour(16), QStringLiteral("Good Afternoon"));
    QCOMPARE(greetingForHour(17), QStringLiteral("Good Evening"));
    // Stored dates are year-month-day, and the label puts the day before the month, so 2025-03-07
    // reads 07/03 and not 03/07.
    QCOMPARE(chartDayLabel(QStringLiteral("2025-03-07")), QStringLiteral("07/03"));
    // Thousands are shortened and a needless decimal is dropped: 12000 is 12k, 1500 is 1.5k, and
    // amounts under a thousand stay as they are.
    QCOMPARE(chartAxisLabel(12000), QStringLiteral("₹12k"));
    QCOMPARE(chartAxisLabel(1500), QStringLiteral("₹1.5k"));
    QCOMPARE(chartAxisLabel(500), QStringLiteral("₹500"));
    // The top never falls below one rupee, so an empty chart or a day of 40 paise still has a
    // height to scale against. Otherwise it is the largest single day, 480 here, not the sum of
    // the days.
    QCOMPARE(chartTop({}), 1.0);
    QCOMPARE(chartTop({ { "2025-01-01", Money::fromPaise(40) } }), 1.0);
    QCOMPARE(chartTop({ { "2025-01-01", Money::fromRupees(40) }, { "2025-01-02", Money::fromRupees(480) } }),
        480.0);
}

// Follows one set of rows to the cards, then changes a setting and the payment's status and loads
// again, to show that the same view takes up the new state.
void TestDashboardView::figuresOnTheCards()
{
    DashboardEnv env;
    const QString customer = env.insert(
        "parties", { { "party_name", "City" }, { "party_type", "Customer" }, { "balance", -200 } });
    const QString supplier = env.insert(
        "parties", { { "party_name", "Kiran" }, { "party_type", "Supplier" }, { "balance", -300 } });
    // Dated after the clock's 15 November but in the same month, and still counted in the sales
    // total.
    env.insert("sale_bills",
        { { "party_id", customer }, { "bill_date", "2026-11-30T18:00:00.000" }, { "total_amount", 75000 } });
    // The one payment is pending, so it appears on the pending card and leaves the cash and bank
    // card at ₹0.00.
    env.insert("party_payments",
        { { "party_id", supplier }, { "amount", 1500.5 }, { "payment_mode", "Bank Transfer" },
            { "payment_status", "Pending" } });
    // Quantity comes before price: 5 x 10 + 6 x 20 = 170, the expected stock value. The two
    // quantities also sit on the edge of the low stock rule, where 5 is listed and 6 is not.
    env.item("Soap", 5, 10);
    env.item("Rice", 6, 20);

    ViewUnderTest t;
    t.load();
    QCOMPARE(t.value("totalSalesCard"), QStringLiteral("₹75000"));
    QCOMPARE(t.value("stockValueCard"), QStringLiteral("₹170"));
    QCOMPARE(t.value("toPayCard"), QStringLiteral("₹300"));
    QCOMPARE(t.value("toReceiveCard"), QStringLiteral("₹-200"));
    QCOMPARE(t.value("pendingPaymentsCard"), QStringLiteral("₹1500.50"));
    QCOMPARE(t.line("pendingPaymentsCard"), QStringLiteral("1 transfer (Bank/Cheque)"));
    QCOMPARE(t.value("cashBankCard"), QStringLiteral("₹0.00"));

    auto *table = t.find<QTableWidget>("lowStockTable");
    QVERIFY(table);
    // Checked before the cells are read, because item() returns null for a row that does not
    // exist.
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Soap"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("5"));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("Low"));
    // No goal has been set, so the starting goal of 100000 applies: 75000 / 100000 = 75%.
    QCOMPARE(t.text("goalPercent"), QStringLiteral("75% Complete"));
    QVERIFY(!t.find<QWidget>("nearExpirySection")); // no batch near expiry

    // Without payments pending, and the stock value switched off.
    env.insert("dashboard_settings", { { "show_stock_value", false }, { "show_low_stock_warnings", false } });
    // Awaited before the reload, so that the fetch finds the payment already completed.
    sorvik::test::await(backend::backend()
                            .from("party_payments")
                            .update({ { "payment_status", "Completed" } })
                            .eq("company_id", env.companyId)
                            .execute());
    t.load();
    QCOMPARE(t.value("pendingPaymentsCard"), QStringLiteral("None pending"));
    QCOMPARE(t.line("pendingPaymentsCard"), QStringLiteral("No pending bank or cheque transfers"));
    QCOMPARE(t.value("stockValueCard"), QStringLiteral("Hidden"));
    // Soap still has a stock of 5; the section is gone because the setting switches the warnings
    // off.
    QVERIFY(!t.find<QWidget>("lowStockSection"));
    // A value hidden by the setting leaves the card tappable, unlike a card refused by permission,
    // which opens nothing.
    t.tap("stockValueCard");
    QCOMPARE(t.opened, QList<DashboardTarget> { DashboardTarget::ProductsList });
}

void TestDashboardView::goalDialogSetsGoal()
{
    DashboardEnv env;
    const QString customer
        = env.insert("parties", { { "party_name", "City" }, { "party_type", "Customer" } });
    env.insert("sale_bills",
        { { "party_id", customer }, { "bill_date", "2026-11-03T11:00:00.000" }, { "total_amount", 75000 } });
    ViewUnderTest t;
    t.load();
    QCOMPARE(t.view->goal(), 100000.0);

    // Opens the dialog, types, presses the named button and waits for the modal's task. The click
    // has to come before the await, because the task stays pending while the dialog is open. A
    // failed QVERIFY leaves only this lambda.
    auto setGoal = [&](const QString &typed, const char *button) {
        auto task = t.view->showEditGoalModal();
        auto *dialog = t.window.findChild<DashboardGoalDialog *>();
        QVERIFY(dialog && dialog->isVisible());
        dialog->field()->setText(typed);
        QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
        sorvik::test::await(std::move(task));
        QCoreApplication::processEvents();
        // Carries out deletions queued with deleteLater(), which processEvents() alone can leave
        // waiting. An old dialog still under the window could otherwise be the one the next
        // findChild() returns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    setGoal(QStringLiteral("50000"), "saveGoalButton");
    QCOMPARE(t.view->goal(), 50000.0);
    QCOMPARE(t.text("goalPercent"), QStringLiteral("150% Complete"));
    QCOMPARE(t.text("goalLeft"), QStringLiteral("₹0.0k Left"));
    QCOMPARE(t.text("goalTarget"), QStringLiteral("/ ₹50.0k"));

    // Cancelling discards the typed 80000, so the goal stays at the value saved before.
    setGoal(QStringLiteral("80000"), "cancelGoalButton");
    QCOMPARE(t.view->goal(), 50000.0);

    setGoal(QStringLiteral("2,50,000"), "saveGoalButton");
    QCOMPARE(t.view->goal(), 250000.0);
    // 75000 / 250000 = 30%, which shows that the saved goal has reached the card without another
    // load() by the test.
    QCOMPARE(t.text("goalPercent"), QStringLiteral("30% Complete"));

    // Text that is no amount keeps the dialog open with the field's message.
    auto task = t.view->showEditGoalModal();
    auto *dialog = t.window.findChild<DashboardGoalDialog *>();
    QVERIFY(dialog && dialog->isVisible());
    dialog->field()->setText("abc");
    QTest::mouseClick(dialog->findChild<QPushButton *>("saveGoalButton"), Qt::LeftButton);
    // The task cannot be awaited here: refused text leaves the dialog open and the task pending,
    // so events are simply processed.
    QCoreApplication::processEvents();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->findChild<QLabel *>("goalProblem")->text(),
        QStringLiteral("Target Revenue must be a number"));
    QVERIFY(!task.isReady());
    // Cancelling finishes the pending task; without it the await below would have nothing to wait
    // for but its deadline.
    QTest::mouseClick(dialog->findChild<QPushButton *>("cancelGoalButton"), Qt::LeftButton);
    sorvik::test::await(std::move(task));
    QCOMPARE(t.view->goal(), 250000.0);
}

// Twelve batches expire on the first of each month of 2026, so by the clock eleven are already
// past and one is still to come. All count as near expiry.
void TestDashboardView::nearExpiryShowsEightAndNoneForClothing()
{
    DashboardEnv env;
    const QString item = env.item("Syrup", 50, 10);
    for (int i = 1; i <= 12; ++i)
        env.insert("batches",
            { { "item_id", item }, { "batch_no", QStringLiteral("B%1").arg(i) },
                { "expiry_date", QStringLiteral("2026-%1-01T00:00:00.000").arg(i, 2, 10, QLatin1Char('0')) },
                { "batch_stock", 4 } });
    ViewUnderTest t;
    t.load();
    // The figures keep all twelve batches; the limit of eight belongs to the section that displays
    // them.
    QCOMPARE(t.view->data().figures().nearExpiryBatches.size(), 12);
    auto *section = t.find<QWidget>("nearExpirySection");
    QVERIFY(section);
    const QList<QLabel *> names = section->findChildren<QLabel *>("nearExpiryName");
    QCOMPARE(names.size(), 8);
    QCOMPARE(names.first()->text(), QStringLiteral("Syrup"));
    const QList<QLabel *> tags = section->findChildren<QLabel *>("nearExpiryTag");
    QCOMPARE(tags.first()->text(), QStringLiteral("Exp: 12/26")); // the latest expiry first
    // Eight rows from the latest expiry backwards run from December to May, so the four oldest
    // batches are the ones left out.
    QCOMPARE(tags.last()->text(), QStringLiteral("Exp: 05/26"));
    QCOMPARE(
        section->findChild<QLabel *>("nearExpiryHeading")->text(), QStringLiteral("Expiring within 90 days"));

    // The batches stay in place and only the category changes, so the missing section is due to
    // the category. It is a global that outlives the view, hence the reset at the end.
    AppGlobals::currentBusinessCategory = QStringLiteral("Clothing");
    t.load();
    QVERIFY(!t.find<QWidget>("nearExpirySection"));
    AppGlobals::currentBusinessCategory = QStringLiteral("General");
}

// In these rows the step is the smallest of 1, 2 or 5 times a power of ten that covers the largest
// day in at most four steps, and never less than a rupee. For 1250, steps of 200 would need seven,
// so 500 is used and the axis ends at 1500. For 7777, steps of 2000 reach 8000 in four.
void TestDashboardView::chartScaleSteps_data()
{
    QTest::addColumn<QList<double>>("sales"); // rupees per day
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("a week of 0-1,500")
        << QList<double> { 0, 120, 340, 900, 1500, 60, 0 } << QStringList { "₹0", "₹500", "₹1k", "₹1.5k" };
    QTest::newRow("up to 1,250") << QList<double> { 1250 } << QStringList { "₹0", "₹500", "₹1k", "₹1.5k" };
    QTest::newRow("up to 999") << QList<double> { 999 } << QStringList { "₹0", "₹500", "₹1k" };
    QTest::newRow("up to 80") << QList<double> { 80 } << QStringList { "₹0", "₹20", "₹40", "₹60", "₹80" };
    QTest::newRow("up to 3") << QList<double> { 3 } << QStringList { "₹0", "₹1", "₹2", "₹3" };
    QTest::newRow("paise only") << QList<double> { 0.4 } << QStringList { "₹0", "₹1" };
    QTest::newRow("up to 12,000") << QList<double> { 12000 } << QStringList { "₹0", "₹5k", "₹10k", "₹15k" };
    QTest::newRow("up to 2,25,000") << QList<double> { 225000 }
                                    << QStringList { "₹0", "₹100k", "₹200k", "₹300k" };
    QTest::newRow("up to 7,777") << QList<double> { 7777 }
                                 << QStringList { "₹0", "₹2k", "₹4k", "₹6k", "₹8k" };
}

// Neighbouring labels differ and the top label covers the largest day.
void TestDashboardView::chartScaleSteps()
{
    QFETCH(QList<double>, sales);
    QFETCH(QStringList, labels);
    QList<SalesDay> days;
    double largest = 0;
    for (int i = 0; i < sales.size(); ++i) {
        days.append({ QStringLiteral("2026-11-%1").arg(i + 1, 2, 10, QLatin1Char('0')),
            Money::fromStored(sales[i]) });
        largest = std::max(largest, sales[i]);
    }
    const ChartScale scale = chartScale(days);
    QCOMPARE(scale.labels, labels);
    QVERIFY(scale.ticks.last() >= largest);
    // A set drops repeats, so equal sizes mean that shortening to thousands has not made two ticks
    // read the same.
    QCOMPARE(QSet<QString>(scale.labels.begin(), scale.labels.end()).size(), scale.labels.size());
    // The widget must show the same labels as the function, and the zero total passed here has no
    // part in the scale.
    QCOMPARE(DashboardSalesChart(days, Money()).leftLabels(), labels);
}

void TestDashboardView::chartAxes()
{
    const QList<SalesDay> days { { "2026-11-01", Money::fromRupees(100) },
        { "2026-11-07", Money::fromRupees(12000) } };
    DashboardSalesChart chart(days, Money::fromRupees(12100));
    // The x value is the day's position in the list, not its date: 1 and 7 November stand at 0 and
    // 1. The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(chart.points(), (QList<QPointF> { { 0, 100 }, { 1, 12000 } }));
    QCOMPARE(chart.leftLabels(), (QStringList { "₹0", "₹5k", "₹10k", "₹15k" }));
    QCOMPARE(chart.bottomLabels(), (QStringList { "01/11", "07/11" }));
    QCOMPARE(chart.findChild<QLabel *>("salesChartTotal")->text(), QStringLiteral("₹12100.00"));
    // The tooltip keeps the paise, unlike the axis labels, which shorten amounts.
    QCOMPARE(DashboardSalesChart::tooltipText(Money::fromPaise(123450)), QStringLiteral("₹1234.50"));

    DashboardSalesChart empty({}, Money());
    // With no days the chart still gets two points at zero, which draw a flat line.
    QCOMPARE(empty.points(), (QList<QPointF> { { 0, 0 }, { 1, 0 } }));
    QVERIFY(empty.bottomLabels().isEmpty());
    QCOMPARE(empty.leftLabels(), (QStringList { "₹0", "₹1" })); // T = 1, steps of a rupee
    QCOMPARE(empty.findChild<QLabel *>("salesChartTotal")->text(), QStringLiteral("₹0.00"));
}

// No staff member is set and no rows are inserted, so this also shows that the cards, chips, chart
// and goal appear for an empty business.
void TestDashboardView::cardsOpenTheirScreens()
{
    DashboardEnv env;
    ViewUnderTest t;
    t.load();
    const QList<QPair<QString, DashboardTarget>> taps {
        { "stockValueCard", DashboardTarget::ProductsList },
        { "totalSalesCard", DashboardTarget::SalesList },
        { "purchasesCard", DashboardTarget::PurchaseList },
        { "expensesCard", DashboardTarget::ExpensesList },
        { "newInvoiceChip", DashboardTarget::NewInvoice },
        { "recordPaymentChip", DashboardTarget::RecordPayment },
        { "addProductChip", DashboardTarget::AddProduct },
        { "addExpenseChip", DashboardTarget::AddExpense },
        { "toReceiveCard", DashboardTarget::Parties },
        { "toPayCard", DashboardTarget::ToPayParties },
        { "cashBankCard", DashboardTarget::CashInHand },
        { "pendingPaymentsCard", DashboardTarget::PendingPayments },
        { "saleInvoicesShortcut", DashboardTarget::SalesList },
        { "purchaseBillsShortcut", DashboardTarget::PurchaseList },
    };
    for (const auto &[name, target] : taps) {
        // Cleared before each tap, so the comparison proves that one tap opens exactly one screen.
        t.opened.clear();
        t.tap(name);
        QCOMPARE(t.opened, QList<DashboardTarget> { target });
    }
    QVERIFY(t.find<QWidget>("salesChart"));
    QVERIFY(t.find<QWidget>("goalCard"));
}

void TestDashboardView::entriesHiddenWithoutPermission()
{
    DashboardEnv env;
    // Set before the load, which decides what is shown. A section missing from the permissions
    // counts as refused: expenses is not listed, so its chip is absent and its card opens nothing.
    AppGlobals::activeStaffId = QStringLiteral("staff-1");
    AppGlobals::activeStaffPermissions = QJsonObject {
        { "dashboard", QJsonObject { { "view", true } } },
        { "sales", QJsonObject { { "view", false }, { "create", false } } },
        { "inventory", QJsonObject { { "view", true }, { "create", true } } },
        { "parties", QJsonObject { { "view", true }, { "edit", "true" } } }, // text is not permission
        { "purchases", QJsonObject { { "view", true } } },
    };
    ViewUnderTest t;
    t.load();
    QVERIFY(!t.find<QWidget>("newInvoiceChip"));
    QVERIFY(!t.find<QWidget>("recordPaymentChip"));
    QVERIFY(!t.find<QWidget>("addExpenseChip"));
    QVERIFY(t.find<QWidget>("addProductChip"));
    QVERIFY(!t.find<QWidget>("saleInvoicesShortcut"));
    // Viewing purchases is enough for the shortcut, though no create permission is given.
    QVERIFY(t.find<QWidget>("purchaseBillsShortcut"));

    // Refused cards hide their figure and do not open anything.
    QCOMPARE(t.value("totalSalesCard"), QStringLiteral("Hidden"));
    QCOMPARE(t.line("cashBankCard"), QString());
    // The value check above has already shown that this card exists, so the pointer is not null.
    QVERIFY(!t.find<DashboardCard>("totalSalesCard")->isTappable());
    for (const char *refused : { "totalSalesCard", "expensesCard", "cashBankCard", "pendingPaymentsCard" })
        t.tap(QLatin1String(refused));
    QVERIFY(t.opened.isEmpty());
    // An allowed card still opens its screen, so the empty list above comes from the refusals and
    // not from clicks that went nowhere.
    t.tap("toPayCard");
    QCOMPARE(t.opened, QList<DashboardTarget> { DashboardTarget::ToPayParties });
}

void TestDashboardView::rolePresetsDecideWhatShows_data()
{
    // What each role's preset lets the dashboard show, written out from the
    // role table rather than derived from the code under test.
    QTest::addColumn<QString>("role");
    QTest::addColumn<QStringList>("hiddenCards");
    QTest::addColumn<QStringList>("shownEntries"); // chips, shortcuts, chart, goal, lists
    const QStringList allCards { "stockValueCard", "totalSalesCard", "purchasesCard", "expensesCard",
        "toReceiveCard", "toPayCard", "cashBankCard", "pendingPaymentsCard" };
    const QStringList everything { "newInvoiceChip", "recordPaymentChip", "addProductChip", "addExpenseChip",
        "saleInvoicesShortcut", "purchaseBillsShortcut", "salesChart", "goalCard", "lowStockSection" };
    QTest::newRow("Admin") << "Admin" << QStringList() << everything;
    QTest::newRow("Manager") << "Manager" << QStringList() << everything;
    // Refusing purchases removes both the card's figure and the purchase bills shortcut, so the
    // two columns have to agree when a row is changed.
    QTest::newRow("Cashier") << "Cashier" << QStringList { "purchasesCard" }
                             << QStringList { "newInvoiceChip", "recordPaymentChip", "addExpenseChip",
                                    "saleInvoicesShortcut", "salesChart", "goalCard", "lowStockSection" };
    // This role gets none of the four chips, since each of them starts a new entry, but keeps the
    // shortcuts that open lists.
    QTest::newRow("View Only") << "View Only" << QStringList { "cashBankCard" }
                               << QStringList { "saleInvoicesShortcut", "purchaseBillsShortcut", "salesChart",
                                      "goalCard", "lowStockSection" };
    // A role that is none of the presets: every permission off but the
    // dashboard's own.
    QTest::newRow("dashboard only") << "" << allCards << QStringList();
}

// Gives the cards something to reveal, applies one role's permissions and checks each card and
// entry in both directions: what is allowed must show, and what is refused must not.
void TestDashboardView::rolePresetsDecideWhatShows()
{
    QFETCH(QString, role);
    QFETCH(QStringList, hiddenCards);
    QFETCH(QStringList, shownEntries);

    DashboardEnv env;
    const QString customer = env.insert(
        "parties", { { "party_name", "City" }, { "party_type", "Customer" }, { "balance", 200 } });
    const QString supplier = env.insert(
        "parties", { { "party_name", "Kiran" }, { "party_type", "Supplier" }, { "balance", -300 } });
    env.insert("sale_bills",
        { { "party_id", customer }, { "bill_date", "2026-11-10T18:00:00.000" }, { "total_amount", 750 } });
    // The digits 450 occur in no other amount inserted here, so finding them in a label when
    // purchases are refused means that this bill has leaked.
    env.insert("purchase_bills",
        { { "party_id", supplier }, { "bill_date", "2026-11-10T18:00:00.000" }, { "total_amount", 450 } });
    env.insert("expenses", { { "category", "Rent" }, { "amount", 120 }, { "expense_date", "2026-11-10" } });
    env.insert("party_payments",
        { { "party_id", supplier }, { "amount", 60 }, { "payment_mode", "Bank Transfer" },
            { "payment_status", "Pending" } });
    // A stock of 5 is low, and without such an item the low stock section would be missing for
    // every role.
    env.item("Soap", 5, 10);

    AppGlobals::activeStaffId = QStringLiteral("staff-1");
    QJsonObject permissions = staff::presetPermissions(role);
    // Without this permission the body would be the welcome label, and there would be no cards to
    // check.
    permissions.insert("dashboard", QJsonObject { { "view", true } });
    AppGlobals::activeStaffPermissions = permissions;
    ViewUnderTest t;
    t.load();

    const QStringList cards { "stockValueCard", "totalSalesCard", "purchasesCard", "expensesCard",
        "toReceiveCard", "toPayCard", "cashBankCard", "pendingPaymentsCard" };
    for (const QString &name : cards) {
        auto *card = t.find<DashboardCard>(name);
        // Refused cards stay in the body with their figure hidden, whereas refused chips,
        // shortcuts and sections are left out altogether.
        QVERIFY2(card, qPrintable(name));
        const bool hidden = hiddenCards.contains(name);
        QVERIFY2((t.value(name) == "Hidden") == hidden, qPrintable(name + ": " + t.value(name)));
        QVERIFY2(card->isTappable() == !hidden, qPrintable(name));
        // The wide cards' lines are figures too; the balance cards' are captions.
        if (hidden && (name == "cashBankCard" || name == "pendingPaymentsCard"))
            QVERIFY2(t.line(name).isEmpty(), qPrintable(name));
    }
    // No hidden figure leaks into any other text of the body.
    if (hiddenCards.contains("purchasesCard"))
        for (QLabel *label : t.view->body()->findChildren<QLabel *>())
            QVERIFY2(!label->text().contains("450"), qPrintable(label->text()));

    const QStringList entries { "newInvoiceChip", "recordPaymentChip", "addProductChip", "addExpenseChip",
        "saleInvoicesShortcut", "purchaseBillsShortcut", "salesChart", "goalCard", "lowStockSection" };
    for (const QString &name : entries)
        QVERIFY2(bool(t.find<QWidget>(name)) == shownEntries.contains(name), qPrintable(name));
}

void TestDashboardView::welcomeWithoutDashboardView()
{
    DashboardEnv env;
    AppGlobals::activeStaffId = QStringLiteral("staff-2");
    AppGlobals::activeStaffPermissions = QJsonObject { { "sales", QJsonObject { { "view", true } } } };
    ViewUnderTest t;
    t.load();
    // Here the body itself is the label, so it is cast directly; find() would search only beneath
    // it.
    auto *welcome = qobject_cast<QLabel *>(t.view->body());
    QVERIFY(welcome);
    QCOMPARE(welcome->text(),
        QStringLiteral("Welcome to Sorvik ERP. Select an option from the sidebar to continue."));
}

void TestDashboardView::skeletonWhileLoading()
{
    DashboardEnv env;
    ViewUnderTest t;
    // The task is held rather than awaited, so the checks below see the view in the middle of its
    // first load. Loading must already be marked when this call returns.
    auto task = t.view->data().fetchDashboardData();
    QVERIFY(t.view->data().isLoading());
    QVERIFY(t.view->skeleton()->isVisible());
    QVERIFY(!t.view->body());
    sorvik::test::await(std::move(task));
    QVERIFY(!t.view->skeleton()->isVisible());
    QVERIFY(t.view->body());
    // The welcome label is a body too, so the name is checked to be sure that the dashboard itself
    // was built.
    QCOMPARE(t.view->body()->objectName(), QStringLiteral("dashboardBody"));
}

void TestDashboardView::headerChipsChoosePeriod()
{
    DashboardEnv env;
    ViewUnderTest t;
    t.load();
    QCOMPARE(t.view->header()->findChild<QLabel *>("dashboardCompanyName")->text(),
        QStringLiteral("Asha Medicals"));
    // The pointer is used again after the click, so the header has to keep its chips when the
    // period changes and not build new ones.
    QPushButton *year = t.view->header()->chip(QStringLiteral("This Year"));
    QVERIFY(year && !year->isChecked());
    QTest::mouseClick(year, Qt::LeftButton);
    // The choice and the checked chip must change at once, without waiting for the new figures.
    QCOMPARE(t.view->data().chosenPeriod(), QStringLiteral("This Year"));
    QVERIFY(year->isChecked());
    QVERIFY(!t.view->header()->chip(QStringLiteral("This Month"))->isChecked());
    // The click leaves no task to await, so the test polls until loading ends. Returning earlier
    // would destroy the view and the environment during a fetch.
    QTRY_VERIFY_WITH_TIMEOUT(!t.view->data().isLoading(), test::kWorkDeadlineMs);
}

// Supplies main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDashboardView)
#include "test_dashboard_view.moc"
