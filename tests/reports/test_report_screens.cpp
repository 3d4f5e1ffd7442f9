/*
 * Drives the report screens inside a real window and navigator, over a fixture company, and checks
 * what their labels, tables and exported PDFs show. Each test gets a new fixture, window and share
 * recorder from init, and cleanup takes them down with the window ahead of the fixture. A test
 * seeds documents, opens a screen by route or report name, awaits its loads and then finds widgets
 * by object name, so renaming a widget breaks tests here. The backend, the share service and the
 * staff session are global state, which a test that changes them has to leave usable for the next.
 */
#include "reports_fixture.h"
#include "support/deadlines.h"

#include "app/app_routes.h"
#include "features/reports/balance_sheet_screen.h"
#include "features/reports/generic_report_viewer.h"
#include "features/reports/party_statement_model.h"
#include "features/reports/party_statement_screen.h"
#include "features/reports/pl_report_screen.h"
#include "features/reports/report_catalogue.h"
#include "features/reports/report_range.h"
#include "features/reports/report_reads.h"
#include "features/reports/report_registry.h"
#include "features/reports/report_rows_model.h"
#include "features/reports/reports_screen.h"
#include "features/reports/statement_figures.h"
#include "pdf_reader.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/snack_bar.h"
#include "shared/platform/recording_share_service.h"
#include "support/failing_backend.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

using namespace sorvik;
using sorvik::test::await;

namespace {

// Fixed dates, so the tests that pick this range do not depend on the day they run.
const QDate kScreensMarch1(2026, 3, 1);
const QDate kScreensMarch31(2026, 3, 31);

// All 36 names in the order the screen shows them, category after category. It is compared as a
// whole list, so a new report has to be added at its exact place.
const QStringList kCatalogue { "Sale Report", "Purchase Report", "Day Book", "All Transactions",
    "Bill Wise Profit", "Profit & Loss", "Cashflow", "Balance Sheet", "Party Statement",
    "Party Wise Profit & Loss", "All Parties Report", "Party Report by Items", "Sale/Purchase by Party",
    "GSTR-1", "GSTR-2", "GSTR-3B", "GST Transaction report", "GSTR-9", "Sale Summary by HSN", "SAC Report",
    "Stock Summary Report", "Item Report by Party", "Item Wise Profit & Loss", "Low Stock Summary Report",
    "Item Detail Report", "Stock Detail Report", "Sale/Purchase By Item Category",
    "Stock summary By Item Category", "Item Batch Report", "Item Serial Report", "Item Wise Discount",
    "Bank Statement", "Discount Report", "Expense Transaction Report", "Expense Category Report",
    "Expense Item Report" };

// True when a label with exactly this text would be seen once root is shown. isVisibleTo looks
// only at the widgets between the label and root, so a hidden parent counts while the state of
// root's own window does not.
bool shownOnScreen(QWidget *root, const QString &text)
{
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->text() == text && label->isVisibleTo(root))
            return true;
    return false;
}

} // namespace

class TestReportScreens : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once ahead of the first init, so the check comes before any fixture is
    // made.
    void initTestCase() { test::requireIsolatedHome(); }
    void init();
    void cleanup();

    void catalogueListsEveryReportInOrder();
    void namesOpenTheirScreens_data();
    void namesOpenTheirScreens();
    void staffWithoutReportsViewSeeAccessDenied();
    void catalogueIsCappedOnWideWindows();

    void stockReportHasNoPanelAndUnknownNamesArePending();
    void loadedReportShowsRowsAndTotal();
    void negativeTotalShowsItsSizeInRed();
    void failedLoadShowsTheMessageAndAnEmptyTable();
    void newerLoadWins();
    void exportHoldsEveryRow();
    void exportCarriesPeriodAndTotal_data();
    void exportCarriesPeriodAndTotal();
    void everyPrintedReportCarriesTheCompanyAndItsTotal();

    void profitAndLossFromSums();
    void profitAndLossFailureHidesOlderFigures();
    void balanceSheetCountsSuppliersOnlyAsLiabilities();
    void partyStatementStandingsAndSearch();
    void partyStatementReadsAgainAfterTheLedger();

private:
    template <class Screen> Screen *openScreen(const QString &route);
    static QString labelText(QWidget *screen, const char *name);

    GenericReportViewer *openViewer(const QString &name);

    // Holds the company the screens read from, so it has to outlive m_window and every load
    // started there.
    std::unique_ptr<test::ReportsFixture> m_env;
    std::unique_ptr<QWidget> m_window;
    // Belongs to m_window as its parent; usable from init until cleanup resets the window.
    Navigator *m_nav = nullptr;
    // Shared with the global share service, so a test can read here the documents a screen
    // exported.
    std::shared_ptr<platform::RecordingShareService> m_share;
};

// Runs before every test, and before each row of a test that has a data function. The order
// matters: the routes must be registered before a test builds a screen from them.
void TestReportScreens::init()
{
    m_env = std::make_unique<test::ReportsFixture>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(1280, 720);
    m_nav = new Navigator(m_window.get());
    routes::registerScreenRoutes(m_nav->routes());
    // A blank bottom screen, so that the screens a test pushes can be popped again with something
    // left beneath.
    m_nav->pushAndRemoveAll(new QWidget);
    m_window->show();
    // A new recorder for each test, which lets the export tests expect exactly one document.
    m_share = std::make_shared<platform::RecordingShareService>();
    platform::ShareService::setInstance(m_share);
}

