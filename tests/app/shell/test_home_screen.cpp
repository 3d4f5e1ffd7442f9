/*
 * Drives the main window as a user would, with clicks, keys and a few emitted signals, and checks
 * what it shows, which screen comes on top and what stays in the session. Before each test or data
 * row a new workspace is built with one signed-in owner and one company, and the process-wide
 * AppGlobals are filled to match. A test then changes globals, preferences or backend rows and
 * only afterwards calls open(), which puts a new HomeScreen alone on the navigator. Backend
 * answers come through the event loop, so their effects are waited for with a deadline, while
 * direct effects of a click are checked at once.
 */
#include "app/shell/animated_sidebar.h"
#include "app/shell/home_dialogs.h"
#include "app/shell/home_screen.h"
#include "features/auth/company_selection_screen.h"
#include "features/auth/login_screen.h"
#include "features/dashboard/dashboard_data_loader.h"
#include "features/dashboard/dashboard_view.h"
#include "features/inventory/products_list_screen.h"
#include "features/parties/parties_screen.h"
#include "features/payments/payments_list_screen.h"
#include "features/settings/reset_workspace_dialog.h"
#include "features/settings/settings_screen.h"
#include "features/staff/pin_login_controller.h"
#include "features/staff/pin_login_screen.h"
#include "shared/desktop/confirm_dialog.h"
#include "support/deadlines.h"
#include "support/workspace_test_env.h"

#include "backend/storage_address.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QWindow>

using namespace sorvik;
using namespace sorvik::test;

namespace {

// Also the last part of the "last_company_id_" preference key that the sign-out test looks up.
const QString kUser = QStringLiteral("user-1");

// The order counts, because the lists are compared item by item with the labels from the sidebar.
const QStringList kAllEntries { "Dashboard", "Sale Invoices", "Purchase Bills", "Stock Inventory",
    "Parties & Clients", "Payment Logs", "Business Expenses", "Cash In Hand", "Sales Returns (CN)",
    "Purchase Returns (DN)", "Reports Center", "Staff Accounts", "App Settings" };

// Sets the staff id and the permissions but not the role, which stays "Owner" from init() unless a
// test changes it. Text that is not a JSON object gives an empty map, the same as "{}". Call it
// before open().
void signInAsStaff(const QString &permissionJson)
{
    AppGlobals::activeStaffId = QStringLiteral("staff-1");
    AppGlobals::activeStaffPermissions = QJsonDocument::fromJson(permissionJson.toUtf8()).object();
}

QStringList headings(AnimatedSidebar *sidebar)
{
    QStringList texts;
    for (QLabel *label : sidebar->findChildren<QLabel *>("sidebarHeading"))
        texts << label->text();
    return texts;
}

} // namespace

class TestHomeScreen : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void ownerModeShowsAllEntries();
    void permissionMapHidesEntries_data();
    void permissionMapHidesEntries();
    void breakpoint_data();
    void breakpoint();
    void resizeSwitchesLayout();
    void entriesOpenTheirScreens_data();
    void entriesOpenTheirScreens();
    void drawerEntryClosesDrawer();
    void settingsButtonNeedsSettingsView();
    void sidebarNamesTheStaffAtTheCounter();
    void windowAnswersAfterWorkspaceReset();
    void avatarInitial_data();
    void avatarInitial();
    void sidebarAnimationRunsOnce();
    void longCompanyNameEndsInEllipsis();
    void switchCompany();
    void switchUser_data();
    void switchUser();
    void signOutClearsInOrder();
    void signOutFailureKeepsSession();
    void exitDialogInNarrowLayout();
    void noExitDialogInWideLayout();
    void backOnTopTakesKeyboard();
    void noCompanyGoesToChooser();
    void dashboardOpensItsScreens_data();
    void dashboardOpensItsScreens();
    void companyLogoInSidebar();
    void storedLogoArrivesWithoutHoldingTheWindow();
    void logoSavedInSettingsShowsAtOnce();
    void periodBoxFollowsDashboard();
    void dashboardReadsAgainAfterASave();

private:
    HomeScreen *open(int width = 1280);
    // Holds the window, navigator, backend and auth of the running test. It is replaced in init(),
    // so nothing taken from it may be kept from one test to the next.
    std::unique_ptr<WorkspaceEnv> m_env;
    // The id that addCompany() returned, used in backend filters and in the per-company preference
    // keys.
    QString m_company;
};

void TestHomeScreen::init()
{
    // Qt Test calls this before each test function and again for each data row, so rows written by
    // one case are not seen by the next.
    m_env = std::make_unique<WorkspaceEnv>();
    m_env->auth->signIn(kUser, "owner@shop.test");
    m_company = m_env->addCompany(kUser, "Acme");
    AppGlobals::currentCompanyId = m_company;
    AppGlobals::currentCompanyName = QStringLiteral("Acme");
    AppGlobals::currentUserRole = QStringLiteral("Owner");
    // Set to a definite value so that the sign-out test can show that the business category
    // outlives the session.
    AppGlobals::currentBusinessCategory = QStringLiteral("Pharmacy");
}

void TestHomeScreen::cleanup()
{
    // Takes the environment down here, at the end of the case, and not only when init() assigns
    // the next one.
    m_env.reset();
}

