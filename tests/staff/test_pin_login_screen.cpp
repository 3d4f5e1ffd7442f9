/*
 * Works the PIN screen through real clicks and key presses inside a shown window, from the staff
 * list to the home screen. init() creates the company, one member with PIN 1234, the window and
 * its Navigator; openScreen() then puts a PinLoginScreen on top and waits for its list. Widgets
 * are found by object name, so renaming one in the screen breaks these tests. Outcomes arrive
 * through the event loop and are polled with a deadline, in the snack bars, the dots, or the
 * navigator's top screen and overlays.
 */
#include "app/app_routes.h"
#include "app/shell/home_screen.h"
#include "backend/backend_client.h"
#include "core/preferences.h"
#include "features/staff/pin_login_controller.h"
#include "features/staff/pin_login_screen.h"
#include "features/staff/pin_staff_model.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/snack_bar.h"
#include "support/company_fixture.h"
#include "support/deadlines.h"
#include "support/test_accounts.h"
#include "support/test_support.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

using namespace sorvik;
using backend::Record;

// The screen as the user meets it: keypad buttons, dots and snack bars.
class TestPinLoginScreen : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<test::CompanyFixture> m_backend;
    std::unique_ptr<QWidget> m_window;
    // Set anew by init() together with the window, so the helpers that use it work only between
    // init() and cleanup().
    Navigator *m_nav = nullptr;

    // Gives the screen to the navigator and returns a plain pointer for the test to look through.
    // The pointer should not be used once a sign-in has moved on to the home screen.
    PinLoginScreen *openScreen()
    {
        auto *screen = new PinLoginScreen(false);
        m_nav->pushAndRemoveAll(screen);
        // Warns instead of failing, because QVERIFY returns without a value and cannot be used in
        // a function that returns one. The test then fails at its next check.
        if (!QTest::qWaitFor([screen] { return !screen->controller().isLoading(); }, test::kWorkDeadlineMs))
            qWarning("the PIN screen kept loading");
        return screen;
    }

    // A missing button is recorded as a failure, but QVERIFY2 leaves just this helper; the calling
    // test goes on.
    static void click(QWidget *screen, const QString &name)
    {
        auto *button = screen->findChild<QPushButton *>(name);
        QVERIFY2(button, qPrintable(name));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Picks the member in `row` of the staff list, as a click would.
    static void clickStaff(QWidget *screen, int row)
    {
        // An item has a usable rectangle only once the list is shown and laid out, hence the wait.
        // The rectangle is in viewport coordinates, and the viewport is also the widget that
        // receives the mouse. Checking that it lies inside keeps a row scrolled out of view from
        // being clicked in vain.
        auto *list = screen->findChild<QListView *>(QStringLiteral("staffEntries"));
        QVERIFY(list);
        QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), test::kWorkDeadlineMs);
        const QRect entry = list->visualRect(list->model()->index(row, 0));
        QVERIFY(list->viewport()->rect().contains(entry));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
    }

    // Counts what the user can see: a dot that is missing or hidden counts as not filled. A result
    // of 0 can therefore also mean that the pad is not open, which is why a test checks for the
    // pad separately.
    static int filledDots(QWidget *screen)
    {
        int filled = 0;
        for (int i = 0; i < 4; ++i) {
            auto *dot = screen->findChild<QLabel *>(QStringLiteral("pinDot_%1").arg(i));
            if (dot && dot->isVisible() && dot->property("filled").toBool())
                ++filled;
        }
        return filled;
    }