// Runs after a failed test as well, so state that a test left in the globals does not reach the
// next one.
void TestReportScreens::cleanup()
{
    platform::ShareService::setInstance(nullptr);
    // The window takes its screens with it, and they go while the fixture they read from still
    // exists.
    m_window.reset();
    AppGlobals::clearCompany();
    // Needed after the permission test, which leaves a staff id and permissions set.
    AppGlobals::clearStaff();
    m_env.reset();
}

// Opens the generic viewer on the named report and returns it, or null when the route built some
// other screen. It does not wait for a load, so callers await a date pick, generateReport or an
// export before they look at rows.
GenericReportViewer *TestReportScreens::openViewer(const QString &name)
{
    m_nav->push(m_nav->routes().build(routes::kReportViewer, name));
    auto *viewer = qobject_cast<GenericReportViewer *>(m_nav->topScreen());
    return viewer;
}

void TestReportScreens::catalogueListsEveryReportInOrder()
{
    ReportsScreen screen;
    QStringList shown;
    // findChildren walks the object tree in order, so the unsorted comparison below checks the
    // sequence as well as the names.
    for (QPushButton *entry : screen.findChildren<QPushButton *>(QStringLiteral("reportEntry")))
        shown.append(entry->property("reportName").toString());
    QCOMPARE(shown, kCatalogue);
    QCOMPARE(reports::reportCatalogue().size(), 6);
    QCOMPARE(reports::reportCatalogue().at(1).title, QString("Party reports"));
}

// The first three names have screens of their own; the rest share the generic viewer. Two of the
// latter also have "Profit & Loss" in their name, so a match on part of a name would send them to
// the wrong screen.
void TestReportScreens::namesOpenTheirScreens_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("screen");
    QTest::newRow("profit and loss") << "Profit & Loss"
                                     << "PlReportScreen";
    QTest::newRow("balance sheet") << "Balance Sheet"
                                   << "BalanceSheetScreen";
    QTest::newRow("party statement") << "Party Statement"
                                     << "PartyStatementScreen";
    QTest::newRow("party wise profit") << "Party Wise Profit & Loss"
                                       << "GenericReportViewer";
    QTest::newRow("item wise profit") << "Item Wise Profit & Loss"
                                      << "GenericReportViewer";
    QTest::newRow("gstr-1") << "GSTR-1"
                            << "GenericReportViewer";
}

void TestReportScreens::namesOpenTheirScreens()
{
    QFETCH(QString, name);
    QFETCH(QString, screen);
    auto *catalogue = new ReportsScreen;
    m_nav->push(catalogue);
    QPushButton *entry = nullptr;
    // Finds the button by its reportName property, not by its visible text.
    for (QPushButton *button : catalogue->findChildren<QPushButton *>(QStringLiteral("reportEntry")))
        if (button->property("reportName").toString() == name)
            entry = button;
    QVERIFY(entry);
    // A real click, so the test covers the button's connection and the route together.
    QTest::mouseClick(entry, Qt::LeftButton);
    QWidget *top = m_nav->topScreen();
    QCOMPARE(top->objectName(), screen);
    // Many reports share this class, so the class alone does not show that the clicked name was
    // handed over.
    if (auto *viewer = qobject_cast<GenericReportViewer *>(top))
        QCOMPARE(viewer->reportName(), name);
    // Its first load ends before the company it reads is gone.
    QTRY_VERIFY_WITH_TIMEOUT(!top->property("loading").toBool(), test::kWorkDeadlineMs);
}

// Checks three permission sets for a staff member: no entry for reports, view set to false, and
// view set to true. The first two must both hide the catalogue, so a missing entry counts as a
// refusal.
void TestReportScreens::staffWithoutReportsViewSeeAccessDenied()
{
    // With a staff id set, the permissions below decide what the screen shows.
    AppGlobals::activeStaffId = QStringLiteral("staff-1");
    for (const QJsonObject &permissions :
        { QJsonObject {}, QJsonObject { { "reports", QJsonObject { { "view", false } } } } }) {
        // Set before the screen is made, so each pass judges a new screen by its own permissions.
        AppGlobals::activeStaffPermissions = permissions;
        auto *screen = new ReportsScreen;
        m_nav->push(screen);
        QVERIFY(shownOnScreen(screen, QStringLiteral("Access Denied")));
        QVERIFY(shownOnScreen(screen, QStringLiteral("You don't have permission to view reports.")));
        // The catalogue must still exist as a widget: it is hidden, not left out, and a missing
        // one would crash here.
        QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("reportCatalogue"))->isVisibleTo(screen));
        m_nav->pop(screen);
    }
    AppGlobals::activeStaffPermissions = QJsonObject { { "reports", QJsonObject { { "view", true } } } };
    auto *allowed = new ReportsScreen;
    m_nav->push(allowed);
    QVERIFY(allowed->findChild<QWidget *>(QStringLiteral("reportCatalogue"))->isVisibleTo(allowed));
}

// At a window width of 1600 the catalogue may grow to 1320 at most; at 900 the cap is lifted
// again. Going from wide to narrow shows that the limit follows later resizes.
void TestReportScreens::catalogueIsCappedOnWideWindows()
{
    auto *screen = new ReportsScreen;
    m_nav->push(screen);
    m_window->resize(1600, 800);
    // The new width may reach the screen only through later events, so the check is repeated until
    // the deadline.
    QTRY_COMPARE_WITH_TIMEOUT(screen->findChild<QWidget *>(QStringLiteral("reportCatalogue"))->maximumWidth(),
        1320, test::kWorkDeadlineMs);
    m_window->resize(900, 700);
    // QWIDGETSIZE_MAX is Qt's value for a widget without a maximum size.
    QTRY_COMPARE_WITH_TIMEOUT(screen->findChild<QWidget *>(QStringLiteral("reportCatalogue"))->maximumWidth(),
        QWIDGETSIZE_MAX, test::kWorkDeadlineMs);
}