// The dashboard reads its figures again whenever it is back on top: a list
// closes without a result though an invoice was saved from it, and a
// screen of the sidebar or a dashboard card may have saved alike.
void TestHomeScreen::dashboardReadsAgainAfterASave()
{
    HomeScreen *home = open();
    const DashboardDataLoader &data = home->dashboard()->data();
    // The first read has to end before the zero is compared and before rows are added; otherwise
    // that same read could pick up the new invoice and prove nothing about reading again.
    QTRY_VERIFY_WITH_TIMEOUT(!data.isLoading(), test::kWorkDeadlineMs);
    QCOMPARE(data.figures().totalSales, Money());
    // The current time puts the invoices inside "This Month", the period the dashboard starts
    // with.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));

    emit home->dashboard()->openRequested(DashboardTarget::SalesList);
    QWidget *list = m_env->top();
    QVERIFY(list != home);
    // The row goes straight into the backend while the list covers the dashboard, so no widget is
    // told of it. The total can only change if the dashboard reads again.
    m_env->insert(
        "sale_bills", { { "company_id", m_company }, { "bill_date", now }, { "total_amount", 250 } });
    // Closes without a result, unlike the second pop below, which hands back true. Both ways have
    // to lead to a new read.
    m_env->navigator->pop(list);
    QTRY_COMPARE_WITH_TIMEOUT(data.figures().totalSales, Money::fromRupees(250), test::kWorkDeadlineMs);

    emit home->dashboard()->openRequested(DashboardTarget::NewInvoice);
    QWidget *saved = m_env->top();
    QVERIFY(saved != home);
    m_env->insert(
        "sale_bills", { { "company_id", m_company }, { "bill_date", now }, { "total_amount", 100 } });
    m_env->navigator->pop(saved, true);
    // The first invoice still counts: 250 + 100 = 350.
    QTRY_COMPARE_WITH_TIMEOUT(data.figures().totalSales, Money::fromRupees(350), test::kWorkDeadlineMs);
}

// Builds the screen from the globals as they are now, so permissions, role and company must be set
// first. A second call in the same test removes the earlier screen, whose pointer must not be used
// afterwards.
HomeScreen *TestHomeScreen::open(int width)
{
    m_env->window->resize(width, 720);
    auto *home = new HomeScreen;
    m_env->navigator->pushAndRemoveAll(home);
    // One pass lets the layout and queued events run. It does not wait for the backend, so callers
    // that need figures still have to wait.
    QCoreApplication::processEvents();
    return home;
}

void TestHomeScreen::ownerModeShowsAllEntries()
{
    HomeScreen *home = open();
    QVERIFY(home->sidebar());
    // No staff member is signed in here, which means owner mode: no permission map is consulted to
    // hide an entry.
    QCOMPARE(home->sidebar()->entryLabels(), kAllEntries);
    QCOMPARE(headings(home->sidebar()), QStringList({ "MAIN", "RETURNS", "TOOLS" }));
    // The body can still be null just after opening, so it is waited for before its name is read.
    QTRY_VERIFY_WITH_TIMEOUT(home->dashboard()->body(), test::kWorkDeadlineMs);
    QCOMPARE(home->dashboard()->body()->objectName(), QString("dashboardBody"));
    QCOMPARE(home->sidebar()->findChild<QLabel *>("sidebarRole")->text(), QString("Owner"));
}

void TestHomeScreen::permissionMapHidesEntries_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("permissionMap");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("dashboard");
    // "Dashboard" is listed even with an empty map. What the missing permission changes is the
    // last column: a welcome text in place of the figures.
    QTest::newRow("nothing allowed") << "Cashier"
                                     << "{}" << QStringList { "Dashboard" } << false;
    // The Admin role alone brings "Staff Accounts", with no permission in the map for it.
    QTest::newRow("nothing allowed, admin") << "Admin"
                                            << "{}" << QStringList { "Dashboard", "Staff Accounts" } << false;
    // One permission opens the bills and their returns together. An entry with view set to false
    // counts the same as one that is absent.
    QTest::newRow("purchases, not expenses")
        << "Manager"
        << R"({"purchases": {"view": true}, "expenses": {"view": false}, "dashboard": {"view": true}})"
        << QStringList { "Dashboard", "Purchase Bills", "Purchase Returns (DN)" } << true;
    QTest::newRow("expenses, not purchases")
        << "Manager"
        << R"({"expenses": {"view": true}})" << QStringList { "Dashboard", "Business Expenses" } << false;
    // Sales works like purchases: it brings the invoices and the sales returns.
    QTest::newRow("sales and settings")
        << "Cashier"
        << R"({"sales": {"view": true}, "settings": {"view": true}})"
        << QStringList { "Dashboard", "Sale Invoices", "Sales Returns (CN)", "App Settings" } << false;
}

void TestHomeScreen::permissionMapHidesEntries()
{
    QFETCH(QString, role);
    QFETCH(QString, permissionMap);
    QFETCH(QStringList, expected);
    QFETCH(bool, dashboard);
    AppGlobals::currentUserRole = role;
    signInAsStaff(permissionMap);
    HomeScreen *home = open();
    QCOMPARE(home->sidebar()->entryLabels(), expected);
    // The three headings stay even when a section has no entry left, as "RETURNS" has in the first
    // row.
    QCOMPARE(headings(home->sidebar()), QStringList({ "MAIN", "RETURNS", "TOOLS" }));
    // The footer does not depend on permissions, so a staff member with none can still leave.
    QVERIFY(home->sidebar()->footerButton("Switch Company"));
    QVERIFY(home->sidebar()->footerButton("Switch User"));
    QVERIFY(home->sidebar()->footerButton("Logout"));
    QTRY_VERIFY_WITH_TIMEOUT(home->dashboard()->body(), test::kWorkDeadlineMs);
    if (dashboard) {
        QCOMPARE(home->dashboard()->body()->objectName(), QString("dashboardBody"));
    } else {
        // Without the dashboard permission the body is itself a label, so the cast doubles as the
        // check that no figures are shown.
        auto *welcome = qobject_cast<QLabel *>(home->dashboard()->body());
        QVERIFY(welcome);
        QCOMPARE(welcome->text(),
            QString("Welcome to Sorvik ERP. Select an option from the sidebar to continue."));
    }
}

