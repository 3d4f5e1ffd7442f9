#include "app/app_routes.h"
#include "app/instance_handover.h"
#include "app/startup_session.h"
#include "auth/app_test_env.h"
#include "auth/auth_test_env.h"
#include "auth/log_capture.h"
#include "backend/embedded_auth/reset_link.h"
#include "features/auth/reset_password_screen.h"
#include "features/auth/sign_up_screen.h"
#include "support/deadlines.h"
#include "support/test_support.h"

#include <QFile>
#include <QLabel>
#include <QTest>

using namespace sorvik;
using sorvik::test::AppTestEnv;

namespace {

const QString kEmail = QStringLiteral("owner@shop.example");
const QString kPassword = QStringLiteral("secret-pass-1");

// An account, signed out, with one reset mail in the outbox; gives its link.
QUrl accountWithResetLink(AppTestEnv &env)
{
    test::await(env.auth->signUp(kEmail, kPassword));
    test::await(
        env.auth->resetPasswordForEmail(kEmail, QString::fromLatin1(backend::kResetPasswordRedirect)));
    QDir outbox(env.auth->outboxDir());
    QFile mail(outbox.filePath(outbox.entryList(QDir::Files).value(0)));
    if (!mail.open(QIODevice::ReadOnly))
        return {};
    for (const QString &line : QString::fromUtf8(mail.readAll()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("mavrelbilling://")))
            return QUrl(line.trimmed());
    return {};
}

} // namespace

class TestStartupFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::requireIsolatedHome(); }

    void gateWaitsBeforeDeciding()
    {
        QCOMPARE(StartupGateLogic::kDecisionDelayMs, 1400);
        QCOMPARE(StartupGateLogic::kEntranceMs, 1100);
        AppTestEnv env;
        test::await(prepareSession(*env.auth, std::nullopt));
        env.start(300);
        QCOMPARE(env.shownName(), QStringLiteral("StartupGate")); // the splash
        QTRY_COMPARE_WITH_TIMEOUT(env.shownName(), QStringLiteral("SignUpScreen"), test::kWorkDeadlineMs);
    }

    void savedSessionLeadsPastSignUp()
    {
        AppTestEnv env;
        test::await(env.auth->signUp(kEmail, kPassword));
        env.openBackend(); // the next start of the program
        test::await(prepareSession(*env.auth, std::nullopt));
        env.start();
        QTRY_COMPARE_WITH_TIMEOUT(
            env.shownName(), QStringLiteral("CompanySelectionScreen"), test::kWorkDeadlineMs);
        QCOMPARE(env.find<QLabel>(QStringLiteral("titleText"))->text(), QStringLiteral("Manage Workspaces"));
    }

    void startFromResetLinkShowsResetScreen()
    {
        AppTestEnv env;
        const QUrl link = accountWithResetLink(env);
        test::await(env.auth->signOut());
        env.openBackend();
        test::await(prepareSession(*env.auth, link));
        QVERIFY(env.auth->currentSession()); // the link made a session...
        env.start();
        QTRY_COMPARE_WITH_TIMEOUT(env.shownName(), QStringLiteral("ResetPasswordScreen"),
            test::kWorkDeadlineMs); // ...but recovery wins
    }

    void badLinkAtStartIsLoggedAndIgnored_data()
    {
        QTest::addColumn<int>("minutesLater");
        QTest::addColumn<bool>("usedBefore");
        QTest::addColumn<QString>("logged");
        QTest::newRow("expired") << 61 << false << QStringLiteral("it has expired");
        QTest::newRow("reused") << 0 << true << QStringLiteral("it has already been used");
    }
    void badLinkAtStartIsLoggedAndIgnored()
    {
        QFETCH(int, minutesLater);
        QFETCH(bool, usedBefore);
        QFETCH(QString, logged);
        AppTestEnv env;
        const QUrl link = accountWithResetLink(env);
        if (usedBefore)
            test::await(env.auth->recoverFromLink(link));
        test::await(env.auth->signOut());
        env.clock = env.clock.addSecs(minutesLater * 60);
        env.openBackend();

        test::LogCapture log;
        QCOMPARE(test::await(prepareSession(*env.auth, link)), RecoveryLinkOutcome::Refused);
        QVERIFY2(log.contains(logged), qPrintable(log.text()));
        QVERIFY(log.contains(QStringLiteral("Password reset link not accepted")));
        QVERIFY(!env.auth->currentSession());
        env.start();
        // The window says what became of the link, whatever screen follows.
        showRefusedLink(*env.app);
        QVERIFY(env.snacks().contains(QStringLiteral("This reset link has expired or was already used.")));
        QTRY_COMPARE_WITH_TIMEOUT(env.shownName(), QStringLiteral("SignUpScreen"), test::kWorkDeadlineMs);
    }

    void aLinkHandedOverLaterIsRefusedInTheWindow()
    {
        AppTestEnv env;
        const QUrl link = accountWithResetLink(env);
        test::await(env.auth->recoverFromLink(link));
        env.start();
        QTRY_COMPARE_WITH_TIMEOUT(
            env.shownName(), QStringLiteral("ResetPasswordScreen"), test::kWorkDeadlineMs);
        auto task = openRecoveryLink(*env.auth, link);
        test::await(showLinkOutcome(*env.app, std::move(task)));
        QVERIFY(env.snacks().contains(QStringLiteral("This reset link has expired or was already used.")));
    }

    void recoveryWhileGateShowsCompanySelection()
    {
        AppTestEnv env;
        const QUrl link = accountWithResetLink(env);
        env.start();
        QTRY_COMPARE_WITH_TIMEOUT(
            env.shownName(), QStringLiteral("CompanySelectionScreen"), test::kWorkDeadlineMs);
        test::await(openRecoveryLink(*env.auth, link));
        QTRY_COMPARE_WITH_TIMEOUT(
            env.shownName(), QStringLiteral("ResetPasswordScreen"), test::kWorkDeadlineMs);
        QVERIFY(qobject_cast<StartupGate *>(env.app->navigator().topScreen())); // in the gate's own place
    }

    void recoveryAfterTheGateHasGone()
    {
        AppTestEnv env;
        const QUrl link = accountWithResetLink(env);
        test::await(env.auth->signOut());
        env.start();
        QTRY_COMPARE_WITH_TIMEOUT(env.shownName(), QStringLiteral("SignUpScreen"), test::kWorkDeadlineMs);
        env.click(QStringLiteral("signInInsteadButton")); // replaces the gate
        QTRY_COMPARE_WITH_TIMEOUT(env.shownName(), QStringLiteral("LoginScreen"), test::kWorkDeadlineMs);

        test::await(openRecoveryLink(*env.auth, link));
        QTRY_COMPARE_WITH_TIMEOUT(
            env.shownName(), QStringLiteral("ResetPasswordScreen"), test::kWorkDeadlineMs);
        QCOMPARE(env.app->navigator().screenCount(), 1);
    }

    void escapeOnTheFirstScreenDoesNothing()
    {
        AppTestEnv env;
        env.start();
        QTRY_COMPARE_WITH_TIMEOUT(env.shownName(), QStringLiteral("SignUpScreen"), test::kWorkDeadlineMs);
        QTest::keyClick(env.find<QLineEdit>(QStringLiteral("emailField")), Qt::Key_Escape);
        QCOMPARE(env.shownName(), QStringLiteral("SignUpScreen"));

        auto pushed = env.app->navigator().push(routes::build(routes::kResetPassword));
        QCOMPARE(env.shownName(), QStringLiteral("ResetPasswordScreen"));
        QTest::keyClick(env.find<QLineEdit>(QStringLiteral("newPasswordField")), Qt::Key_Escape);
        QTRY_COMPARE_WITH_TIMEOUT(env.shownName(), QStringLiteral("SignUpScreen"), test::kWorkDeadlineMs);
        // The opener hears of the close (and its waiting task ends).
        QTRY_VERIFY_WITH_TIMEOUT(pushed.isReady(), test::kWorkDeadlineMs);
    }

    void routeTable_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("screen");
        QTest::newRow("gate") << QStringLiteral("/") << QStringLiteral("StartupGate");
        QTest::newRow("login is the sign-up screen")
            << QStringLiteral("/login") << QStringLiteral("SignUpScreen");
        QTest::newRow("reset") << QStringLiteral("/reset-password") << QStringLiteral("ResetPasswordScreen");
    }
    void routeTable()
    {
        QFETCH(QString, route);
        QFETCH(QString, screen);
        std::unique_ptr<QWidget> built(routes::build(route));
        QCOMPARE(built->objectName(), screen);
        QVERIFY(!routes::build(QStringLiteral("/nowhere")));
    }
};

QTEST_MAIN(TestStartupFlow)
#include "test_startup_flow.moc"
