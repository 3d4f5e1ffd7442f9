/*
 * Drives the sign-in, sign-up and password reset screens inside the real main window, against
 * embedded accounts in a temporary folder. A test usually puts one screen on the navigator, types
 * into fields found by object name, clicks, and then waits for a snack bar text or for another
 * screen. Afterwards it asks the auth service whether the session, the last event and the stored
 * password agree with what was shown. Two helpers prepare the account and the screen, and a
 * substitute account store plays a server that keeps reset links to itself.
 */
#include "app/startup_session.h"
#include "auth/app_test_env.h"
#include "auth/auth_test_env.h"
#include "auth/log_capture.h"
#include "backend/backend_client.h"
#include "backend/embedded_auth/memory_session_store.h"
#include "backend/embedded_auth/reset_link.h"
#include "backend/embedded_auth/sqlite_account_store.h"
#include "features/auth/auth_form_widgets.h"
#include "features/auth/auth_texts.h"
#include "features/auth/login_screen.h"
#include "features/auth/reset_password_screen.h"
#include "features/auth/sign_up_screen.h"
#include "features/dashboard/dashboard_view.h"
#include "support/deadlines.h"
#include "support/test_support.h"

#include <QFile>
#include <QFrame>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

using namespace sorvik;
using sorvik::test::AppTestEnv;

namespace {

const QString kScreensEmail = QStringLiteral("owner@shop.example");
const QString kScreensPassword = QStringLiteral("secret-pass-1");

// The app on `screen` as its only route, over an existing signed-out account.
void openOn(AppTestEnv &env, QWidget *screen, bool withAccount = true)
{
    // Signing up also signs the new user in, so the sign-out is needed to reach the state in which
    // these screens are normally seen. Tests that prepare their own session pass false, because
    // this step would end it.
    if (withAccount) {
        test::await(env.auth->signUp(kScreensEmail, kScreensPassword));
        test::await(env.auth->signOut());
    }
    env.start(60 * 1000); // the gate stays on its splash; the screen replaces it
    env.app->navigator().replace(screen);
}

// File names of the reset mails written so far; the list is also empty when the folder does not
// exist yet.
QStringList outbox(const AppTestEnv &env)
{
    return QDir(env.auth->outboxDir()).entryList(QDir::Files);
}

// The accounts of a shop's server, whose reset links wait there for its
// administrator: the addresses asked for are noted, nothing is written here.
class ServerKeptLinks : public backend::SqliteAccountStore
{
public:
    // The list belongs to the test; this class keeps the pointer and appends to it.
    ServerKeptLinks(const QString &databasePath, QStringList *asked)
        : SqliteAccountStore(databasePath)
        , m_asked(asked)
    {
    }
    bool keepsResetLinks() const override { return true; }
    // The address is taken by value, so the coroutine owns its copy. co_return is what makes this
    // body a coroutine even though it awaits nothing.
    QCoro::Task<void> askForResetLink(QString email) override
    {
        *m_asked << email;
        co_return;
    }

private:
    QStringList *m_asked;
};

// The environment's account service, on the accounts above.
void keepLinksOnServer(AppTestEnv &env, QStringList *asked)
{
    // Call this before openOn: the account must be created through the new service, not through
    // the one it replaces. Sessions are kept in memory here, so the preferences file plays no part
    // in them.
    backend::EmbeddedAuthOptions options;
    options.dataDir = env.dir.path();
    options.hashCost = backend::auth_crypto::PasswordHashCost::minimum();
    auto client = std::make_unique<backend::EmbeddedAuth>(options,
        std::make_shared<backend::MemorySessionStore>(),
        std::make_unique<ServerKeptLinks>(QDir(env.dir.path()).filePath(QStringLiteral("sorvik.db")), asked));
    // The raw pointer is taken before the move empties the unique_ptr. env.auth has to be set
    // again because the environment's helpers and the tests reach the service through it.
    env.auth = client.get();
    env.embedded->setAuth(std::move(client));
}

} // namespace

