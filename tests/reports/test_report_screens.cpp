#include "reports_fixture.h"

#include "app/app_routes.h"
#include "core/app_globals.h"
#include "features/reports/generic_report_viewer.h"
#include "features/reports/report_catalogue.h"
#include "features/reports/report_reads.h"
#include "features/reports/report_rows_model.h"
#include "features/reports/reports_screen.h"
#include "pdf_reader.h"
#include "shared/desktop/app_theme.h"
#include "shared/desktop/navigator.h"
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

const QDate kScreensMarch1(2026, 3, 1);
const QDate kScreensMarch31(2026, 3, 31);

const QStringList kCatalogue{
    "Sale Report", "Purchase Report", "Day Book", "All Transactions", "Bill Wise Profit", "Profit & Loss",
    "Cashflow", "Balance Sheet", "Party Statement", "Party Wise Profit & Loss", "All Parties Report",
    "Party Report by Items", "Sale/Purchase by Party", "GSTR-1", "GSTR-2", "GSTR-3B", "GST Transaction report",
    "GSTR-9", "Sale Summary by HSN", "SAC Report", "Stock Summary Report", "Item Report by Party",
    "Item Wise Profit & Loss", "Low Stock Summary Report", "Item Detail Report", "Stock Detail Report",
    "Sale/Purchase By Item Category", "Stock summary By Item Category", "Item Batch Report", "Item Serial Report",
    "Item Wise Discount", "Bank Statement", "Discount Report", "Expense Transaction Report",
    "Expense Category Report", "Expense Item Report"};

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

private:
    GenericReportViewer *openViewer(const QString &name);

    std::unique_ptr<test::ReportsFixture> m_env;
    std::unique_ptr<QWidget> m_window;
    Navigator *m_nav = nullptr;
    std::shared_ptr<platform::RecordingShareService> m_share;
};

void TestReportScreens::init()
{
    m_env = std::make_unique<test::ReportsFixture>();
    m_window = std::make_unique<QWidget>();
    m_window->resize(1280, 720);
    m_nav = new Navigator(m_window.get());
    routes::registerScreenRoutes(m_nav->routes());
    m_nav->pushAndRemoveAll(new QWidget);
    m_window->show();
    m_share = std::make_shared<platform::RecordingShareService>();
    platform::ShareService::setInstance(m_share);
}

void TestReportScreens::cleanup()
{
    platform::ShareService::setInstance(nullptr);
    m_window.reset();
    AppGlobals::clearCompany();
    AppGlobals::clearStaff();
    m_env.reset();
}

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
    for (QPushButton *entry : screen.findChildren<QPushButton *>(QStringLiteral("reportEntry")))
        shown.append(entry->property("reportName").toString());
    QCOMPARE(shown, kCatalogue);
    QCOMPARE(reports::reportCatalogue().size(), 6);
    QCOMPARE(reports::reportCatalogue().at(1).title, QString("Party reports"));
}

void TestReportScreens::namesOpenTheirScreens_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("screen");
    QTest::newRow("profit and loss") << "Profit & Loss" << "PlReportScreen";
    QTest::newRow("balance sheet") << "Balance Sheet" << "BalanceSheetScreen";
    QTest::newRow("party statement") << "Party Statement" << "PartyStatementScreen";
    QTest::newRow("party wise profit") << "Party Wise Profit & Loss" << "GenericReportViewer";
    QTest::newRow("item wise profit") << "Item Wise Profit & Loss" << "GenericReportViewer";
    QTest::newRow("gstr-1") << "GSTR-1" << "GenericReportViewer";
}

void TestReportScreens::namesOpenTheirScreens()
{
    QFETCH(QString, name);
    QFETCH(QString, screen);
    auto *catalogue = new ReportsScreen;
    m_nav->push(catalogue);
    QPushButton *entry = nullptr;
    for (QPushButton *button : catalogue->findChildren<QPushButton *>(QStringLiteral("reportEntry")))
        if (button->property("reportName").toString() == name)
            entry = button;
    QVERIFY(entry);
    QTest::mouseClick(entry, Qt::LeftButton);
    QWidget *top = m_nav->topScreen();
    QCOMPARE(top->objectName(), screen);
    if (auto *viewer = qobject_cast<GenericReportViewer *>(top))
        QCOMPARE(viewer->reportName(), name);
}