private slots:
    void initTestCase() { test::requireIsolatedHome(); }

    void init()
    {
        m_backend = std::make_unique<test::CompanyFixture>(
            test::CompanySetup { .name = QStringLiteral("Ravi Stores"),
                .prefs = test::TestBackend::Prefs::InFolder,
                .ownerEmail = QStringLiteral("owner@example.com") });
        // With a single member, row 0 of the list is Asha in all tests here.
        m_backend->insert("company_users",
            Record { { "company_id", m_backend->companyId() }, { "name", "Asha" }, { "role", "Cashier" },
                { "pin", "1234" } });
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 720);
        m_nav = new Navigator(m_window.get());
        // Must come before a sign-in, which moves to the home screen by way of these routes.
        routes::registerScreenRoutes(m_nav->routes());
        // Widgets in a hidden window never count as visible, so the list and the dots could not be
        // checked without this.
        m_window->show();
    }

    // The window goes first, taking the screen and its controller with it while the backend they
    // use still exists.
    void cleanup()
    {
        m_window.reset();
        AppGlobals::clearCompany();
        AppGlobals::clearStaff();
        m_backend.reset();
    }

    // One screen takes a wrong PIN, 1243, and then the right one, 1234. This shows that a refusal
    // leaves the keypad usable and that no digit of the first try lingers into the second.
    void wrongThenRightPin()
    {
        PinLoginScreen *screen = openScreen();
        const QModelIndex asha = screen->findChild<QListView *>("staffEntries")->model()->index(0, 0);
        QCOMPARE(asha.data().toString(), QStringLiteral("Asha"));
        QCOMPARE(asha.data(staff::PinStaffModel::RoleLineRole).toString(), QStringLiteral("Cashier"));
        clickStaff(screen, 0);
        // The pad does not have to be there right after the click, so its appearance is polled.
        QTRY_VERIFY_WITH_TIMEOUT(screen->findChild<QWidget *>("pinPad"), test::kWorkDeadlineMs);

        for (const char *key : { "key_1", "key_2", "key_4" })
            click(screen, key);
        QTRY_COMPARE_WITH_TIMEOUT(filledDots(screen), 3, test::kWorkDeadlineMs);
        click(screen, "key_3"); // the fourth digit checks by itself
        QTRY_VERIFY_WITH_TIMEOUT(
            shownSnackBarTexts(screen).contains(QStringLiteral("Invalid PIN. Try again.")),
            test::kWorkDeadlineMs);
        // Typing again before the dots are cleared would mix the new digits with the old ones.
        QTRY_COMPARE_WITH_TIMEOUT(filledDots(screen), 0, test::kWorkDeadlineMs);
        QVERIFY(screen->findChild<QWidget *>("pinPad"));

        for (const char *key : { "key_1", "key_2", "key_3", "key_4" })
            click(screen, key);
        QTRY_VERIFY_WITH_TIMEOUT(
            m_nav->topScreen() && m_nav->topScreen()->objectName() == "HomeScreen", test::kWorkDeadlineMs);
        // The object name alone does not prove the type; the cast does, and it gives access to the
        // title, which is the company's name.
        auto *home = qobject_cast<HomeScreen *>(m_nav->topScreen());
        QVERIFY(home);
        QCOMPARE(home->title(), QStringLiteral("Ravi Stores"));
    }

    // Typed where the focus is, as a user at a keyboard would.
    void pinTypedOnTheKeyboardSignsIn()
    {
        PinLoginScreen *screen = openScreen();
        m_window->activateWindow();
        // Without an active window there is no focus widget, and the keys below would have nowhere
        // to go.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), test::kWorkDeadlineMs));
        clickStaff(screen, 0);
        QTRY_VERIFY_WITH_TIMEOUT(screen->findChild<QWidget *>("pinPad"), test::kWorkDeadlineMs);
        // Looks up the focus for each key, because it may move between presses. A missing focus
        // ends this lambda and is recorded as a failure.
        const auto type = [](Qt::Key key) {
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            QTest::keyClick(focused, key);
        };

        // Enters 1, 2, 9; Backspace then takes the 9 away, and 3 and 4 complete 1234. The sign-in
        // at the end therefore proves that exactly one digit was removed.
        for (Qt::Key key : { Qt::Key_1, Qt::Key_2, Qt::Key_9 })
            type(key);
        QTRY_COMPARE_WITH_TIMEOUT(filledDots(screen), 3, test::kWorkDeadlineMs);
        type(Qt::Key_Backspace);
        QTRY_COMPARE_WITH_TIMEOUT(filledDots(screen), 2, test::kWorkDeadlineMs);
        type(Qt::Key_Return); // too few digits: nothing is checked
        QCOMPARE(filledDots(screen), 2);
        type(Qt::Key_3);
        type(Qt::Key_4);
        QTRY_VERIFY_WITH_TIMEOUT(
            m_nav->topScreen() && m_nav->topScreen()->objectName() == "HomeScreen", test::kWorkDeadlineMs);
    }

    void ownerEntryOpensTheMainWindow()
    {
        PinLoginScreen *screen = openScreen();
        // Waits for an overlay and returns it only if it is the password dialog. A null result
        // covers both no overlay and a different one, and the test checks for it before going on.
        const auto askedForPassword = [this]() -> QDialog * {
            if (!QTest::qWaitFor([this] { return !m_nav->openOverlays().isEmpty(); }, test::kWorkDeadlineMs))
                return nullptr;
            auto *dialog = qobject_cast<QDialog *>(m_nav->openOverlays().first());
            return dialog && dialog->objectName() == "ownerPasswordDialog" ? dialog : nullptr;
        };
        // Cancelled, then a wrong password: the PIN screen stays.
        click(screen, "ownerBypassButton");
        QDialog *dialog = askedForPassword();
        QVERIFY(dialog);
        click(dialog, "ownerPasswordCancelButton");
        // The next click must not come before the cancelled dialog has gone, or the lookup after
        // it could find the old one.
        QTRY_VERIFY_WITH_TIMEOUT(m_nav->openOverlays().isEmpty(), test::kWorkDeadlineMs);
        click(screen, "ownerBypassButton");
        dialog = askedForPassword();
        QVERIFY(dialog);
        // This is Asha's PIN, which opens the staff entry but must not pass for the owner's
        // password.
        dialog->findChild<QLineEdit *>("ownerPasswordField")->setText("1234");
        click(dialog, "ownerPasswordLoginButton");
        QTRY_VERIFY_WITH_TIMEOUT(
            shownSnackBarTexts(screen).contains("Verification Error: Invalid login credentials"),
            test::kWorkDeadlineMs);
        // Compares the pointer, so the same screen must still be there and not a fresh copy of it.
        QCOMPARE(m_nav->topScreen(), screen);

        click(screen, "ownerBypassButton");
        dialog = askedForPassword();
        QVERIFY(dialog);
        dialog->findChild<QLineEdit *>("ownerPasswordField")->setText(test::testAccountPassword());
        click(dialog, "ownerPasswordLoginButton");
        QTRY_VERIFY_WITH_TIMEOUT(
            m_nav->topScreen() && m_nav->topScreen()->objectName() == "HomeScreen", test::kWorkDeadlineMs);
        // The owner enters as nobody on the staff list, so no member may be active.
        QVERIFY(!AppGlobals::activeStaffId);
    }

    void backRequestAsksBeforeExiting()
    {
        PinLoginScreen *screen = openScreen();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), test::kWorkDeadlineMs));
        QTest::keyClick(screen, Qt::Key_Back);
        // Expects one overlay, so a single back request must not stack two dialogs.
        QTRY_COMPARE_WITH_TIMEOUT(m_nav->openOverlays().size(), 1, test::kWorkDeadlineMs);
        auto *dialog = qobject_cast<QDialog *>(m_nav->openOverlays().first());
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("exitAppDialog"));
        click(dialog, "exitCancelButton");
        QTRY_VERIFY_WITH_TIMEOUT(m_nav->openOverlays().isEmpty(), test::kWorkDeadlineMs);
        QCoreApplication::processEvents(); // lets the dialog's waiter finish
        QCOMPARE(m_nav->topScreen(), screen); // the screen stays
    }
};

// Widgets need a full QApplication, so the variant without a GUI would not do here.
QTEST_MAIN(TestPinLoginScreen)
#include "test_pin_login_screen.moc"