// Uses a name that is not in the catalogue. The viewer opens all the same, without a date panel,
// and answers with one placeholder row in place of an error.
void TestReportScreens::stockReportHasNoPanelAndUnknownNamesArePending()
{
    GenericReportViewer *viewer = openViewer(QStringLiteral("Stock Ageing Report"));
    QVERIFY(viewer);
    QVERIFY(!viewer->findChild<QWidget *>(QStringLiteral("dateFilterPanel")));
    await(viewer->generateReport());
    QCOMPARE(viewer->model()->rowCount(), 1);
    QCOMPARE(viewer->model()->cellText(0, 0), QString("Pending"));
    QCOMPARE(viewer->model()->cellText(0, 1), QString("Module 'Stock Ageing Report' is under construction."));
    // The placeholder comes with a general label and a zero total, and the total bar stays visible
    // because there is a row to show.
    QCOMPARE(
        viewer->findChild<QLabel *>(QStringLiteral("reportTotalLabel"))->text(), QString("TOTAL AMOUNT"));
    QCOMPARE(viewer->findChild<QLabel *>(QStringLiteral("reportTotalAmount"))->text(), QString("₹0.00"));
    QVERIFY(viewer->findChild<QWidget *>(QStringLiteral("reportTotalBar"))->isVisibleTo(viewer));

    // The counterpart: a report that depends on dates does have the panel.
    GenericReportViewer *sales = openViewer(QStringLiteral("Sale Report"));
    QVERIFY(sales->findChild<QWidget *>(QStringLiteral("dateFilterPanel")));
}