void TestReportScreens::staffWithoutReportsViewSeeAccessDenied()
{
    AppGlobals::activeStaffId = QStringLiteral("staff-1");
    for (const QJsonObject &permissions :
         {QJsonObject{}, QJsonObject{{"reports", QJsonObject{{"view", false}}}}}) {
        AppGlobals::activeStaffPermissions = permissions;
        auto *screen = new ReportsScreen;
        m_nav->push(screen);
        QVERIFY(shownOnScreen(screen, QStringLiteral("Access Denied")));
        QVERIFY(shownOnScreen(screen, QStringLiteral("You don't have permission to view reports.")));
        QVERIFY(!screen->findChild<QWidget *>(QStringLiteral("reportCatalogue"))->isVisibleTo(screen));
        m_nav->pop(screen);
    }
    AppGlobals::activeStaffPermissions = QJsonObject{{"reports", QJsonObject{{"view", true}}}};
    auto *allowed = new ReportsScreen;
    m_nav->push(allowed);
    QVERIFY(allowed->findChild<QWidget *>(QStringLiteral("reportCatalogue"))->isVisibleTo(allowed));
}

void TestReportScreens::catalogueIsCappedOnWideWindows()
{
    auto *screen = new ReportsScreen;
    m_nav->push(screen);
    m_window->resize(1600, 800);
    QTRY_COMPARE(screen->findChild<QWidget *>(QStringLiteral("reportCatalogue"))->maximumWidth(), 1320);
    m_window->resize(900, 700);
    QTRY_COMPARE(screen->findChild<QWidget *>(QStringLiteral("reportCatalogue"))->maximumWidth(), QWIDGETSIZE_MAX);
}

void TestReportScreens::stockReportHasNoPanelAndUnknownNamesArePending()
{
    GenericReportViewer *viewer = openViewer(QStringLiteral("Stock Summary Report"));
    QVERIFY(viewer);
    QVERIFY(!viewer->findChild<QWidget *>(QStringLiteral("dateFilterPanel")));
    await(viewer->generateReport());
    QCOMPARE(viewer->model()->rowCount(), 1);
    QCOMPARE(viewer->model()->cellText(0, 0), QString("Pending"));
    QCOMPARE(viewer->model()->cellText(0, 1), QString("Module 'Stock Summary Report' is under construction."));
    QCOMPARE(viewer->findChild<QLabel *>(QStringLiteral("reportTotalLabel"))->text(), QString("TOTAL AMOUNT"));
    QCOMPARE(viewer->findChild<QLabel *>(QStringLiteral("reportTotalAmount"))->text(), QString("₹0.00"));
    QVERIFY(viewer->findChild<QWidget *>(QStringLiteral("reportTotalBar"))->isVisibleTo(viewer));

    GenericReportViewer *sales = openViewer(QStringLiteral("Sale Report"));
    QVERIFY(sales->findChild<QWidget *>(QStringLiteral("dateFilterPanel")));
}