void TestHomeScreen::breakpoint_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");
    // The two rows sit on either side of the limit, one pixel apart, so a comparison with the
    // wrong sign of equality fails one of them.
    QTest::newRow("1099: drawer") << 1099 << false;
    QTest::newRow("1100: fixed sidebar") << 1100 << true;
}

void TestHomeScreen::breakpoint()
{
    QFETCH(int, width);
    QFETCH(bool, wide);
    HomeScreen *home = open(width);
    QCOMPARE(home->isWideLayout(), wide);
    // Compares existence, not visibility: in a narrow window the button and the top bar are not
    // created at all.
    QCOMPARE(home->findChild<QWidget *>("checkUpdatesButton") != nullptr, wide);
    QCOMPARE(home->findChild<QWidget *>("topBar") != nullptr, wide);
    // Narrow windows show the dashboard's own header, with the menu button.
    QCOMPARE(home->findChild<QWidget *>("dashboardHeader")->isVisible(), !wide);
    if (wide) {
        QVERIFY(home->sidebar());
        QVERIFY(home->sidebar()->isVisible());
        QCOMPARE(home->sidebar()->width(), 300);
        QCOMPARE(home->findChild<QLabel *>("topBarTitle")->text(), QString("Acme"));
        return;
    }
    // A narrow window has no sidebar until the drawer is opened, so sidebar() returns null here
    // and must be checked before use.
    QVERIFY(!home->sidebar());
    QVERIFY(!home->isDrawerOpen());
    QTest::mouseClick(button(home, "dashboardMenuButton"), Qt::LeftButton);
    QVERIFY(home->isDrawerOpen());
    QVERIFY(home->sidebar() && home->sidebar()->isVisible());
    QCOMPARE(home->sidebar()->entryLabels(), kAllEntries);
    // A click beside the drawer closes it.
    QTest::mouseClick(home->findChild<QWidget *>("drawerScrim"), Qt::LeftButton, {}, QPoint(width - 20, 300));
    // Waited for rather than checked at once, so the drawer may take some time to close.
    QTRY_VERIFY_WITH_TIMEOUT(!home->isDrawerOpen(), test::kWorkDeadlineMs);
}

void TestHomeScreen::resizeSwitchesLayout()
{
    // Starts exactly on the limit, so that taking away a single pixel has to switch the layout.
    HomeScreen *home = open(1100);
    QVERIFY(home->isWideLayout());
    m_env->window->resize(1099, 720);
    QTRY_VERIFY_WITH_TIMEOUT(!home->isWideLayout(), test::kWorkDeadlineMs);
    // The sidebar of the wide layout is gone after the switch. A pointer taken before a resize
    // across the limit must be fetched again.
    QVERIFY(!home->sidebar());
    m_env->window->resize(1400, 720);
    QTRY_VERIFY_WITH_TIMEOUT(home->isWideLayout(), test::kWorkDeadlineMs);
    QVERIFY(home->sidebar());
}

void TestHomeScreen::entriesOpenTheirScreens_data()
{
    // The first column is the label on the button, the second the class name without its
    // namespace, which the test matches in two ways.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("screenClass");
    QTest::newRow("sales") << "Sale Invoices"
                           << "SalesListScreen";
    QTest::newRow("purchases") << "Purchase Bills"
                               << "PurchaseListScreen";
    QTest::newRow("inventory") << "Stock Inventory"
                               << "ProductsListScreen";
    QTest::newRow("parties") << "Parties & Clients"
                             << "PartiesScreen";
    QTest::newRow("payments") << "Payment Logs"
                              << "PaymentsListScreen";
    QTest::newRow("expenses") << "Business Expenses"
                              << "ExpensesListScreen";
    QTest::newRow("cash") << "Cash In Hand"
                          << "CashInHandScreen";
    QTest::newRow("credit notes") << "Sales Returns (CN)"
                                  << "SalesReturnsListScreen";
    QTest::newRow("debit notes") << "Purchase Returns (DN)"
                                 << "PurchaseReturnsListScreen";
    QTest::newRow("reports") << "Reports Center"
                             << "ReportsScreen";
    QTest::newRow("staff") << "Staff Accounts"
                           << "StaffListScreen";
    QTest::newRow("settings") << "App Settings"
                              << "SettingsScreen";
}

void TestHomeScreen::entriesOpenTheirScreens()
{
    QFETCH(QString, entry);
    QFETCH(QString, screenClass);
    HomeScreen *home = open();
    QTest::mouseClick(home->sidebar()->entryButton(entry), Qt::LeftButton);
    // The click is delivered directly and the new screen is already on top when it returns, so no
    // wait is needed.
    QWidget *top = m_env->top();
    const QString className = QString::fromLatin1(top->metaObject()->className());
    // Accepts the object name in either letter case, or a class name inside a namespace: for
    // "PartiesScreen", a class "sorvik::PartiesScreen" ends in "::PartiesScreen" and matches.
    QVERIFY2(top->objectName().compare(screenClass, Qt::CaseInsensitive) == 0
            || className.endsWith("::" + screenClass),
        qPrintable(top->objectName() + " / " + className));
    // One class serves two lists. The sidebar has to open the full history; the dashboard opens
    // the same class with pending payments only.
    if (auto *payments = qobject_cast<PaymentsListScreen *>(top))
        QVERIFY(!payments->pendingOnly()); // "Payment History"
    // The main window counts as one, so two means that a single click opened a single screen.
    QCOMPARE(m_env->navigator->screenCount(), 2); // above the main window
    m_env->navigator->pop(top);
    QCOMPARE(m_env->top(), home);
}

