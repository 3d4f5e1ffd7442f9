/*
 * Drives PinLoginController without its screen: tests choose a member, press digits and watch its
 * signals, then look at the three places a sign-in leaves traces. Those are the AppGlobals
 * session, the saved preferences and the company_users row in the test backend. init() builds a
 * fresh company with its owner signed in, and cleanup() clears the static session again. Since
 * checks finish later through the event loop, a signal spy has to be attached before the action
 * whose result it waits for. Lock times run on m_now, a clock that moves when a test moves it.
 */
#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "core/pin/pin_hasher.h"
#include "core/preferences.h"
#include "features/staff/pin_login_controller.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/desktop/session/staff_permissions.h"
#include "support/await.h"
#include "support/company_fixture.h"
#include "support/deadlines.h"
#include "support/test_accounts.h"
#include "support/test_support.h"

#include <QCoro/QCoroTask>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace sorvik;
using backend::Record;

namespace {

// Every message printed while alive, to check that no PIN or hash is logged.
QStringList g_messages;
// Set while a MessageCapture is alive. Captured messages are passed on to it, so they still reach
// the test log.
QtMessageHandler g_previousHandler = nullptr;

// Has to be a free function with global state, because Qt takes a plain function pointer as
// message handler.
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    g_messages << text;
    g_previousHandler(type, context, text);
}

// Captures for as long as it is in scope and puts the old handler back even when a failing check
// leaves the test early. Keep no more than one alive: a second would store captureMessage as its
// own predecessor, and the first message would then call itself without end.
struct MessageCapture
{
    MessageCapture()
    {
        g_messages.clear();
        g_previousHandler = qInstallMessageHandler(captureMessage);
    }
    ~MessageCapture() { qInstallMessageHandler(g_previousHandler); }
};

// Covers three answers to a permission question: granted (sales), refused in so many words
// (inventory view) and not mentioned at all (reports).
const QJsonObject kCashierPermissions { { "sales", QJsonObject { { "view", true }, { "create", true } } },
    { "inventory", QJsonObject { { "view", false } } } };

} // namespace

class TestPinLogin : public QObject
{
    Q_OBJECT

private:
    // Rebuilt for each test, so staff rows and accounts do not carry over.
    std::unique_ptr<test::CompanyFixture> m_backend;
    QString m_company;
    QString m_ownerId;
    // Milliseconds, read by controllers from open() through a lambda that holds this object.
    // Adding to it moves their clock at once, so no test has to sit out a real lock.
    qint64 m_now = 0;

    // Adds a row and returns the id the backend gave it. The PIN is stored exactly as passed, so a
    // test chooses between a plain one and the result of pin::hashPin. A JSON null name is written
    // as null, while an undefined one leaves the column out of the insert.
    QString addStaff(const QJsonValue &name, const QString &pin, const QJsonObject &permissions = {})
    {
        Record row { { "company_id", m_company }, { "role", "Cashier" }, { "pin", pin },
            { "permissions", permissions } };
        if (!name.isUndefined())
            row.insert("name", name);
        return sorvik::test::await(backend::backend().from("company_users").insert(row).select("id").single())
            .value("id")
            .toString();
    }

    // Asks the backend afresh, which shows whether a sign-in has rewritten the stored PIN.
    QString storedPin(const QString &staffId)
    {
        return sorvik::test::await(
            backend::backend().from("company_users").select("pin").eq("id", staffId).single())
            .value("pin")
            .toString();
    }

    // Returns once the staff list is loaded and a remembered sign-in, if there was one, has been
    // tried. Signals sent during that time are gone by then, so tests that want to see them build
    // the controller themselves and attach a spy first.
    std::unique_ptr<PinLoginController> open(bool switching = false)
    {
        auto controller = std::make_unique<PinLoginController>(switching, [this] { return m_now; });
        sorvik::test::await(controller->checkRememberedUser());
        return controller;
    }

    // selectStaff takes a position in the sorted list, which differs from the order in which rows
    // were added. Gives -1 for an id that is not listed.
    static int indexOf(const PinLoginController &controller, const QString &staffId)
    {
        for (int i = 0; i < controller.staff().size(); ++i) {
            if (controller.staff().at(i).id == staffId)
                return i;
        }
        return -1;
    }