// Follows one viewer from a filled range to an empty one. The sale has no discount and is not
// listed, so the single row and the total of ₹4.00 both come from the purchase.
void TestReportScreens::loadedReportShowsRowsAndTotal()
{
    m_env->sale(QStringLiteral("INV-9"), QStringLiteral("2026-03-10T11:00:00.000"), 590, 90);
    m_env->purchase(QStringLiteral("PB-1"), QStringLiteral("2026-03-09"), 56, 6, 4);
    GenericReportViewer *viewer = openViewer(QStringLiteral("Discount Report"));
    // A pick reloads the report by itself; awaiting it waits for that load, so no separate
    // generateReport is needed.
    await(viewer->pickStart(kScreensMarch1));
    await(viewer->pickEnd(kScreensMarch31));
    // Day and month appear without leading zeros, the same form the printed period uses.
    QCOMPARE(viewer->findChild<QPushButton *>(QStringLiteral("fromDateBox"))->text(), QString("1/3/2026"));
    QCOMPARE(viewer->findChild<QPushButton *>(QStringLiteral("toDateBox"))->text(), QString("31/3/2026"));
    QCOMPARE(viewer->model()->rowCount(), 1);
    const QModelIndex discount = viewer->model()->index(0, 4);
    // The stored discount of 4 is shown as money with two decimals.
    QCOMPARE(discount.data().toString(), QString("₹4.00"));
    // Alignment comes from the column's format.
    QVERIFY(discount.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    // Alignment is a set of flags, so the test looks for the one bit and leaves the vertical part
    // open.
    QVERIFY(viewer->model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
    QCOMPARE(
        viewer->findChild<QLabel *>(QStringLiteral("reportTotalLabel"))->text(), QString("TOTAL DISCOUNTS"));
    QCOMPARE(viewer->findChild<QLabel *>(QStringLiteral("reportTotalAmount"))->text(), QString("₹4.00"));
    QVERIFY(viewer->findChild<QWidget *>(QStringLiteral("exportPdfButton"))->isEnabled());

    // A range with nothing in it: the empty text, no total bar, no export.
    await(viewer->pickEnd(QDate(2026, 3, 5)));
    // The documents are of 9 and 10 March, after the new end of 5 March, so the reload finds
    // neither.
    QVERIFY(viewer->findChild<QLabel *>(QStringLiteral("reportEmptyText"))->isVisibleTo(viewer));
    QVERIFY(!viewer->findChild<QWidget *>(QStringLiteral("reportTotalBar"))->isVisibleTo(viewer));
    QVERIFY(!viewer->findChild<QWidget *>(QStringLiteral("exportPdfButton"))->isEnabled());
}

// GSTR-2 counts input tax as a credit, so tax of 6.01 on a purchase gives a total of -6.01. On
// screen the minus is dropped and the colour alone tells the sign, which is why both the property
// and the palette are checked.
void TestReportScreens::negativeTotalShowsItsSizeInRed()
{
    m_env->purchase(QStringLiteral("PB-1"), QStringLiteral("2026-03-09"), 56, 6.01);
    GenericReportViewer *viewer = openViewer(QStringLiteral("GSTR-2"));
    await(viewer->pickStart(kScreensMarch1));
    await(viewer->pickEnd(kScreensMarch31));
    auto *amount = viewer->findChild<QLabel *>(QStringLiteral("reportTotalAmount"));
    QCOMPARE(amount->text(), QString("₹6.01"));
    QCOMPARE(amount->property("negative").toBool(), true);
    QCOMPARE(amount->palette().color(QPalette::WindowText), theme::danger);
}

// Loads once with success, then once against a failing backend, then again with the real one. The
// first load matters: only a table that held a row can show that a failure empties it.
void TestReportScreens::failedLoadShowsTheMessageAndAnEmptyTable()
{
    m_env->sale(QStringLiteral("INV-1"), QStringLiteral("2026-03-10T11:00:00.000"), 100);
    GenericReportViewer *viewer = openViewer(QStringLiteral("Sale Report"));
    await(viewer->pickStart(kScreensMarch1));
    await(viewer->pickEnd(kScreensMarch31));
    QCOMPARE(viewer->model()->rowCount(), 1);
    // Swaps the global backend, so every query made from here on goes to the failing one until the
    // fixture's client is put back.
    backend::setBackend(std::make_shared<test::FailingQueries>());
    // Has to be announced before the load. Qt Test then also fails the test if the warning does
    // not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Report Generation Error: .*"));
    await(viewer->generateReport());
    // Put back before the first check, because a failing check leaves the function at once and
    // would skip this line.
    backend::setBackend(m_env->client());
    QCOMPARE(viewer->model()->rowCount(), 0);
    // The loading state must end on the failure path too.
    QVERIFY(!viewer->isLoading());
    const QStringList snacks = shownSnackBarTexts(viewer);
    // Only the last message is looked at; the full list is printed if the check fails.
    QVERIFY2(!snacks.isEmpty() && snacks.last().startsWith("Error generating report: "),
        qPrintable(snacks.join('|')));
    QVERIFY(viewer->findChild<QLabel *>(QStringLiteral("reportEmptyText"))->isVisibleTo(viewer));
    // The next refresh loads again.
    await(viewer->generateReport());
    QCOMPARE(viewer->model()->rowCount(), 1);
}

// Two range picks overlap, and the screen must end with the answer to the later one. The range to
// 5 March holds only EARLY with 100; the range to 31 March holds both sales, 100 + 200 = 300.
void TestReportScreens::newerLoadWins()
{
    m_env->sale(QStringLiteral("EARLY"), QStringLiteral("2026-03-02T11:00:00.000"), 100);
    m_env->sale(QStringLiteral("LATE"), QStringLiteral("2026-03-20T11:00:00.000"), 200);
    GenericReportViewer *viewer = openViewer(QStringLiteral("Sale Report"));
    await(viewer->pickStart(kScreensMarch1));
    // Not awaited yet, so the second pick is made while this load may still be running.
    QCoro::Task<void> first = viewer->pickEnd(QDate(2026, 3, 5));
    QCoro::Task<void> second = viewer->pickEnd(kScreensMarch31);
    // The newer load is awaited first and the older one after it. If the older result were still
    // applied, the table would fall back to one row. Awaiting both also leaves no load running
    // when the test ends.
    await(std::move(second));
    await(std::move(first));
    QCOMPARE(viewer->model()->rowCount(), 2);
    // The newest sale stands first, so row 0 is the one of 20 March.
    QCOMPARE(viewer->model()->cellText(0, 1), QString("LATE"));
    QCOMPARE(viewer->findChild<QLabel *>(QStringLiteral("reportTotalAmount"))->text(), QString("₹300.00"));
}

// The table holds one window of rows until it is scrolled, but the PDF must hold them all. The
// export therefore has to read past what the model has loaded.
void TestReportScreens::exportHoldsEveryRow()
{
    // More than one window, so an export of only the loaded rows would miss the last 60.
    const int bills = reports::kWindowRows + 60;
    // Numbers are padded to four digits: 7 becomes INV-0007. Without the padding a search for
    // INV-1 would also be met by INV-10, and a missing bill could go unseen. The days run through
    // 1 to 28 March and the time moves on by a second per bill: i = 30 falls on 3 March at
    // 09:00:30.
    for (int i = 0; i < bills; ++i)
        m_env->sale(QStringLiteral("INV-%1").arg(i, 4, 10, QLatin1Char('0')),
            QDateTime(QDate(2026, 3, 1 + i % 28), QTime(9, 0).addSecs(i)).toString(Qt::ISODateWithMs), 10);
    GenericReportViewer *viewer = openViewer(QStringLiteral("Sale Report"));
    await(viewer->pickStart(kScreensMarch1));
    await(viewer->pickEnd(kScreensMarch31));
    QCOMPARE(viewer->model()->rowCount(), reports::kWindowRows); // the table reads on as it scrolls
    await(viewer->exportToPdf());
    QCOMPARE(m_share->documents().size(), 1);
    // The space in the report's name becomes an underscore in the file name. The rest of the name
    // is left open.
    QVERIFY(m_share->documents().first().fileName.startsWith("Sale_Report_"));
    const QString text = pdfreader::text(m_share->documents().first().bytes);
    for (int i = 0; i < bills; ++i)
        QVERIFY2(text.contains(QStringLiteral("INV-%1").arg(i, 4, 10, QLatin1Char('0'))),
            qPrintable(QString::number(i)));
    // The column headings are printed along with the rows.
    QVERIFY(text.contains("Invoice No"));
}

// Each row names a report and the texts its PDF must contain. How the totals come about is worked
// out where the documents are made.
void TestReportScreens::exportCarriesPeriodAndTotal_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("printed");
    // The credit note lowers the sales: 1180 - 590 = 590.
    QTest::newRow("sales less a credit note")
        << "Sale Report" << QStringList { "Period: 1/3/2026 - 31/3/2026", "TOTAL SALES: ₹590.00" };
    // Paper has no red: a net credit keeps its minus sign.
    QTest::newRow("input tax above output tax")
        << "GSTR-3B"
        << QStringList { "Period: 1/3/2026 - 31/3/2026", "NET GST PAYABLE (Sales - Purchase): ₹-270.00" };
    // The credit note is listed and moves no money: the walk-in sale less the walk-in purchase.
    QTest::newRow("day book with a credit note")
        << "Day Book"
        << QStringList { "Period: 1/3/2026 - 31/3/2026", "Credit Note", "₹-590.00",
               "NET CASHFLOW: ₹-1180.00" };
}

// Prints each report over the same four documents and searches the PDF's text, so what is checked
// is the paper and not the screen's labels.
void TestReportScreens::exportCarriesPeriodAndTotal()
{
    QFETCH(QString, report);
    QFETCH(QStringList, printed);
    // The third and fourth arguments are the total and the tax in it. GST payable is 180 on the
    // sale, less 90 on the credit note, less 360 on the purchase: -270. The day book's cash is
    // 1180 in and 2360 out: -1180.
    m_env->sale(QStringLiteral("INV-1"), QStringLiteral("2026-03-05T10:00:00.000"), 1180, 180);
    m_env->creditNote(QStringLiteral("CN-1"), QStringLiteral("2026-03-10T10:00:00.000"), 590, 90);
    m_env->purchase(QStringLiteral("PB-1"), QStringLiteral("2026-03-03"), 2360, 360);
    // Lies after the picked range, so it must change no total and appear in no PDF.
    m_env->sale(QStringLiteral("INV-APRIL"), QStringLiteral("2026-04-02T10:00:00.000"), 999, 99);
    GenericReportViewer *viewer = openViewer(report);
    await(viewer->pickStart(kScreensMarch1));
    await(viewer->pickEnd(kScreensMarch31));
    await(viewer->exportToPdf());
    QCOMPARE(m_share->documents().size(), 1);
    const QString text = pdfreader::text(m_share->documents().first().bytes);
    // On a failure the whole text of the PDF is printed, which shows what stands there in place of
    // the expected line.
    for (const QString &line : printed)
        QVERIFY2(text.contains(line), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("CN-1")));
    QVERIFY(!text.contains(QStringLiteral("INV-APRIL")));
}