void TestHomeScreen::drawerEntryClosesDrawer()
{
    // 900 is below the limit of 1100, so the entries live in a drawer.
    HomeScreen *home = open(900);
    home->openDrawer();
    // The main window is already the dashboard, so the entry has nothing to open and only closes
    // the drawer.
    QTest::mouseClick(home->sidebar()->entryButton("Dashboard"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!home->isDrawerOpen(), test::kWorkDeadlineMs);
    QCOMPARE(m_env->top(), home);

    home->openDrawer();
    QTest::mouseClick(home->sidebar()->entryButton("Stock Inventory"), Qt::LeftButton);
    // Checked without waiting: the drawer must already be shut when the new screen takes over.
    QVERIFY(!home->isDrawerOpen());
    QVERIFY(dynamic_cast<ProductsListScreen *>(m_env->top()));

    // "Dashboard" in the wide layout does nothing.
    HomeScreen *wide = open(1280);
    QTest::mouseClick(wide->sidebar()->entryButton("Dashboard"), Qt::LeftButton);
    QCOMPARE(m_env->top(), wide);
    // open() removed the earlier screens, so only the new main window is left and a stray push by
    // the entry would make it two.
    QCOMPARE(m_env->navigator->screenCount(), 1);
}

void TestHomeScreen::sidebarNamesTheStaffAtTheCounter()
{
    // Goes through the loader of the PIN login, not signInAsStaff(), because the name and role
    // must be filled too.
    PinLoginController::loadStaffToGlobals(staff::StaffMember::fromRow(
        QJsonObject { { "id", "staff-7" }, { "name", "Asha" }, { "role", "Cashier" },
            { "permissions", QJsonObject { { "sales", QJsonObject { { "view", true } } } } } }));
    HomeScreen *home = open();
    QCOMPARE(home->sidebar()->findChild<QLabel *>("sidebarRole")->text(), QString("Asha · Cashier"));

    // Clearing the staff member does not go through an open sidebar here; the next open() builds a
    // new one from the cleared globals.
    AppGlobals::clearStaff(); // owner mode
    home = open();
    QCOMPARE(home->sidebar()->findChild<QLabel *>("sidebarRole")->text(), QString("Owner"));
}

void TestHomeScreen::settingsButtonNeedsSettingsView()
{
    signInAsStaff(R"({"sales": {"view": true}})");
    HomeScreen *home = open();
    // The settings button is clicked although the permission is missing; what counts is that the
    // main window stays on top.
    QTest::mouseClick(home->sidebar()->settingsButton(), Qt::LeftButton);
    QCOMPARE(m_env->top(), home);

    HomeScreen *allowed = nullptr;
    // The new permissions are set before the second open(), so the second screen is built with
    // them.
    signInAsStaff(R"({"settings": {"view": true}})");
    allowed = open();
    QTest::mouseClick(allowed->sidebar()->settingsButton(), Qt::LeftButton);
    QCOMPARE(m_env->top()->objectName(), QString("SettingsScreen"));
}

// Input here goes through the window system, as a user's does, so a window
// blocked by a dialog that is gone would not see it.
void TestHomeScreen::windowAnswersAfterWorkspaceReset()
{
    // Gives the reset something to delete, so that the empty result further down means something.
    m_env->insert("parties", { { "company_id", m_company }, { "party_name", "Rahul" } });
    HomeScreen *home = open();
    // Input sent to the native window needs one that is really on screen; before that there may be
    // no handle to use.
    QVERIFY(QTest::qWaitForWindowExposed(m_env->window.get(), test::kWorkDeadlineMs));
    QWindow *handle = m_env->window->windowHandle();
    QVERIFY(handle);
    // Aims at the window's handle and not at the widget, so Qt has to find the receiver itself. A
    // click sent straight to a widget could miss that the window is blocked. The target's centre
    // is mapped to window coordinates and must lie in view.
    const auto clickAsUser = [&](QWidget *target) {
        QTest::mouseClick(
            handle, Qt::LeftButton, {}, target->mapTo(m_env->window.get(), target->rect().center()));
    };
    clickAsUser(home->sidebar()->settingsButton());
    auto *settingsScreen = qobject_cast<SettingsScreen *>(m_env->top());
    QVERIFY(settingsScreen);
    QTRY_VERIFY_WITH_TIMEOUT(!settingsScreen->isLoading(), test::kWorkDeadlineMs);
    // Far down its scrolling page: clicked where it is, not through the window.
    settingsScreen->findChild<QAbstractButton *>("resetWorkspaceButton")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_env->navigator->openOverlays().isEmpty(), test::kWorkDeadlineMs);
    // The last overlay is the topmost, which here is the dialog just opened.
    auto *dialog = qobject_cast<settings::ResetWorkspaceDialog *>(m_env->navigator->openOverlays().last());
    QVERIFY(dialog);
    dialog->findChild<QLineEdit *>("resetConfirmField")->setText("RESET");
    QTest::mouseClick(dialog->findChild<QPushButton *>("deleteEverythingButton"), Qt::LeftButton);
    // The message marks the end of the deletion. Reading the rows before it could still find the
    // party.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_env->snackTexts().contains("Workspace reset complete. All data has been deleted."),
        test::kWorkDeadlineMs);
    // The settings screen may load again after the reset, so overlays and rows are looked at only
    // when it has settled.
    QTRY_VERIFY_WITH_TIMEOUT(!settingsScreen->isLoading(), test::kWorkDeadlineMs);
    QVERIFY(m_env->navigator->openOverlays().isEmpty());
    QVERIFY(m_env->rows("parties", "company_id", m_company).isEmpty());

    // A modal window left behind would swallow the key and the click that follow.
    QCOMPARE(QGuiApplication::modalWindow(), nullptr);
    // Escape leaves the settings screen and brings the main window back, which also shows that
    // keys get through.
    QTest::keyClick(handle, Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(m_env->top(), home, test::kWorkDeadlineMs);
    clickAsUser(home->sidebar()->entryButton("Stock Inventory"));
    QTRY_VERIFY_WITH_TIMEOUT(dynamic_cast<ProductsListScreen *>(m_env->top()), test::kWorkDeadlineMs);
}