    // Returns right after the key presses. A fourth digit starts the check, whose outcome arrives
    // later as a signal.
    static void type(PinLoginController &controller, const QString &digits)
    {
        for (const QChar digit : digits)
            controller.onKey(digit.digitValue());
    }

    // Types four digits and waits for the verification they start.

    QString rememberedStaff() const
    {
        // A missing key and an empty value look the same here; tests that care about the
        // difference ask contains() too.
        return Preferences::instance()
            .getString(PinLoginController::rememberedStaffKey(m_company))
            .value_or(QString());
    }

private slots:
    void initTestCase() { test::requireIsolatedHome(); }

    // Qt Test uses one object for all slots and calls this before each of them, so members must be
    // set again here, the clock included.
    void init()
    {
        m_backend = std::make_unique<test::CompanyFixture>(
            test::CompanySetup { .name = QStringLiteral("Ravi Stores"),
                .prefs = test::TestBackend::Prefs::InFolder,
                .ownerEmail = QStringLiteral("owner@example.com") });
        m_ownerId = m_backend->ownerId();
        m_company = m_backend->companyId();
        m_now = 0;
    }

    // Runs after a failed test as well. The session lives in static fields and would otherwise
    // leave one test's staff member signed in for the next.
    void cleanup()
    {
        AppGlobals::clearCompany();
        AppGlobals::clearStaff();
        m_backend.reset();
    }