// Every report of the kit, printed over a month of every kind of document,
// names the company (as the program stores it: its name in one column),
// its period where it has one, and its total line.
void TestReportScreens::everyPrintedReportCarriesTheCompanyAndItsTotal()
{
    // With the name column null, the "Test Traders" looked for below has to come from another
    // column of the company.
    m_env->update(QStringLiteral("companies"), m_env->companyId(), { { "name", QJsonValue::Null } });
    // A customer with a positive balance and a supplier with a negative one, so the party reports
    // have both directions to show.
    const QString customer = m_env->party(QStringLiteral("Ravi"), QStringLiteral("Customer"), {}, 250);
    const QString supplier = m_env->party(QStringLiteral("Medico"), QStringLiteral("Supplier"), {}, -400);
    // The category and the HSN code set below give the reports that group by them something to
    // group.
    const QString soap = m_env->stockedItem(QStringLiteral("Soap"), QStringLiteral("Toiletries"), 3, 20);
    m_env->update(QStringLiteral("items"), soap, { { "hsn_code", "3401" }, { "sale_price", 30.0 } });
    const QString b1
        = m_env->batch(soap, QStringLiteral("B1"), 3, 20, QStringLiteral("2027-01-01T00:00:00.000"));
    // The total of 108 contains 18 of tax and comes after a discount of 10, so this one sale
    // serves the sales, tax and discount reports.
    const QString sale = m_env->sale(
        QStringLiteral("INV-1"), QStringLiteral("2026-03-05T10:00:00.000"), 108, 18, 10, customer);
    m_env->batchLine(sale, soap, b1, 2, 0, 100);
    // Returns part of the sale to the same customer and from the same batch, so sale and return
    // meet in the item reports too.
    const QString note = m_env->creditNote(
        QStringLiteral("CN-1"), QStringLiteral("2026-03-10T10:00:00.000"), 59, 9, 0, customer);
    m_env->creditLine(note, soap, b1, 1, 50, 18, 9);
    m_env->purchase(QStringLiteral("PB-1"), QStringLiteral("2026-03-03"), 236, 36, 0, supplier);
    m_env->debitNote(QStringLiteral("DN-1"), QStringLiteral("2026-03-12T10:00:00.000"), 59, 9, 0, supplier);
    m_env->expense(
        QStringLiteral("2026-03-08T10:00:00.000"), QStringLiteral("Rent"), 500, QStringLiteral("March"));
    m_env->payment(customer, QStringLiteral("2026-03-09T10:00:00.000"), QStringLiteral("Payment In"), 100);
    // Money in the bank, as the Bank Statement needs an entry of that kind in the month.
    m_env->fundEntry(
        QStringLiteral("2026-03-11T10:00:00.000"), QStringLiteral("bank"), QStringLiteral("in"), 1000);

    // Faults are gathered and reported together at the end, so one run names every report that
    // fails and not just the first.
    QStringList faults;
    // Walks the registry, so a report added there is tested without a change here. Entries without
    // a definition have their own screens and are passed over.
    for (const reports::ReportEntry &entry : reports::reportRegistry()) {
        if (!entry.definition)
            continue;
        GenericReportViewer *viewer = openViewer(entry.name);
        await(viewer->pickStart(kScreensMarch1));
        await(viewer->pickEnd(kScreensMarch31));
        // An empty report cannot be exported. A new report that stops here needs a matching
        // document among those made above.
        if (viewer->model()->rowCount() == 0) {
            faults << entry.name + QStringLiteral(": no rows to print");
            continue;
        }
        // The recorder keeps the documents of all earlier turns, so the export is proved by the
        // count growing by one and the newest document is the one to read.
        const qsizetype printed = m_share->documents().size();
        await(viewer->exportToPdf());
        if (m_share->documents().size() != printed + 1) {
            faults << entry.name + QStringLiteral(": nothing printed");
            continue;
        }
        const QString text = pdfreader::text(m_share->documents().last().bytes);
        // The label is taken from the viewer, so each report is held to its own wording. The
        // amount after the colon is not checked here.
        const QStringList wanted { QStringLiteral("Test Traders"),
            labelText(viewer, "reportTotalLabel") + QStringLiteral(": ") };
        for (const QString &line : wanted)
            if (!text.contains(line))
                faults << entry.name + QStringLiteral(": no \"") + line + QLatin1Char('"');
        // Reports without a date filter show the state of things now and have no period to print.
        if (reports::showsDateFilter(entry.name)
            && !text.contains(QStringLiteral("Period: 1/3/2026 - 31/3/2026")))
            faults << entry.name + QStringLiteral(": no period");
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// Builds the screen for the route, makes it the top one and waits for its first load. Returns null
// if the route gives another class or the load misses the deadline, so callers check the pointer
// before using it. The wait runs the event loop, which the load needs to finish.
template <class Screen> Screen *TestReportScreens::openScreen(const QString &route)
{
    m_nav->push(m_nav->routes().build(route));
    auto *screen = qobject_cast<Screen *>(m_nav->topScreen());
    // The load the screen started itself; none is left running behind a test.
    if (screen && !QTest::qWaitFor([screen] { return !screen->isLoading(); }, test::kWorkDeadlineMs))
        return nullptr;
    return screen;
}

// Gives the text of the named label. If there is none it returns a text such as "<no plAmount>",
// so the comparison fails with the missing name in its message and nothing is read through a null
// pointer.
QString TestReportScreens::labelText(QWidget *screen, const char *name)
{
    auto *label = screen->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

// Checks the figures in four steps on one company: nothing recorded, a profit, a net loss after an
// expense, and a gross loss after a sale below cost. Each step builds on the documents of the one
// before.
void TestReportScreens::profitAndLossFromSums()
{
    auto *empty = openScreen<PlReportScreen>(routes::kProfitAndLoss);
    QVERIFY(empty);
    QCOMPARE(empty->period(), QString("This Month"));
    // A result of exactly zero counts as a profit, not a loss.
    QCOMPARE(labelText(empty, "plHeadline"), QString("↗ NET PROFIT"));
    QCOMPARE(labelText(empty, "plAmount"), QString("₹0.00"));
    QCOMPARE(labelText(empty, "plCaption"), QString("0 invoices · This Month"));
    QCOMPARE(empty->findChild<QFrame *>(QStringLiteral("plResultCard"))->property("loss").toBool(), false);
    for (const char *figure : { "plNetSales", "plTaxCollected", "plGrossProfit", "plNetProfit" })
        QCOMPARE(labelText(empty, figure), QString("₹0.00"));
    m_nav->pop(empty);

    // "This Month" follows the clock, so these documents are dated today and not in a fixed March.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString rice = m_env->stockedItem(QStringLiteral("Rice"), QString(), 0, 100.0);
    const QString batch = m_env->batch(rice, QStringLiteral("R1"), 10, 100);
    const QString bill
        = m_env->sale(QStringLiteral("INV-1"), today + QStringLiteral("T10:00:00.000"), 1180, 180, 20);
    // The line takes 2 + 1 units from a batch that cost 100 each, which makes the cost of goods
    // 300.
    m_env->batchLine(bill, rice, batch, 2, 1, 1180);
    auto *screen = openScreen<PlReportScreen>(routes::kProfitAndLoss);
    QVERIFY(screen);
    await(screen->choosePeriod(QStringLiteral("All Time")));
    // Net sales are the total without its tax: 1180 - 180 = 1000. The discount of 20 is shown but
    // not taken off again, so the gross profit is 1000 - 300 = 700.
    QCOMPARE(labelText(screen, "plNetSales"), QString("₹1000.00"));
    QCOMPARE(labelText(screen, "plTaxCollected"), QString("₹180.00"));
    QCOMPARE(labelText(screen, "plDiscounts"), QString("- ₹20.00"));
    QCOMPARE(labelText(screen, "plCostOfGoods"), QString("- ₹300.00"));
    QCOMPARE(labelText(screen, "plGrossProfit"), QString("₹700.00"));
    QCOMPARE(labelText(screen, "plCaption"), QString("1 invoices · All Time"));

    // 700 of gross profit less 800 of rent is -100. The headline, the colour and the loss property
    // tell that it is a loss; the amounts are shown without a minus.
    m_env->expense(today + QStringLiteral("T11:00:00.000"), QStringLiteral("Rent"), 800);
    await(screen->choosePeriod(QStringLiteral("This Month")));
    QCOMPARE(labelText(screen, "plHeadline"), QString("↘ NET LOSS"));
    QCOMPARE(labelText(screen, "plAmount"), QString("₹100.00"));
    QCOMPARE(labelText(screen, "plNetProfit"), QString("₹100.00"));
    QCOMPARE(screen->findChild<QFrame *>(QStringLiteral("plResultCard"))->property("loss").toBool(), true);
    QCOMPARE(
        screen->findChild<QLabel *>(QStringLiteral("plNetProfit"))->palette().color(QPalette::WindowText),
        theme::statementLoss);

    // A gross loss keeps its sign and turns red.
    const reports::ProfitAndLoss figures
        = await(reports::loadProfitAndLoss(m_env->companyId(), std::nullopt));
    // The figure behind the labels keeps its sign. It is read here without a period and agrees
    // with the month, as every document is of today.
    QCOMPARE(figures.netProfit, Money::fromRupees(-100));
    QCOMPARE(figures.invoiceCount, qint64(1));
    // One unit from this batch costs 5000 and is sold for 100. Net sales become 1100 and the cost
    // 5300, so the gross result is -4200.
    const QString dear = m_env->batch(rice, QStringLiteral("R2"), 10, 5000);
    const QString second = m_env->sale(QStringLiteral("INV-2"), today + QStringLiteral("T12:00:00.000"), 100);
    m_env->batchLine(second, rice, dear, 1, 0, 100);
    // Reads again for the period already chosen.
    await(screen->load());
    QCOMPARE(labelText(screen, "plGrossProfit"), QString("₹-4200.00"));
    QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("plGrossProfit"))->property("loss").toBool(), true);
}

// After a failed load the old amount must not stay in view, where it would pass for the figure of
// the newly chosen period.
void TestReportScreens::profitAndLossFailureHidesOlderFigures()
{
    m_env->sale(QStringLiteral("INV-1"),
        QDate::currentDate().toString(Qt::ISODate) + QStringLiteral("T10:00:00.000"), 500);
    auto *screen = openScreen<PlReportScreen>(routes::kProfitAndLoss);
    QVERIFY(screen);
    // A first load with success, so there is an older figure to hide.
    QCOMPARE(labelText(screen, "plAmount"), QString("₹500.00"));
    // Every query fails from here until the fixture's client is set again, which is done before
    // the checks so that a failing one cannot skip it.
    backend::setBackend(std::make_shared<test::FailingQueries>());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("P&L error: .*"));
    await(screen->choosePeriod(QStringLiteral("Last Month")));
    backend::setBackend(m_env->client());
    QVERIFY(!screen->isLoading());
    auto *error = screen->findChild<QLabel *>(QStringLiteral("plError"));
    QVERIFY(error->isVisibleTo(screen));
    QVERIFY2(error->text().startsWith("Error: "), qPrintable(error->text()));
    QVERIFY(!screen->findChild<QLabel *>(QStringLiteral("plAmount"))->isVisibleTo(screen));
    // A later load that succeeds brings the figures back.
    await(screen->choosePeriod(QStringLiteral("This Month")));
    QVERIFY(screen->findChild<QLabel *>(QStringLiteral("plAmount"))->isVisibleTo(screen));
}