// Each test function builds its own environment, and with it a new data folder, so accounts and
// mails from one row cannot reach the next.
class TestAuthScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::requireIsolatedHome(); }

    void signIn_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // The address also differs in case from the stored one, and the password has a trailing
        // space. Both must still lead to the same account.
        QTest::newRow("spaces around both")
            << "  Owner@Shop.example " << kScreensPassword + QStringLiteral(" ") << QString();
        QTest::newRow("empty password") << kScreensEmail << "" << auth_texts::kFillAllFields;
        QTest::newRow("empty e-mail") << " " << kScreensPassword << auth_texts::kFillAllFields;
        // A wrong password and an unknown address expect the same text, so the screen does not
        // tell which addresses have an account.
        QTest::newRow("wrong password") << kScreensEmail << "secret-pass-2" << auth_texts::kSignInFailed;
        QTest::newRow("unknown address")
            << "nobody@shop.example" << kScreensPassword << auth_texts::kSignInFailed;
    }
    void signIn()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, message);
        AppTestEnv env;
        openOn(env, new LoginScreen);
        // Read after openOn, whose sign-up and sign-out change the last event themselves.
        const auto eventBefore = env.auth->lastEvent();
        env.type(QStringLiteral("emailField"), email);
        env.type(QStringLiteral("passwordField"), password);
        env.click(QStringLiteral("signInButton"));
        // An empty message in the table stands for a sign-in that succeeds.
        if (message.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(
                env.shownName(), QStringLiteral("CompanySelectionScreen"), test::kWorkDeadlineMs);
            QCOMPARE(env.app->navigator().screenCount(), 1); // Esc cannot go back to sign-in
            QCOMPARE(env.auth->currentUser()->email, kScreensEmail);
            return;
        }
        // The sign-in runs asynchronously, so the message is awaited first; the state of the
        // screen and its button is checked once the attempt has ended.
        QTRY_COMPARE_WITH_TIMEOUT(env.snacks(), QStringList { message }, test::kWorkDeadlineMs);
        QCOMPARE(env.shownName(), QStringLiteral("LoginScreen"));
        QVERIFY(env.find<QPushButton>(QStringLiteral("signInButton"))->isEnabled());
        QVERIFY(!env.auth->currentSession());
        if (message == auth_texts::kFillAllFields)
            QCOMPARE(env.auth->lastEvent(), eventBefore); // no request was made
    }

    void signInIgnoresASecondClickWhileBusy()
    {
        AppTestEnv env;
        openOn(env, new LoginScreen);
        env.type(QStringLiteral("emailField"), kScreensEmail);
        env.type(QStringLiteral("passwordField"), QStringLiteral("wrong-pass-1"));
        auto *button = env.find<QPushButton>(QStringLiteral("signInButton"));
        button->click();
        // The click handler disables the button before click() returns, so this needs no waiting.
        // click() on a disabled button does nothing, which is why the second click below starts no
        // further attempt. Creating an account stays possible in the meantime.
        QVERIFY(!button->isEnabled());
        QVERIFY(!env.find<QPushButton>(QStringLiteral("forgotPasswordButton"))->isEnabled());
        QVERIFY(env.find<QPushButton>(QStringLiteral("createAccountButton"))->isEnabled());
        button->click();
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), test::kWorkDeadlineMs);
        QCOMPARE(env.snacks(), QStringList { auth_texts::kSignInFailed });
        // The sign-in screens' own red, not the shared failure red.
        auto *bar = env.app->findChild<QFrame *>(QStringLiteral("snackBar"));
        QVERIFY(bar);
        // Samples the background four pixels in from the right edge at half height, away from the
        // text: a bar 400 wide and 40 high would be read at (396, 20).
        QCOMPARE(bar->grab().toImage().pixelColor(bar->width() - 4, bar->height() / 2), authErrorRed());
    }

    void forgotPassword_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("mails");
        QTest::newRow("no address") << "  " << auth_texts::kEnterEmailFirst << 0;
        // "outbox": the message that names the outbox folder, where the link went.
        QTest::newRow("account's address") << " owner@shop.example "
                                           << "outbox" << 1;
        // The same answer whether or not an account exists.
        QTest::newRow("unknown address") << "nobody@shop.example"
                                         << "outbox" << 0;
    }
    void forgotPassword()
    {
        QFETCH(QString, email);
        QFETCH(QString, message);
        QFETCH(int, mails);
        AppTestEnv env;
        // The folder is a new temporary one for each environment, so the table cannot hold its
        // path. The row carries a marker word, replaced here by the full message.
        if (message == QLatin1String("outbox"))
            message = auth_texts::resetLinkWritten(QDir::toNativeSeparators(env.auth->outboxDir()));
        openOn(env, new LoginScreen);
        env.type(QStringLiteral("emailField"), email);
        env.click(QStringLiteral("forgotPasswordButton"));
        QTRY_COMPARE_WITH_TIMEOUT(env.snacks(), QStringList { message }, test::kWorkDeadlineMs);
        // Counted as soon as the message is there, so the mail must already be on disk when the
        // screen says it was written.
        QCOMPARE(outbox(env).size(), mails);
    }

    // On a shop's server the screen says where the link went: to whoever
    // runs the server; this machine gets none, whatever the address.
    void forgotPasswordOnAServer()
    {
        AppTestEnv env;
        QStringList asked;
        // Comes before openOn, so the account is made in the store that keeps its links.
        keepLinksOnServer(env, &asked);
        openOn(env, new LoginScreen);
        env.type(QStringLiteral("emailField"), QStringLiteral(" owner@shop.example "));
        env.click(QStringLiteral("forgotPasswordButton"));
        QTRY_COMPARE_WITH_TIMEOUT(
            env.snacks(), QStringList { auth_texts::kResetLinkWithServerAdmin }, test::kWorkDeadlineMs);
        // The store receives the address without the spaces typed around it, and is asked exactly
        // once.
        QCOMPARE(asked, QStringList { QStringLiteral("owner@shop.example") });
        QVERIFY(outbox(env).isEmpty());
    }

    void createAccountOpensSignUp()
    {
        AppTestEnv env;
        openOn(env, new LoginScreen);
        env.click(QStringLiteral("createAccountButton"));
        // Opening the other screen happens within the click, so no wait is needed. The two screens
        // replace each other instead of piling up, as the count of one at the end shows.
        QCOMPARE(env.shownName(), QStringLiteral("SignUpScreen"));
        env.click(QStringLiteral("signInInsteadButton"));
        QCOMPARE(env.shownName(), QStringLiteral("LoginScreen"));
        QCOMPARE(env.app->navigator().screenCount(), 1);
    }

    void signUp_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("new account") << " new@shop.example "
                                     << " newpass1 " << QString();
        QTest::newRow("no e-mail") << ""
                                   << "newpass1" << auth_texts::kAllFieldsRequired;
        QTest::newRow("spaces as password") << "new@shop.example"
                                            << "      " << auth_texts::kAllFieldsRequired;
        QTest::newRow("five characters") << "new@shop.example"
                                         << "abcde" << auth_texts::kSignUpTooShort;
        QTest::newRow("three letters, three spaces") << "new@shop.example"
                                                     << "abc   " << auth_texts::kSignUpTooShort;
        // The existing address in another case counts as the same account, so this passes the form
        // checks and is refused by the account service.
        QTest::newRow("address in use") << "OWNER@shop.example"
                                        << "newpass1" << auth_texts::kSignUpFailed;
    }
    void signUp()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, message);
        AppTestEnv env;
        openOn(env, new SignUpScreen);
        env.type(QStringLiteral("emailField"), email);
        env.type(QStringLiteral("passwordField"), password);
        env.click(QStringLiteral("createAccountButton"));
        if (message.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(
                env.shownName(), QStringLiteral("CompanySelectionScreen"), test::kWorkDeadlineMs);
            QCOMPARE(env.app->navigator().screenCount(), 1);
            QCOMPARE(env.auth->currentUser()->email, QStringLiteral("new@shop.example"));
            // The trimmed password is the one stored.
            test::await(env.auth->signOut());
            // failureCode gives an empty string when the call succeeds. The password is sent here
            // without the spaces that were typed, so a stored untrimmed one would be refused.
            QCOMPARE(test::failureCode(env.auth->signInWithPassword(
                         QStringLiteral("new@shop.example"), QStringLiteral("newpass1"))),
                QString());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(env.snacks(), QStringList { message }, test::kWorkDeadlineMs);
        QCOMPARE(env.shownName(), QStringLiteral("SignUpScreen"));
        QVERIFY(!env.auth->currentSession());
    }

    void resetChecks_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty confirmation") << "newpass1"
                                            << "" << auth_texts::kFillAllFields;
        // Two rules are broken at once; the screen must report the mismatch, just as the plain
        // check does.
        QTest::newRow("different, one short") << "abc"
                                              << "abcdefg" << auth_texts::kPasswordsDiffer;
        QTest::newRow("same three letters") << "abc"
                                            << "abc" << auth_texts::kResetTooShort;
    }
    void resetChecks()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        AppTestEnv env;
        openOn(env, new ResetPasswordScreen);
        env.type(QStringLiteral("newPasswordField"), password);
        env.type(QStringLiteral("confirmPasswordField"), confirmation);
        env.click(QStringLiteral("updatePasswordButton"));
        QTRY_COMPARE_WITH_TIMEOUT(env.snacks(), QStringList { message }, test::kWorkDeadlineMs);
        // The sign-out in openOn is the last event before the form is used, so finding it still in
        // place means that the click caused no newer one.
        QCOMPARE(env.auth->lastEvent(), backend::AuthEvent::SignedOut); // nothing was sent
    }

    void resetWithoutSessionFails()
    {
        AppTestEnv env;
        // Both fields pass the form checks, so the request does go out. It fails because openOn
        // left nobody signed in, and the button must come back for another try.
        openOn(env, new ResetPasswordScreen);
        env.type(QStringLiteral("newPasswordField"), QStringLiteral("newpass1"));
        env.type(QStringLiteral("confirmPasswordField"), QStringLiteral("newpass1"));
        env.click(QStringLiteral("updatePasswordButton"));
        QTRY_COMPARE_WITH_TIMEOUT(
            env.snacks(), QStringList { auth_texts::kPasswordUpdateFailed }, test::kWorkDeadlineMs);
        QVERIFY(env.find<QPushButton>(QStringLiteral("updatePasswordButton"))->isEnabled());
    }

    void resetThroughTheLinkEndToEnd()
    {
        AppTestEnv env;
        // Starts before the sign-up, so the search for secrets at the end also covers the first
        // use of the password.
        test::LogCapture log;
        test::await(env.auth->signUp(kScreensEmail, kScreensPassword));
        test::await(env.auth->signOut());
        // The gate is not held back here. With nobody signed in it leads to sign-up, so the test
        // reaches sign-in the way a user would.
        env.start(0);
        QTRY_COMPARE_WITH_TIMEOUT(env.shownName(), QStringLiteral("SignUpScreen"), test::kWorkDeadlineMs);
        env.click(QStringLiteral("signInInsteadButton"));
        env.type(QStringLiteral("emailField"), kScreensEmail);
        env.click(QStringLiteral("forgotPasswordButton"));
        QTRY_COMPARE_WITH_TIMEOUT(env.snacks(),
            QStringList { auth_texts::resetLinkWritten(QDir::toNativeSeparators(env.auth->outboxDir())) },
            test::kWorkDeadlineMs);

        QDir box(env.auth->outboxDir());
        // value(0) gives an empty name when no mail was written. The open below then fails as a
        // normal test failure, where indexing an empty list would be out of range.
        QFile mail(box.filePath(box.entryList(QDir::Files).value(0)));
        QVERIFY(mail.open(QIODevice::ReadOnly));
        QUrl link;
        // The link stands on a line of its own in the mail; trimming removes a carriage return if
        // the line ends with one.
        for (const QString &line : QString::fromUtf8(mail.readAll()).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("mavrelbilling://")))
                link = QUrl(line.trimmed());
        // Kept for the end of the test, where the token must not turn up in the log or in the
        // preferences.
        const QString token = QUrlQuery(link).queryItemValue(QStringLiteral("token"));
        QVERIFY(!token.isEmpty());

        test::await(openRecoveryLink(*env.auth, link)); // as a second start hands it over
        QTRY_COMPARE_WITH_TIMEOUT(
            env.shownName(), QStringLiteral("ResetPasswordScreen"), test::kWorkDeadlineMs);
        auto *screen = qobject_cast<ResetPasswordScreen *>(env.shownScreen());
        // Set before the update is sent. The pause has to be long enough for the check below to
        // see the reset screen together with the success message.
        screen->setHandOverDelayMs(200);
        env.find<QToolButton>(QStringLiteral("backButton"))->click(); // the only route: stays
        QCOMPARE(env.shownName(), QStringLiteral("ResetPasswordScreen"));

        const QString newPassword = QStringLiteral("brand-new-7");
        // Only the first field has spaces around it. The two still count as equal, and the later
        // sign-in uses the trimmed text.
        env.type(QStringLiteral("newPasswordField"), QStringLiteral(" ") + newPassword + QStringLiteral(" "));
        env.type(QStringLiteral("confirmPasswordField"), newPassword);
        env.click(QStringLiteral("updatePasswordButton"));
        // Looks for the message among those shown instead of comparing the whole list, since the
        // one about the reset link may still be visible.
        QTRY_VERIFY_WITH_TIMEOUT(env.snacks().contains(auth_texts::kPasswordUpdated), test::kWorkDeadlineMs);
        QCOMPARE(env.shownName(), QStringLiteral("ResetPasswordScreen")); // not before the delay
        QTRY_COMPARE_WITH_TIMEOUT(env.shownName(), QStringLiteral("LoginScreen"),
            test::kWorkDeadlineMs); // the account exists: sign in
        QVERIFY(env.auth->currentSession()); // still signed in

        test::await(env.auth->signOut());
        // The old password must stop working and the new one must work; checking only the second
        // would miss an account that accepts both.
        QCOMPARE(test::failureCode(env.auth->signInWithPassword(kScreensEmail, kScreensPassword)),
            QStringLiteral("invalid_credentials"));
        QCOMPARE(test::failureCode(env.auth->signInWithPassword(kScreensEmail, newPassword)), QString());

        // Nothing secret in the log or, apart from the session itself, the preferences file.
        QFile prefs(env.preferences->filePath());
        QVERIFY(prefs.open(QIODevice::ReadOnly));
        const QString stored = QString::fromUtf8(prefs.readAll());
        // The file holds the session, so reading it is left to its owner: masking with the two
        // read bits must give an empty set.
        QCOMPARE(prefs.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
            QFileDevice::Permissions());
        // The last entry is the start of an encoded Argon2 hash. The whole hash holds a random
        // salt and cannot be known here, but its prefix would give it away.
        for (const QString &secret : { kScreensPassword, newPassword, token, QStringLiteral("$argon2") }) {
            QVERIFY2(!log.contains(secret), qPrintable(secret));
            QVERIFY2(!stored.contains(secret), qPrintable(secret));
        }
    }

    void leavingDuringHandOverCancelsIt()
    {
        AppTestEnv env;
        // Gets the link straight from the service, without going through the screens. The text is
        // cut at the start of the link and then at the next line break, so "Hi", link, "Bye" on
        // three lines leaves just the link.
        const QUrl link = [&] {
            test::await(env.auth->signUp(kScreensEmail, kScreensPassword));
            test::await(env.auth->resetPasswordForEmail(
                kScreensEmail, QString::fromLatin1(backend::kResetPasswordRedirect)));
            QDir box(env.auth->outboxDir());
            QFile mail(box.filePath(box.entryList(QDir::Files).value(0)));
            mail.open(QIODevice::ReadOnly);
            const QString text = QString::fromUtf8(mail.readAll());
            return QUrl(
                text.mid(text.indexOf(QLatin1String("mavrelbilling://"))).section(QLatin1Char('\n'), 0, 0));
        }();
        test::await(env.auth->recoverFromLink(link));
        // No account step this time: signing out would end the recovery session that the password
        // update depends on.
        openOn(env, new LoginScreen, false);
        auto *reset = new ResetPasswordScreen;
        reset->setHandOverDelayMs(300);
        // The reset screen lies on top of the sign-in screen, so the back button has somewhere to
        // go, unlike in the test above where it was the only route.
        auto pushed = env.app->navigator().push(reset);
        env.type(QStringLiteral("newPasswordField"), QStringLiteral("brand-new-7"));
        env.type(QStringLiteral("confirmPasswordField"), QStringLiteral("brand-new-7"));
        env.click(QStringLiteral("updatePasswordButton"));
        QTRY_VERIFY_WITH_TIMEOUT(env.snacks().contains(auth_texts::kPasswordUpdated), test::kWorkDeadlineMs);
        env.find<QToolButton>(QStringLiteral("backButton"))->click(); // back to sign-in
        QCOMPARE(env.shownName(), QStringLiteral("LoginScreen"));
        // Longer than the 300 ms set above, so a hand-over that was still pending would have
        // happened by now. Waiting less than that would prove nothing.
        test::stayQuietFor(500); // no hand-over from the closed screen
        QCOMPARE(env.shownName(), QStringLiteral("LoginScreen"));
    }

    // A message belongs to the screen that showed it.
    void aFailedSignInMessageLeavesWithTheSignInScreen()
    {
        AppTestEnv env;
        test::await(env.auth->signUp(kScreensEmail, kScreensPassword));
        const QString userId = env.auth->currentUser()->id;
        // A workspace remembered from before: the next sign-in goes on to the dashboard.
        backend::Record company { { QStringLiteral("user_id"), userId },
            { QStringLiteral("company_name"), QStringLiteral("Acme") } };
        // Inserted while the user from the sign-up is still signed in. The new row's id is read
        // back because the preference below refers to it.
        const backend::Record stored = test::await(backend::backend()
                                                       .from(QStringLiteral("companies"))
                                                       .insert(company)
                                                       .select(QStringLiteral("id"))
                                                       .single());
        // The key ends with the user's id, so the remembered workspace counts for this account
        // alone: for an id "u1" it is last_company_id_u1.
        env.preferences->setString(
            QStringLiteral("last_company_id_") + userId, stored.value(QStringLiteral("id")).toString());
        test::await(env.auth->signOut());
        env.start(60 * 1000);
        env.app->navigator().replace(new LoginScreen);

        env.type(QStringLiteral("emailField"), kScreensEmail);
        env.type(QStringLiteral("passwordField"), QStringLiteral("wrong-pass-1"));
        env.click(QStringLiteral("signInButton"));
        QTRY_COMPARE_WITH_TIMEOUT(
            env.snacks(), QStringList { auth_texts::kSignInFailed }, test::kWorkDeadlineMs);

        // The failed attempt leaves the screen and its e-mail text in place, so only the password
        // is typed again.
        env.type(QStringLiteral("passwordField"), kScreensPassword);
        env.click(QStringLiteral("signInButton"));
        QTRY_COMPARE_WITH_TIMEOUT(env.shownName(), QStringLiteral("HomeScreen"), test::kWorkDeadlineMs);
        // Only the sign-in message must be gone; what the home screen may show itself does not
        // matter here.
        QVERIFY2(!env.snacks().contains(auth_texts::kSignInFailed), qPrintable(env.snacks().join(" | ")));

        // The dashboard's first load runs to its end before the window goes.
        auto *dashboard = env.app->findChild<DashboardView *>();
        QVERIFY(dashboard);
        QTRY_VERIFY_WITH_TIMEOUT(!dashboard->data().isLoading(), test::kWorkDeadlineMs);
    }
};

// These tests show real widgets and need a full QApplication, so the guiless main of the logic
// tests would not do.
QTEST_MAIN(TestAuthScreens)
#include "test_auth_screens.moc"