    void shownNames_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("pad");
        QTest::addColumn<QString>("role");
        QTest::newRow("name and role") << QJsonObject { { "name", "Asha" }, { "role", "Cashier" } } << "Asha"
                                       << "Asha"
                                       << "Cashier";
        // The two names part ways here: the list falls back to the role, while the pad shows the
        // empty name as it is. The pad falls back when the name is missing, not when it is blank.
        QTest::newRow("empty name") << QJsonObject { { "name", "" }, { "role", "Manager" } } << "Manager"
                                    << ""
                                    << "Manager";
        QTest::newRow("no name") << QJsonObject { { "role", "Manager" } } << "Manager"
                                 << "Manager"
                                 << "Manager";
        // A null name counts as missing, and with no role either, "Staff" is the last resort in
        // all three places.
        QTest::newRow("null name, no role") << QJsonObject { { "name", QJsonValue::Null } } << "Staff"
                                            << "Staff"
                                            << "Staff";
    }

    void shownNames()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, list);
        QFETCH(QString, pad);
        QFETCH(QString, role);
        const staff::StaffMember member = staff::StaffMember::fromRow(row);
        QCOMPARE(PinLoginController::listName(member), list);
        QCOMPARE(PinLoginController::padName(member), pad);
        QCOMPARE(PinLoginController::roleLine(member), role);
    }

    // Rows go in as Asha, Zoya, no name, Meera, so neither insertion order nor its reverse would
    // pass. The member without a name comes last, and hasName tells a missing name from a blank
    // one.
    void staffListedByNameDescending()
    {
        addStaff("Asha", "1111");
        addStaff("Zoya", "2222");
        addStaff(QJsonValue::Null, "3333");
        addStaff("Meera", "4444");
        auto controller = open();
        QVERIFY(!controller->isLoading());
        QVERIFY(!controller->isAutoLoggingIn());
        QStringList names;
        for (const staff::StaffMember &member : controller->staff())
            names << (member.hasName ? member.name : QStringLiteral("<none>"));
        QCOMPARE(names, QStringList({ "Zoya", "Meera", "Asha", "<none>" }));
    }

    // A PIN kept as plain text still works once: the successful check replaces it with a hash, and
    // from then on the hash is what gets compared.
    void legacyPinSignsInOnTheFourthDigitAndIsHashed()
    {
        const QString id = addStaff("Asha", "1234", kCashierPermissions);
        // Starts before the controller exists and lasts to the end of the test, so loading, both
        // sign-ins and the rewrite of the PIN are covered.
        MessageCapture messages;
        auto controller = open();
        controller->selectStaff(indexOf(*controller, id));
        QVERIFY(controller->showsPinPad());
        QSignalSpy signedIn(controller.get(), &PinLoginController::signedIn);
        QSignalSpy errors(controller.get(), &PinLoginController::errorMessage);

        type(*controller, "123");
        QCOMPARE(controller->enteredDigits(), 3);
        QVERIFY(!controller->isLoading()); // nothing is checked before the fourth digit
        controller->onConfirm(); // confirm with three digits does nothing
        QVERIFY(!controller->isLoading());
        controller->onKey(4);
        // wait() needs the signal to arrive after this call. That holds because pressing the last
        // key starts the check and returns before it is done.
        QVERIFY(signedIn.wait(test::kWorkDeadlineMs));
        QVERIFY(errors.isEmpty());

        QCOMPARE(AppGlobals::activeStaffId, std::optional<QString>(id));
        QCOMPARE(AppGlobals::activeStaffPermissions, kCashierPermissions);
        // Read straight after signedIn, so the hash must already be stored by the time the signal
        // is sent.
        const QString stored = storedPin(id);
        QVERIFY(stored.startsWith(QStringLiteral("pbkdf2_sha256$200000$")));
        // The prefix shows the format; this shows that the hash belongs to the same four digits.
        QVERIFY(pin::verifyPin("1234", stored).matches);
        QCOMPARE(rememberedStaff(), id); // "Keep me logged in" starts ticked

        // The same digits sign in against the hash next time.
        auto again = open(true);
        // This controller was opened for switching users. Otherwise the id remembered a moment ago
        // would have signed the member in during open(), with no PIN typed.
        again->selectStaff(indexOf(*again, id));
        QSignalSpy signedInAgain(again.get(), &PinLoginController::signedIn);
        type(*again, "1234");
        QVERIFY(signedInAgain.wait(test::kWorkDeadlineMs));

        // Looks for the digits, the hash scheme and the whole stored value, so a message carrying
        // either form of the PIN fails the test.
        for (const QString &message : std::as_const(g_messages)) {
            QVERIFY2(!message.contains("1234") && !message.contains("pbkdf2") && !message.contains(stored),
                qPrintable(message));
        }
    }

    // The typed PIN has the right digits with the last two swapped, 4812 for 4821. After the
    // refusal the pad is still open and ready for another try, with nobody signed in.
    void wrongPinClearsTheDots()
    {
        const QString id = addStaff("Asha", pin::hashPin("4821"));
        auto controller = open();
        controller->selectStaff(indexOf(*controller, id));
        QSignalSpy errors(controller.get(), &PinLoginController::errorMessage);
        QSignalSpy signedIn(controller.get(), &PinLoginController::signedIn);
        type(*controller, "4812");
        QVERIFY(errors.wait(test::kWorkDeadlineMs));
        QCOMPARE(errors.first().first().toString(), QStringLiteral("Invalid PIN. Try again."));
        QCOMPARE(controller->enteredDigits(), 0);
        QVERIFY(controller->showsPinPad());
        QVERIFY(!controller->isLoading());
        QVERIFY(signedIn.isEmpty());
        QVERIFY(!AppGlobals::activeStaffId);
    }

    // Follows one lock through its life: the fifth failure starts 30 seconds, the right PIN is
    // refused at 12 s, a new controller refuses it too, and at 30 s it is accepted.
    void fiveWrongPinsLockEntry()
    {
        const QString id = addStaff("Asha", "4821");
        auto controller = open();
        controller->selectStaff(indexOf(*controller, id));
        QSignalSpy errors(controller.get(), &PinLoginController::errorMessage);
        QSignalSpy signedIn(controller.get(), &PinLoginController::signedIn);
        // Waits for the answer to one attempt before typing the next. Comparing with the attempt
        // number also catches a message that is sent twice.
        for (int attempt = 1; attempt <= 5; ++attempt) {
            type(*controller, "0000");
            QTRY_COMPARE_WITH_TIMEOUT(errors.size(), attempt, test::kWorkDeadlineMs);
        }
        // Index 3 is the fourth failure and still gets the ordinary text; the lock text first
        // comes with the fifth.
        QCOMPARE(errors.at(3).first().toString(), QStringLiteral("Invalid PIN. Try again."));
        QCOMPARE(errors.at(4).first().toString(), QStringLiteral("Too many attempts. Try again in 30 s."));

        // The right PIN is refused while the lock lasts.
        m_now += 12000;
        // 12 of the 30 seconds have passed, so 18 remain. The refusal is expected at once, with no
        // wait before the count is checked.
        type(*controller, "4821");
        QCOMPARE(errors.size(), 6);
        QCOMPARE(errors.last().first().toString(), QStringLiteral("Too many attempts. Try again in 18 s."));
        QCOMPARE(controller->enteredDigits(), 0);
        QVERIFY(signedIn.isEmpty());
        // A right plain PIN is replaced by its hash once it is accepted. That it is still plain
        // shows the entry was turned away and did not succeed quietly.
        QCOMPARE(storedPin(id), QStringLiteral("4821"));

        // Restarting the program does not lift the lock.
        auto restarted = open(true);
        // Shares the clock but not the object, so the same 18 seconds can come only from a lock
        // kept outside the controller.
        restarted->selectStaff(indexOf(*restarted, id));
        QSignalSpy restartedErrors(restarted.get(), &PinLoginController::errorMessage);
        type(*restarted, "4821");
        QCOMPARE(restartedErrors.size(), 1);
        QCOMPARE(restartedErrors.first().first().toString(),
            QStringLiteral("Too many attempts. Try again in 18 s."));

        // 12000 + 18000 is exactly 30000, so the lock is over at its last millisecond and not one
        // later. The first controller recovers as well, without being built again.
        m_now += 18000;
        type(*controller, "4821");
        QVERIFY(signedIn.wait(test::kWorkDeadlineMs));
        QCOMPARE(errors.size(), 6);
    }

    // The first block signs in with the tick at its default and then destroys the controller,
    // leaving the preference as the link to the next start. The second controller must sign the
    // same member in with no key pressed, and restore the permissions too.
    void keepLoggedInSignsTheMemberInAtTheNextStart()
    {
        const QString id = addStaff("Asha", pin::hashPin("4821"), kCashierPermissions);
        addStaff("Zoya", pin::hashPin("1111"));
        {
            auto controller = open();
            controller->selectStaff(indexOf(*controller, id));
            QSignalSpy signedIn(controller.get(), &PinLoginController::signedIn);
            type(*controller, "4821");
            QVERIFY(signedIn.wait(test::kWorkDeadlineMs));
        }
        AppGlobals::clearStaff(); // the program is closed and opened again

        // Built by hand and not through open(), which would have finished the sign-in before a spy
        // could see it.
        auto controller = std::make_unique<PinLoginController>(false, [this] { return m_now; });
        QSignalSpy signedIn(controller.get(), &PinLoginController::signedIn);
        bool waitedWithCard = false;
        // Notes whether the waiting state was announced before the sign-in. Looking at it
        // afterwards would be too late, and the empty spy keeps later changes from counting.
        connect(controller.get(), &PinLoginController::changed, this, [&] {
            if (controller->isAutoLoggingIn() && signedIn.isEmpty())
                waitedWithCard = true;
        });
        auto task = controller->checkRememberedUser();
        QVERIFY(signedIn.wait(test::kWorkDeadlineMs));
        QVERIFY(waitedWithCard);
        QCOMPARE(AppGlobals::activeStaffId, std::optional<QString>(id));
        QCOMPARE(AppGlobals::activeStaffPermissions, kCashierPermissions);
        // What the sidebar asks.
        QVERIFY(StaffPermissions::hasAccess("sales", "create"));
        // Refused by an explicit false. Reports, next, has no entry in the permissions at all, and
        // that also means no.
        QVERIFY(!StaffPermissions::hasAccess("inventory", "view"));
        QVERIFY(!StaffPermissions::hasAccess("reports", "view"));
    }

    // The preference is written first so that there is something to forget. Opening for a switch
    // keeps it from being used to sign in before the tick is taken away.
    void signInWithoutTickForgetsTheMember()
    {
        const QString id = addStaff("Asha", pin::hashPin("4821"));
        Preferences::instance().setString(PinLoginController::rememberedStaffKey(m_company), id);
        auto controller = open(true);
        controller->selectStaff(indexOf(*controller, id));
        controller->setKeepLoggedIn(false);
        QSignalSpy signedIn(controller.get(), &PinLoginController::signedIn);
        type(*controller, "4821");
        QVERIFY(signedIn.wait(test::kWorkDeadlineMs));
        QVERIFY(rememberedStaff().isEmpty());
    }

    // Both a member and the owner are remembered, and either would sign in at a normal start. With
    // switching on, the check must still load the list but leave the choice to the user.
    void switchingUserSignsNobodyInByItself()
    {
        const QString id = addStaff("Asha", "4821");
        Preferences::instance().setString(PinLoginController::rememberedStaffKey(m_company), id);
        Preferences::instance().setBool(PinLoginController::rememberedOwnerKey(m_company), true);
        auto controller = std::make_unique<PinLoginController>(true);
        QSignalSpy signedIn(controller.get(), &PinLoginController::signedIn);
        sorvik::test::await(controller->checkRememberedUser());
        QVERIFY(!controller->isAutoLoggingIn());
        QVERIFY(!controller->isLoading());
        QCOMPARE(controller->staff().size(), 1);
        QVERIFY(signedIn.isEmpty());
    }

    // With both remembered, the owner wins. The proof is the cleared session: had the member been
    // chosen, activeStaffId would hold the id and the permissions would be the cashier's.
    void rememberedOwnerComesBeforeRememberedStaff()
    {
        const QString id = addStaff("Asha", "4821", kCashierPermissions);
        Preferences::instance().setString(PinLoginController::rememberedStaffKey(m_company), id);
        Preferences::instance().setBool(PinLoginController::rememberedOwnerKey(m_company), true);
        // Stands for a member left over from an earlier session, whom the owner's sign-in has to
        // clear.
        AppGlobals::activeStaffId = QStringLiteral("someone");
        auto controller = std::make_unique<PinLoginController>(false);
        QSignalSpy signedIn(controller.get(), &PinLoginController::signedIn);
        auto task = controller->checkRememberedUser();
        QVERIFY(signedIn.wait(test::kWorkDeadlineMs));
        QVERIFY(!AppGlobals::activeStaffId);
        QVERIFY(AppGlobals::activeStaffPermissions.isEmpty());
    }

    // The remembered owner flag belongs to the company and not to an account, so it must be
    // matched against whoever is signed in. Another account gets the staff list, and the flag
    // survives for the owner's next visit.
    void rememberedOwnerOfAnotherAccountIsIgnored()
    {
        addStaff("Asha", "4821");
        Preferences::instance().setBool(PinLoginController::rememberedOwnerKey(m_company), true);
        test::signInAccount("asha@example.com");
        auto controller = open();
        QVERIFY(!controller->isAutoLoggingIn());
        QCOMPARE(controller->staff().size(), 1);
        QCOMPARE(Preferences::instance().getBool(PinLoginController::rememberedOwnerKey(m_company)),
            std::optional<bool>(true)); // left in place
    }

    // An id that is no longer in the staff list cannot sign in. The key itself has to go, which
    // the last check proves, as rememberedStaff() alone cannot tell an empty value from none.
    void goneRememberedMemberIsForgotten()
    {
        addStaff("Asha", "4821");
        Preferences::instance().setString(PinLoginController::rememberedStaffKey(m_company), "no-such-id");
        auto controller = open();
        QVERIFY(!controller->isAutoLoggingIn());
        QVERIFY(rememberedStaff().isEmpty());
        QVERIFY(!Preferences::instance().contains(PinLoginController::rememberedStaffKey(m_company)));
    }

    // No staff are added, so there is nobody to choose from and the check itself signs the owner
    // in, dropping the leftover member. One signal is expected, not several.
    void soloWorkspaceOpensForTheOwner()
    {
        AppGlobals::activeStaffId = QStringLiteral("someone");
        auto controller = std::make_unique<PinLoginController>(false);
        QSignalSpy signedIn(controller.get(), &PinLoginController::signedIn);
        sorvik::test::await(controller->checkRememberedUser());
        QCOMPARE(signedIn.size(), 1);
        QVERIFY(!AppGlobals::activeStaffId);
    }

    // The loading coroutine is still waiting when its controller is destroyed. It has to notice
    // this when it resumes, leave the controller alone and still run to its end, or the task would
    // never become ready.
    void controllerClosedWhileLoadingIsLeftAlone()
    {
        addStaff("Asha", "4821");
        auto controller = std::make_unique<PinLoginController>(false);
        auto task = controller->checkRememberedUser();
        controller.reset(); // the screen closed before the staff list arrived
        QTRY_VERIFY_WITH_TIMEOUT(task.isReady(), test::kWorkDeadlineMs);
    }

    // An empty list after a failed query must not be mistaken for a company without staff, which
    // would open the workspace for the owner unasked.
    void unreadableStaffListLeavesTheOwnerEntry()
    {
        addStaff("Asha", "4821");
        test::makeQueriesFail(m_backend->client());
        // Has to be set before the call that prints the warning. Qt Test also fails the test if
        // the expected warning does not appear.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("^Error in PIN login init: .*Network unreachable"));
        auto controller = std::make_unique<PinLoginController>(false);
        QSignalSpy signedIn(controller.get(), &PinLoginController::signedIn);
        sorvik::test::await(controller->checkRememberedUser());
        QVERIFY(controller->staff().isEmpty());
        QVERIFY(!controller->isLoading());
        QVERIFY(signedIn.isEmpty());

        QSignalSpy errors(controller.get(), &PinLoginController::errorMessage);
        // The owner's way in can still be tried, and its failure reaches the user as a message
        // instead of leaving the screen loading.
        sorvik::test::await(controller->signInAsOwner(test::testAccountPassword()));
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().first().toString().startsWith(QStringLiteral("Verification Error: ")));
    }

    // A successful owner entry leaves one remembered party: the owner's flag is set and the
    // member's key removed. The id "gone" is still there to be removed because opening for a
    // switch did not tidy it away.
    void ownerBypass()
    {
        addStaff("Asha", "4821");
        Preferences::instance().setString(PinLoginController::rememberedStaffKey(m_company), "gone");
        auto controller = open(true);
        QSignalSpy signedIn(controller.get(), &PinLoginController::signedIn);
        sorvik::test::await(controller->signInAsOwner(test::testAccountPassword()));
        QCOMPARE(signedIn.size(), 1);
        QCOMPARE(Preferences::instance().getBool(PinLoginController::rememberedOwnerKey(m_company)),
            std::optional<bool>(true));
        QVERIFY(!Preferences::instance().contains(PinLoginController::rememberedStaffKey(m_company)));
    }

    void ownerEntryNeedsTheOwnersPassword()
    {
        addStaff("Asha", "4821");
        auto controller = open();
        QSignalSpy errors(controller.get(), &PinLoginController::errorMessage);
        QSignalSpy signedIn(controller.get(), &PinLoginController::signedIn);
        // The second wrong value is the right password with a space added, so a password that gets
        // trimmed before the check would fail here.
        for (const QString &wrong : { QStringLiteral("guess"), test::testAccountPassword() + " " }) {
            sorvik::test::await(controller->signInAsOwner(wrong));
            QCOMPARE(errors.last().first().toString(),
                QStringLiteral("Verification Error: Invalid login credentials"));
        }
        QCOMPARE(errors.size(), 2);
        QVERIFY(signedIn.isEmpty());
        QVERIFY(!controller->isLoading());
        QVERIFY(!Preferences::instance().contains(PinLoginController::rememberedOwnerKey(m_company)));
        // A failed password check must not end or replace the session that was already there.
        QCOMPARE(backend::backend().auth().currentUser()->id, m_ownerId); // still signed in as before

        // Two failures do not block the owner; the right password works straight away on the same
        // controller.
        sorvik::test::await(controller->signInAsOwner(test::testAccountPassword()));
        QCOMPARE(signedIn.size(), 1);
        QVERIFY(!AppGlobals::activeStaffId);
    }

    // The refusal is about who is signed in, so its text differs from that of a wrong password.
    // Nothing is remembered for the company either.
    void ownerBypassRefusedToOtherAccounts()
    {
        addStaff("Asha", "4821");
        test::signInAccount("asha@example.com");
        auto controller = open();
        QSignalSpy errors(controller.get(), &PinLoginController::errorMessage);
        QSignalSpy signedIn(controller.get(), &PinLoginController::signedIn);
        sorvik::test::await(controller->signInAsOwner(test::testAccountPassword()));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().toString(),
            QStringLiteral("Only the Business Owner can use this bypass."));
        QVERIFY(signedIn.isEmpty());
        QVERIFY(!controller->isLoading());
        QVERIFY(!Preferences::instance().contains(PinLoginController::rememberedOwnerKey(m_company)));
    }

    // With nobody signed in there is no account to check the password against. This is reported
    // like other verification errors, not as a refusal for not being the owner.
    void ownerBypassWithoutAccount()
    {
        addStaff("Asha", "4821");
        test::signOutAccount();
        auto controller = open();
        QSignalSpy errors(controller.get(), &PinLoginController::errorMessage);
        sorvik::test::await(controller->signInAsOwner(test::testAccountPassword()));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("Verification Error: Not logged in"));
    }
};

// The controller needs an event loop but no widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestPinLogin)
#include "test_pin_login.moc"