// Only suppliers with a negative balance are liabilities and only customers with a positive one
// are receivables. The parties cover each other combination as well, and the types are written in
// different cases to show that case does not matter.
void TestReportScreens::balanceSheetCountsSuppliersOnlyAsLiabilities()
{
    // Receivables are Asha's 500 alone: the 300 a supplier owes is left out. Payables are 1000 +
    // 200 = 1200 from Kiran and Mohan: the customer's -200 and the agent's -50 are left out.
    m_env->party(QStringLiteral("Asha"), QStringLiteral("Customer"), {}, 500);
    m_env->party(QStringLiteral("Advance"), QStringLiteral("customer"), {}, -200);
    m_env->party(QStringLiteral("Kiran"), QStringLiteral("supplier"), {}, -1000);
    m_env->party(QStringLiteral("Mohan"), QStringLiteral("SUPPLIER"), {}, -200);
    m_env->party(QStringLiteral("Owes Us"), QStringLiteral("Supplier"), {}, 300);
    m_env->party(QStringLiteral("Other"), QStringLiteral("Agent"), {}, -50);
    const QString rice
        = m_env->stockedItem(QStringLiteral("Rice"), QString(), 17, 1.0); // the sum of its batches
    // Stock is valued batch by batch at each one's own price: 10 × 50 + 7 × 0 = 500. Valued by the
    // item's own price it would be 17 × 1.
    m_env->batch(rice, QStringLiteral("R1"), 10, 50);
    m_env->batch(rice, QStringLiteral("R2"), 7, 0);
    // An expense is paid: its fund entry lowers the cash, and nothing else.
    m_env->expense(QStringLiteral("2026-03-06T09:00:00.000"), QStringLiteral("Rent"), 800);
    m_env->fundEntry(QStringLiteral("2026-03-06T09:00:00.000"), QStringLiteral("cash"), QStringLiteral("out"),
        800, QStringLiteral("expense"));

    const reports::BalanceSheet sheet = await(reports::loadBalanceSheet(m_env->companyId()));
    QCOMPARE(sheet.stockValue, Money::fromRupees(500));
    QCOMPARE(sheet.receivables, Money::fromRupees(500));
    QCOMPARE(sheet.payables, Money::fromRupees(1200));
    QCOMPARE(sheet.cashInHand, Money::fromRupees(-800));
    // Stock 500, receivables 500 and cash -800 make 200. A negative cash balance lowers the assets
    // and is not moved to the liabilities.
    QCOMPARE(sheet.totalAssets, Money::fromRupees(200));
    QCOMPARE(sheet.totalLiabilities, Money::fromRupees(1200));
    QCOMPARE(sheet.expenses, Money::fromRupees(800));
    // 200 - 1200 = -1000. The expenses are given for information only; taking them off here would
    // count the 800 twice, as the cash is already lower by it.
    QCOMPARE(sheet.netWorth, Money::fromRupees(-1000));
    QVERIFY(!sheet.fundsError);

    auto *screen = openScreen<BalanceSheetScreen>(routes::kBalanceSheet);
    QVERIFY(screen);
    // The headline drops the minus and leaves the sign to the health line and the colour, while
    // cash in hand keeps its own.
    QCOMPARE(labelText(screen, "netWorthAmount"), QString("₹1000.00"));
    QCOMPARE(labelText(screen, "healthLine"), QString("⚠ Liabilities exceed assets"));
    QCOMPARE(labelText(screen, "expensesInfo"), QString("₹800.00"));
    QCOMPARE(labelText(screen, "cashInHand"), QString("₹-800.00"));
    QCOMPARE(
        screen->findChild<QLabel *>(QStringLiteral("closingNetWorth"))->palette().color(QPalette::WindowText),
        theme::statementLoss);

    // Another 1000 of receivables lifts the net worth from -1000 to exactly 0, the lowest value
    // that still counts as healthy.
    m_env->party(QStringLiteral("Zed"), QStringLiteral("Customer"), {}, 1000);
    await(screen->load());
    QCOMPARE(labelText(screen, "netWorthAmount"), QString("₹0.00"));
    QCOMPARE(labelText(screen, "healthLine"), QString("✓ Financially healthy"));
    QCOMPARE(
        screen->findChild<QLabel *>(QStringLiteral("closingNetWorth"))->palette().color(QPalette::WindowText),
        theme::statementProfit);
}