void TestReportScreens::loadedReportShowsRowsAndTotal()
{
    m_env->sale(QStringLiteral("INV-9"), QStringLiteral("2026-03-10T11:00:00.000"), 590, 90);
    m_env->purchase(QStringLiteral("PB-1"), QStringLiteral("2026-03-09"), 56, 6, 4);
    GenericReportViewer *viewer = openViewer(QStringLiteral("Discount Report"));
    await(viewer->pickStart(kScreensMarch1));
    await(viewer->pickEnd(kScreensMarch31));
    QCOMPARE(viewer->findChild<QPushButton *>(QStringLiteral("fromDateBox"))->text(), QString("1/3/2026"));
    QCOMPARE(viewer->findChild<QPushButton *>(QStringLiteral("toDateBox"))->text(), QString("31/3/2026"));
    QCOMPARE(viewer->model()->rowCount(), 1);
    const QModelIndex discount = viewer->model()->index(0, 4);
    QCOMPARE(discount.data().toString(), QString("₹4.00"));
    // Alignment comes from the column's format.
    QVERIFY(discount.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    QVERIFY(viewer->model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
    QCOMPARE(viewer->findChild<QLabel *>(QStringLiteral("reportTotalLabel"))->text(), QString("TOTAL DISCOUNTS"));
    QCOMPARE(viewer->findChild<QLabel *>(QStringLiteral("reportTotalAmount"))->text(), QString("₹4.00"));
    QVERIFY(viewer->findChild<QWidget *>(QStringLiteral("exportPdfButton"))->isEnabled());

    // A range with nothing in it: the empty text, no total bar, no export.
    await(viewer->pickEnd(QDate(2026, 3, 5)));
    QVERIFY(viewer->findChild<QLabel *>(QStringLiteral("reportEmptyText"))->isVisibleTo(viewer));
    QVERIFY(!viewer->findChild<QWidget *>(QStringLiteral("reportTotalBar"))->isVisibleTo(viewer));
    QVERIFY(!viewer->findChild<QWidget *>(QStringLiteral("exportPdfButton"))->isEnabled());
}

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

void TestReportScreens::failedLoadShowsTheMessageAndAnEmptyTable()
{
    m_env->sale(QStringLiteral("INV-1"), QStringLiteral("2026-03-10T11:00:00.000"), 100);
    GenericReportViewer *viewer = openViewer(QStringLiteral("Sale Report"));
    await(viewer->pickStart(kScreensMarch1));
    await(viewer->pickEnd(kScreensMarch31));
    QCOMPARE(viewer->model()->rowCount(), 1);
    backend::setBackend(std::make_shared<test::FailingQueries>());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Report Generation Error: .*"));
    await(viewer->generateReport());
    backend::setBackend(m_env->client());
    QCOMPARE(viewer->model()->rowCount(), 0);
    QVERIFY(!viewer->isLoading());
    const QStringList snacks = shownSnackBarTexts(viewer);
    QVERIFY2(!snacks.isEmpty() && snacks.last().startsWith("Error generating report: "), qPrintable(snacks.join('|')));
    QVERIFY(viewer->findChild<QLabel *>(QStringLiteral("reportEmptyText"))->isVisibleTo(viewer));
    // The next refresh loads again.
    await(viewer->generateReport());
    QCOMPARE(viewer->model()->rowCount(), 1);
}

void TestReportScreens::newerLoadWins()
{
    m_env->sale(QStringLiteral("EARLY"), QStringLiteral("2026-03-02T11:00:00.000"), 100);
    m_env->sale(QStringLiteral("LATE"), QStringLiteral("2026-03-20T11:00:00.000"), 200);
    GenericReportViewer *viewer = openViewer(QStringLiteral("Sale Report"));
    await(viewer->pickStart(kScreensMarch1));
    QCoro::Task<void> first = viewer->pickEnd(QDate(2026, 3, 5));
    QCoro::Task<void> second = viewer->pickEnd(kScreensMarch31);
    await(std::move(second));
    await(std::move(first));
    QCOMPARE(viewer->model()->rowCount(), 2);
    QCOMPARE(viewer->model()->cellText(0, 1), QString("LATE"));
    QCOMPARE(viewer->findChild<QLabel *>(QStringLiteral("reportTotalAmount"))->text(), QString("₹300.00"));
}

void TestReportScreens::exportHoldsEveryRow()
{
    const int bills = reports::kWindowRows + 60;
    for (int i = 0; i < bills; ++i)
        m_env->sale(QStringLiteral("INV-%1").arg(i, 4, 10, QLatin1Char('0')),
                    QDateTime(QDate(2026, 3, 1 + i % 28), QTime(9, 0).addSecs(i)).toString(Qt::ISODateWithMs), 10);
    GenericReportViewer *viewer = openViewer(QStringLiteral("Sale Report"));
    await(viewer->pickStart(kScreensMarch1));
    await(viewer->pickEnd(kScreensMarch31));
    QCOMPARE(viewer->model()->rowCount(), reports::kWindowRows); // the table reads on as it scrolls
    await(viewer->exportToPdf());
    QCOMPARE(m_share->documents().size(), 1);
    QVERIFY(m_share->documents().first().fileName.startsWith("Sale_Report_"));
    const QString text = pdfreader::text(m_share->documents().first().bytes);
    for (int i = 0; i < bills; ++i)
        QVERIFY2(text.contains(QStringLiteral("INV-%1").arg(i, 4, 10, QLatin1Char('0'))), qPrintable(QString::number(i)));
    QVERIFY(text.contains("Invoice No"));
}

QTEST_MAIN(TestReportScreens)
#include "test_report_screens.moc"