void TestHomeScreen::avatarInitial_data()
{
    QTest::addColumn<QString>("companyName");
    // Tells an empty name from none at all: the name is an optional, and the two cases give "A"
    // and "S".
    QTest::addColumn<bool>("nameSet");
    QTest::addColumn<QString>("initial");
    // The letter is made upper case: "acme" gives "A".
    QTest::newRow("lower case") << "acme" << true << "A";
    QTest::newRow("empty title") << "" << true << "A";
    QTest::newRow("no company name") << "" << false << "S"; // "Sorvik ERP"
    QTest::newRow("other letter") << "zen mart" << true << "Z";
}

void TestHomeScreen::avatarInitial()
{
    QFETCH(QString, companyName);
    QFETCH(bool, nameSet);
    QFETCH(QString, initial);
    if (nameSet)
        AppGlobals::currentCompanyName = companyName;
    else
        AppGlobals::currentCompanyName.reset();
    HomeScreen *home = open();
    // The company has no logo in this test, so the avatar has to fall back to the letter.
    QVERIFY(home->sidebar()->showsInitial());
    QCOMPARE(home->sidebar()->initial(), initial);
}

void TestHomeScreen::sidebarAnimationRunsOnce()
{
    HomeScreen *home = open();
    AnimatedSidebar *sidebar = home->sidebar();
    // Must come before any wait, as the animation runs only briefly after opening.
    QVERIFY(sidebar->isAnimating());
    QTRY_VERIFY_WITH_TIMEOUT(!sidebar->isAnimating(), test::kWorkDeadlineMs);
    QVERIFY(sidebar->entryButton("Dashboard")->isVisible());
    // A rebuild of the same layout keeps the sidebar (and does not replay it).
    m_env->window->resize(1300, 720);
    // 1280 to 1300 stays above the limit, so the layout kind does not change.
    QCoreApplication::processEvents();
    // Comparing the pointers shows that the very same sidebar is still there, not a new one that
    // looks alike.
    QCOMPARE(home->sidebar(), sidebar);
    QVERIFY(!sidebar->isAnimating());
}

void TestHomeScreen::longCompanyNameEndsInEllipsis()
{
    // The text ends in a space so that the two copies stay apart. trimmed() takes off the last
    // one, and the tooltip is later compared with exactly this 121-character name.
    const QString name = QStringLiteral("Shree Balaji Medical and General Stores Wholesale and Retail ")
                             .repeated(2)
                             .trimmed();
    AppGlobals::currentCompanyName = name;
    HomeScreen *home = open();
    // The title is measured only after the animation, when its width no longer changes.
    QTRY_VERIFY_WITH_TIMEOUT(!home->sidebar()->isAnimating(), test::kWorkDeadlineMs);
    auto *title = home->sidebar()->findChild<QLabel *>("sidebarTitle");
    QVERIFY(title && title->isVisible());
    QVERIFY2(title->text().endsWith(QStringLiteral("…")), qPrintable(title->text()));
    // The ellipsis alone could still be cut off, so the shortened text is measured in the label's
    // own font against its width.
    QVERIFY(title->fontMetrics().horizontalAdvance(title->text()) <= title->width());
    QCOMPARE(title->toolTip(), name);
    // The name does not widen the sidebar.
    QVERIFY(home->sidebar()->width() < m_env->window->width() / 3);
}

void TestHomeScreen::switchCompany()
{
    signInAsStaff(R"({"sales": {"view": true}})");
    HomeScreen *home = open();
    QTest::mouseClick(home->sidebar()->footerButton("Switch Company"), Qt::LeftButton);
    auto *chooser = dynamic_cast<CompanySelectionScreen *>(m_env->top());
    QVERIFY(chooser);
    // The user asked for the chooser here. When it comes up because no company is set, the same
    // flag is false.
    QVERIFY(chooser->manualSelection());
    QVERIFY(!AppGlobals::currentCompanyId);
    QVERIFY(!AppGlobals::currentCompanyName);
    // Only the company is let go. The staff member stays signed in, unlike with "Switch User",
    // which does the reverse.
    QCOMPARE(AppGlobals::activeStaffId, std::optional<QString>("staff-1"));
    QCOMPARE(AppGlobals::currentUserRole, std::optional<QString>("Owner"));
}

void TestHomeScreen::switchUser_data()
{
    QTest::addColumn<QStringList>("staffRoles");
    QTest::addColumn<bool>("toPin");
    // The owner's own staff record does not count as another user, so this row ends in the dialog
    // and the next at the PIN screen.
    QTest::newRow("only owners") << QStringList { "Owner" } << false;
    QTest::newRow("a cashier") << QStringList { "Owner", "Cashier" } << true;
}