// Balances sit around the smallest unit: 0.01 either way is still owed, while 0.004 rounds to
// ₹0.00 and counts as settled. The second half searches the same three parties.
void TestReportScreens::partyStatementStandingsAndSearch()
{
    m_env->party(QStringLiteral("Asha"), QStringLiteral("Customer"), {}, 0.004);
    m_env->party(QStringLiteral("Kiran Supplies"), QStringLiteral("Customer"), {}, -0.01);
    m_env->party(QStringLiteral("Zeta"), QStringLiteral("Supplier"), {}, 0.01);
    auto *screen = openScreen<PartyStatementScreen>(routes::kPartyStatement);
    QVERIFY(screen);
    reports::PartyStatementModel *model = screen->model();
    QCOMPARE(model->rowCount(), 3);
    // Reads a whole row as the view would show it, so texts and column order are compared at once.
    const auto row = [model](int r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        return cells;
    };
    // Larger balances come first whatever their sign, so the settled party is last. The amount has
    // no minus; the standing beside it gives the direction.
    QCOMPARE(row(0), (QStringList { "Zeta", "Supplier", "₹0.01", "To Receive" }));
    QCOMPARE(row(1), (QStringList { "Kiran Supplies", "Customer", "₹0.01", "To Pay" }));
    QCOMPARE(row(2), (QStringList { "Asha", "Customer", "₹0.00", "Settled" }));
    QCOMPARE(model->index(1, 3).data(Qt::ForegroundRole).value<QBrush>().color(), theme::danger);
    QCOMPARE(model->index(1, 1).data(Qt::ForegroundRole).value<QBrush>().color(), theme::successBright);
    QCOMPARE(model->index(2, 3).data(Qt::ForegroundRole).value<QBrush>().color(), theme::mutedText);
    QCOMPARE(labelText(screen, "partyCountLine"), QString("3 parties found"));

    // By name or type, in any case.
    const auto search = [screen](const QString &text) {
        // The new search reads again, so the helper waits for the load to end and returns false at
        // the deadline.
        screen->setSearch(text);
        return QTest::qWaitFor([screen] { return !screen->isLoading(); }, test::kWorkDeadlineMs);
    };
    // Matches "Kiran Supplies" by its name and Zeta by its type "Supplier".
    QVERIFY(search(QStringLiteral("supp")));
    QCOMPARE(model->rowCount(), 2);
    QVERIFY(search(QStringLiteral("ASHA")));
    QCOMPARE(labelText(screen, "partyCountLine"), QString("1 party found"));
    // Nothing holds this text. Zero takes the plural in the count line, and the empty text
    // appears.
    QVERIFY(search(QStringLiteral("100%")));
    QCOMPARE(labelText(screen, "partyCountLine"), QString("0 parties found"));
    QVERIFY(screen->findChild<QLabel *>(QStringLiteral("partyStatementEmpty"))->isVisibleTo(screen));
}

// The ledger opened from a row can change that party's balance, so the statement has to read again
// once the ledger is closed.
void TestReportScreens::partyStatementReadsAgainAfterTheLedger()
{
    const QString asha = m_env->party(QStringLiteral("Asha"), QStringLiteral("Customer"), {}, 500);
    auto *screen = openScreen<PartyStatementScreen>(routes::kPartyStatement);
    QVERIFY(screen);
    QCOMPARE(screen->model()->index(0, 2).data().toString(), QString("₹500.00"));
    // The task lasts as long as the ledger is open and is kept for later. Awaiting it here would
    // hold up the test before the ledger could be closed.
    QCoro::Task<void> ledger = screen->openLedger(0);
    QWidget *top = m_nav->topScreen();
    QVERIFY(top != screen);
    // A payment recorded in the ledger moves the stored balance.
    m_env->update(QStringLiteral("parties"), asha, { { "balance", 300.0 } });
    // Closing the ledger lets the task go on to the new read; the await after it waits for that,
    // so the row then shows 300 and not the old 500.
    m_nav->pop(top);
    await(std::move(ledger));
    QCOMPARE(screen->model()->index(0, 2).data().toString(), QString("₹300.00"));
}

// QTEST_MAIN sets up a full application object, which the widgets in these tests need.
QTEST_MAIN(TestReportScreens)
#include "test_report_screens.moc"