void TestHomeScreen::switchUser()
{
    QFETCH(QStringList, staffRoles);
    QFETCH(bool, toPin);
    // The staff must be in the backend before the click, because the choice between dialog and PIN
    // screen rests on them.
    for (const QString &role : staffRoles)
        m_env->addStaff(m_company, role);
    signInAsStaff(R"({"sales": {"view": true}})");
    const QString rememberedStaff = "remembered_staff_id_" + m_company;
    const QString rememberedOwner = "remembered_owner_" + m_company;
    // Both keys belong to this company. Switching may forget the remembered staff member but has
    // to leave the remembered owner.
    Preferences::instance().setString(rememberedStaff, "staff-1");
    Preferences::instance().setBool(rememberedOwner, true);

    HomeScreen *home = open(900);
    home->openDrawer();
    QTest::mouseClick(home->sidebar()->footerButton("Switch User"), Qt::LeftButton);
    if (!toPin) {
        // The answer depends on the backend, so the dialog does not come with the click and is
        // waited for.
        QTRY_VERIFY_WITH_TIMEOUT(m_env->openOverlay<NoOtherUsersDialog>(), test::kWorkDeadlineMs);
        auto *dialog = m_env->openOverlay<NoOtherUsersDialog>();
        QCOMPARE(dialog->findChild<QLabel *>("dialogTitle")->text(), QString("No Other Users"));
        QCOMPARE(dialog->findChild<QLabel *>("dialogText")->text(),
            QString("No other staff members in this workspace."));
        QVERIFY(!home->isDrawerOpen());
        QTest::mouseClick(button(dialog, "okayButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(m_env->navigator->openOverlays().isEmpty(), test::kWorkDeadlineMs);
        QCOMPARE(m_env->top(), home);
        // With nobody to switch to, nothing may be cleared: the session and the remembered staff
        // member are as before the click.
        QCOMPARE(AppGlobals::activeStaffId, std::optional<QString>("staff-1"));
        QVERIFY(!AppGlobals::activeStaffPermissions.isEmpty());
        QCOMPARE(Preferences::instance().getString(rememberedStaff), std::optional<QString>("staff-1"));
        // What follows applies only to the row where a cashier exists and the switch goes through.
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(dynamic_cast<PinLoginScreen *>(m_env->top()), test::kWorkDeadlineMs);
    // The flag sets this visit apart from an ordinary PIN login.
    QVERIFY(dynamic_cast<PinLoginScreen *>(m_env->top())->controller().isSwitchingUser());
    QVERIFY(!AppGlobals::activeStaffId);
    QVERIFY(AppGlobals::activeStaffPermissions.isEmpty());
    // A remembered id left here would still name the staff member who just stepped away.
    QVERIFY(!Preferences::instance().contains(rememberedStaff));
    QCOMPARE(Preferences::instance().getBool(rememberedOwner), std::optional<bool>(true));
    // The company, its name and the role stay, so the next user signs in to the same workspace.
    QCOMPARE(AppGlobals::currentCompanyId, std::optional<QString>(m_company));
    QCOMPARE(AppGlobals::currentCompanyName, std::optional<QString>("Acme"));
    QCOMPARE(AppGlobals::currentUserRole, std::optional<QString>("Owner"));
}

void TestHomeScreen::signOutClearsInOrder()
{
    signInAsStaff(R"({"sales": {"view": true}})");
    const QString lastCompany = "last_company_id_" + kUser;
    // Three preferences are set and only the remembered staff member may go. The last company and
    // the remembered owner must still be there after signing out.
    Preferences::instance().setString(lastCompany, m_company);
    Preferences::instance().setString("remembered_staff_id_" + m_company, "staff-1");
    Preferences::instance().setBool("remembered_owner_" + m_company, true);

    HomeScreen *home = open();
    QTest::mouseClick(home->sidebar()->footerButton("Logout"), Qt::LeftButton);
    // The login screen comes up at the end of the sign-out, so once it is on top the cleared
    // values can be compared without more waiting.
    QTRY_VERIFY_WITH_TIMEOUT(dynamic_cast<LoginScreen *>(m_env->top()), test::kWorkDeadlineMs);
    QVERIFY(!m_env->auth->currentUser());
    QVERIFY(!AppGlobals::currentCompanyId);
    QVERIFY(!AppGlobals::currentCompanyName);
    QVERIFY(!AppGlobals::activeStaffId);
    QVERIFY(AppGlobals::activeStaffPermissions.isEmpty()); // an empty map, not absent
    // The role is reset to a value rather than removed, unlike the company and the staff id.
    QCOMPARE(AppGlobals::currentUserRole, std::optional<QString>("Owner"));
    QCOMPARE(AppGlobals::currentBusinessCategory, QString("Pharmacy"));
    QCOMPARE(Preferences::instance().getString(lastCompany), std::optional<QString>(m_company));
    QCOMPARE(Preferences::instance().getBool("remembered_owner_" + m_company), std::optional<bool>(true));
    QVERIFY(!Preferences::instance().contains("remembered_staff_id_" + m_company));
}

void TestHomeScreen::signOutFailureKeepsSession()
{
    // The remembered staff member goes first; a failed sign-out then stops
    // before the session values are touched.
    signInAsStaff(R"({"sales": {"view": true}})");
    Preferences::instance().setString("remembered_staff_id_" + m_company, "staff-1");
    m_env->auth->setSignOutFails(true);
    HomeScreen *home = open();
    // Has to be registered before the click. It keeps the expected warning out of the log and also
    // fails the test if that warning never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Error signing out: "));
    QTest::mouseClick(home->sidebar()->footerButton("Logout"), Qt::LeftButton);
    // Waits until the failed call has been answered. Checked earlier, the untouched session would
    // prove nothing, since the failure would not have been handled yet.
    QTRY_COMPARE_WITH_TIMEOUT(m_env->auth->answeredSignOuts(), 1, test::kWorkDeadlineMs);
    QCOMPARE(m_env->auth->signOutCalls(), 1);
    QVERIFY(!Preferences::instance().contains("remembered_staff_id_" + m_company));
    QCOMPARE(m_env->top(), home);
    QCOMPARE(AppGlobals::currentCompanyId, std::optional<QString>(m_company));
    QCOMPARE(AppGlobals::activeStaffId, std::optional<QString>("staff-1"));
    // The failure is only logged; the user sees no message.
    QVERIFY(m_env->snackTexts().isEmpty());
}

void TestHomeScreen::exitDialogInNarrowLayout()
{
    HomeScreen *home = open(900);
    // Esc with the drawer open closes the drawer only.
    home->openDrawer();
    // Each Escape undoes one step: the first closes the drawer, and only the next, with nothing
    // left to close, asks about leaving.
    QTest::keyClick(home, Qt::Key_Escape);
    QVERIFY(!home->isDrawerOpen());
    QVERIFY(m_env->navigator->openOverlays().isEmpty());

    QTest::keyClick(home, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(m_env->openOverlay<ConfirmDialog>(), test::kWorkDeadlineMs);
    auto *dialog = m_env->openOverlay<ConfirmDialog>();
    QCOMPARE(dialog->windowTitle(), QString("Exit App"));
    QCOMPARE(dialog->findChild<QLabel *>("confirmText")->text(),
        QString("Are you sure you want to exit Sorvik ERP?"));
    QCOMPARE(button(dialog, "confirmActionButton")->text(), QString("Exit"));
    QTest::mouseClick(button(dialog, "confirmCancelButton"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_env->navigator->openOverlays().isEmpty(), test::kWorkDeadlineMs);
    // A close that was wrongly queued by the cancel button would come a moment later, so the event
    // loop gets a little time before the window is checked.
    test::stayQuietFor(20);
    QVERIFY(m_env->window->isVisible());
    QCOMPARE(m_env->top(), home);

    // Asks again after a cancel, which shows that the first dialog left nothing behind that would
    // block a second.
    QTest::keyClick(home, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(m_env->openOverlay<ConfirmDialog>(), test::kWorkDeadlineMs);
    QTest::mouseClick(button(m_env->openOverlay<ConfirmDialog>(), "confirmActionButton"), Qt::LeftButton);
    // Confirming closes the main window; the test process goes on, and the hidden window is the
    // sign.
    QTRY_VERIFY_WITH_TIMEOUT(!m_env->window->isVisible(), test::kWorkDeadlineMs);
}

void TestHomeScreen::noExitDialogInWideLayout()
{
    HomeScreen *home = open(1280);
    QTest::keyClick(home, Qt::Key_Escape);
    // Something that must not happen cannot be waited for, so the dialog gets 20 milliseconds to
    // appear before its absence is checked.
    test::stayQuietFor(20);
    QVERIFY(m_env->navigator->openOverlays().isEmpty());
    QVERIFY(m_env->window->isVisible());
}

void TestHomeScreen::backOnTopTakesKeyboard()
{
    HomeScreen *home = open(900);
    home->openDrawer();
    // The focus is set by hand so that the entry surely holds it when the drawer goes away. Losing
    // it with the drawer is the case under test.
    home->sidebar()->entryButton("Reports Center")->setFocus();
    QTest::mouseClick(home->sidebar()->entryButton("Reports Center"), Qt::LeftButton);
    QWidget *reports = m_env->top();
    QCOMPARE(reports->objectName(), QString("ReportsScreen"));
    m_env->navigator->pop(reports);
    // If the focus stayed on a widget that is gone, Escape would no longer reach the main window.
    QTRY_COMPARE_WITH_TIMEOUT(m_env->window->focusWidget(), home, test::kWorkDeadlineMs);

    // The drawer closing under the focused entry hands the keyboard back too.
    home->openDrawer();
    home->sidebar()->entryButton("Dashboard")->setFocus();
    QTest::mouseClick(home->sidebar()->entryButton("Dashboard"), Qt::LeftButton);
    QVERIFY(!home->isDrawerOpen());
    QTRY_COMPARE_WITH_TIMEOUT(m_env->window->focusWidget(), home, test::kWorkDeadlineMs);
    // Esc reaches the main window through the focus, as a user's key would.
    QTest::keyClick(m_env->window->focusWidget(), Qt::Key_Escape);
    // The dialog is the proof that the key arrived: it was sent to whatever held the focus, not to
    // the main window by name.
    QTRY_VERIFY_WITH_TIMEOUT(m_env->openOverlay<ConfirmDialog>(), test::kWorkDeadlineMs);
}

void TestHomeScreen::noCompanyGoesToChooser()
{
    // Cleared before opening, since init() has set a company and the screen would otherwise stay.
    AppGlobals::clearCompany();
    // The returned pointer is dropped on purpose, as the chooser takes the place of the screen
    // soon after.
    open();
    QTRY_VERIFY_WITH_TIMEOUT(dynamic_cast<CompanySelectionScreen *>(m_env->top()), test::kWorkDeadlineMs);
    // False because no user asked for the chooser, in contrast to "Switch Company" in the sidebar.
    QVERIFY(!dynamic_cast<CompanySelectionScreen *>(m_env->top())->manualSelection());
}

void TestHomeScreen::dashboardOpensItsScreens_data()
{
    // The target travels as a plain int and is cast back in the test, so the enum need not be
    // known to Qt's type system.
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("screenClass");
    QTest::newRow("pending payments") << int(DashboardTarget::PendingPayments) << "PaymentsListScreen";
    QTest::newRow("to pay") << int(DashboardTarget::ToPayParties) << "ToPayPartiesScreen";
    QTest::newRow("record payment") << int(DashboardTarget::RecordPayment) << "RecordPaymentScreen";
    QTest::newRow("add expense") << int(DashboardTarget::AddExpense) << "AddExpenseScreen";
    QTest::newRow("new invoice") << int(DashboardTarget::NewInvoice) << "AddSaleScreen";
    QTest::newRow("add product") << int(DashboardTarget::AddProduct) << "AddItemScreen";
}

void TestHomeScreen::dashboardOpensItsScreens()
{
    QFETCH(int, target);
    QFETCH(QString, screenClass);
    HomeScreen *home = open();
    // Emits the dashboard's own signal in place of a click on a card. The slot runs within the
    // call, so the new screen is on top in the next line.
    emit home->dashboard()->openRequested(static_cast<DashboardTarget>(target));
    QWidget *top = m_env->top();
    const QString className = QString::fromLatin1(top->metaObject()->className());
    QVERIFY2(top->objectName().compare(screenClass, Qt::CaseInsensitive) == 0
            || className.endsWith("::" + screenClass),
        qPrintable(top->objectName() + " / " + className));
    // The counterpart of the sidebar test: the same list class, here narrowed to pending payments.
    if (auto *payments = qobject_cast<PaymentsListScreen *>(top))
        QVERIFY(payments->pendingOnly()); // "Pending Payments"
    QCOMPARE(m_env->navigator->screenCount(), 2);
}

void TestHomeScreen::companyLogoInSidebar()
{
    QPixmap logo(64, 64);
    logo.fill(Qt::red);
    const QString path = QDir(m_env->installed.path()).filePath("logo.png");
    QVERIFY(logo.save(path));
    // The stored address is a file URL with a query behind it. The logo only appears if the query
    // does not get in the way of finding the file.
    backend::Record change { { "logo", QUrl::fromLocalFile(path).toString() + "?t=1" } };
    // The row must be written before open(), since the screen reads the company once at the start.
    awaitOrFail(m_env->backend->from("companies").update(change).eq("id", m_company).select("id").execute(),
        "test setup");

    HomeScreen *home = open();
    QVERIFY(home->sidebar()->showsInitial()); // until the figures are read
    QTRY_VERIFY_WITH_TIMEOUT(!home->sidebar()->showsInitial(), test::kWorkDeadlineMs);
    QVERIFY(home->sidebar()->findChild<QWidget *>("logoAvatar"));
}

// A logo kept in the backend's storage (the server's, on a shared shop) is
// read in the background: the sidebar shows the letter until it came.
void TestHomeScreen::storedLogoArrivesWithoutHoldingTheWindow()
{
    QImage logo(64, 64, QImage::Format_RGB32);
    logo.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    // The image is encoded into memory, so the upload gets real PNG bytes without a file on disk.
    // The buffer has to be open for writing first.
    QVERIFY(logo.save(&buffer, "PNG"));
    // The object is stored before the company row points to it, so the first read of the address
    // already finds an image.
    awaitOrFail(m_env->backend->storage().upload("logos", m_company + "/logo.png", png, "image/png", true),
        "test setup");
    const QString address
        = backend::storedObjectAddress("logos", m_company + "/logo.png").toString() + "?t=3";
    backend::Record change { { "logo", address } };
    awaitOrFail(m_env->backend->from("companies").update(change).eq("id", m_company).select("id").execute(),
        "test setup");

    HomeScreen *home = open();
    // The figures and the logo come separately. The first wait makes sure the company was read,
    // the second that the image arrived.
    QTRY_VERIFY_WITH_TIMEOUT(!home->dashboard()->data().isLoading(), test::kWorkDeadlineMs);
    AnimatedSidebar *sidebar = home->sidebar();
    QTRY_VERIFY_WITH_TIMEOUT(!sidebar->showsInitial(), test::kWorkDeadlineMs);
    QVERIFY(sidebar->findChild<QWidget *>("logoAvatar"));

    // Shown at once while the image is on its way, then replaced.
    sidebar->setLogoAddress(address);
    // No event runs between setting the address and this check, so the letter must already be
    // back, even though the same image was shown a moment ago.
    QVERIFY(sidebar->showsInitial());
    QTRY_VERIFY_WITH_TIMEOUT(!sidebar->showsInitial(), test::kWorkDeadlineMs);

    // An object that is not there leaves the letter.
    sidebar->setLogoAddress(backend::storedObjectAddress("logos", "missing/logo.png").toString());
    // A missing object gives no signal to wait for, so the test allows 50 milliseconds for a wrong
    // image to turn up.
    test::stayQuietFor(50);
    QVERIFY(sidebar->showsInitial());
}

// The main window reads nothing again on return, except when the settings
// screen says the company's data changed under it.
void TestHomeScreen::logoSavedInSettingsShowsAtOnce()
{
    HomeScreen *home = open();
    QTRY_VERIFY_WITH_TIMEOUT(!home->dashboard()->data().isLoading(), test::kWorkDeadlineMs);
    // The starting point: no logo is stored yet, so the change seen at the end can only come from
    // the update below.
    QVERIFY(home->sidebar()->showsInitial());
    QTest::mouseClick(home->sidebar()->entryButton("App Settings"), Qt::LeftButton);
    auto *settings = qobject_cast<SettingsScreen *>(m_env->top());
    QVERIFY(settings);

    QPixmap logo(64, 64);
    logo.fill(Qt::blue);
    const QString path = QDir(m_env->installed.path()).filePath("new-logo.png");
    QVERIFY(logo.save(path));
    // Written straight to the backend, so the settings screen knows nothing of it and the main
    // window has no other hint than the signal.
    backend::Record change { { "logo", QUrl::fromLocalFile(path).toString() + "?t=2" } };
    awaitOrFail(m_env->backend->from("companies").update(change).eq("id", m_company).select("id").execute(),
        "test setup");
    // Stands for a save in the settings screen. That screen is still on top, so the sidebar has to
    // change without waiting for the return to the main window.
    emit settings->companyDataChanged();
    QTRY_VERIFY_WITH_TIMEOUT(!home->sidebar()->showsInitial(), test::kWorkDeadlineMs);
    QVERIFY(home->sidebar()->findChild<QWidget *>("logoAvatar"));
}

void TestHomeScreen::periodBoxFollowsDashboard()
{
    HomeScreen *home = open();
    auto *box = home->findChild<QComboBox *>("periodBox");
    QVERIFY(box);
    QCOMPARE(box->currentText(), QString("This Month"));
    // The first load ends before the period changes, so the two reads do not overlap.
    QTRY_VERIFY_WITH_TIMEOUT(!home->dashboard()->data().isLoading(), test::kWorkDeadlineMs);
    box->setCurrentText("This Year");
    // Asks the screen and not the box, which shows that the choice was passed on and did not only
    // change the text.
    QTRY_COMPARE_WITH_TIMEOUT(home->chosenPeriod(), QString("This Year"), test::kWorkDeadlineMs);
}

QTEST_MAIN(TestHomeScreen)
#include "test_home_screen.moc"
