/*
 * Checks which first screen the startup gate picks from its readiness, the presence of a session
 * and the auth events it has seen. A table runs each combination through a fresh gate, a second
 * test lets the recovery event arrive after a decision has been made, and the last one pins the
 * end points of the entrance animation. No widget is created, so the guiless main is enough.
 */
#include "app/startup_gate_logic.h"

#include <QTest>

using namespace sorvik;
using backend::AuthEvent;

// The test table stores its cells as QVariant, so this enum must be a known metatype before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(sorvik::StartupScreen)

class TestStartupGateLogic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decision_data()
    {
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("hasSession");
        QTest::addColumn<QList<AuthEvent>>("events");
        QTest::addColumn<StartupScreen>("expected");
        QTest::newRow("waiting, recovery already known")
            << false << true << QList<AuthEvent> { AuthEvent::PasswordRecovery } << StartupScreen::Splash;
        QTest::newRow("nobody signed in")
            << true << false << QList<AuthEvent> { AuthEvent::InitialSession } << StartupScreen::SignUp;
        QTest::newRow("saved session") << true << true << QList<AuthEvent> { AuthEvent::InitialSession }
                                       << StartupScreen::CompanySelection;
        QTest::newRow("recovery with its session")
            << true << true << QList<AuthEvent> { AuthEvent::PasswordRecovery }
            << StartupScreen::ResetPassword;
        // Recovery outranks the missing session: without the event the same two flags lead to
        // sign-up.
        QTest::newRow("recovery without a session")
            << true << false << QList<AuthEvent> { AuthEvent::PasswordRecovery }
            << StartupScreen::ResetPassword;
        QTest::newRow("recovery stays after later events")
            << true << true
            << QList<AuthEvent> { AuthEvent::PasswordRecovery, AuthEvent::TokenRefreshed,
                   AuthEvent::SignedIn }
            << StartupScreen::ResetPassword;
        QTest::newRow("sign-out does not go back to sign-up by itself")
            << true << true << QList<AuthEvent> { AuthEvent::SignedOut } << StartupScreen::CompanySelection;
    }
    void decision()
    {
        QFETCH(bool, ready);
        QFETCH(bool, hasSession);
        QFETCH(QList<AuthEvent>, events);
        QFETCH(StartupScreen, expected);
        StartupGateLogic gate;
        // Only the recovery event may return true: the row with three events expects true, false,
        // false. They go in before markReady, so the first row shows that a known recovery still
        // waits on the splash.
        for (AuthEvent e : events)
            QCOMPARE(gate.onAuthEvent(e), e == AuthEvent::PasswordRecovery);
        if (ready)
            gate.markReady();
        QCOMPARE(gate.decide(hasSession), expected);
    }

    void lateRecoveryTurnsTheDecision()
    {
        StartupGateLogic gate;
        gate.markReady();
        // decide can be asked again and follows later events; its first answer is not final.
        QCOMPARE(gate.decide(true), StartupScreen::CompanySelection);
        QVERIFY(!gate.isPasswordRecoverySession(true));
        QVERIFY(gate.onAuthEvent(AuthEvent::PasswordRecovery));
        QCOMPARE(gate.decide(true), StartupScreen::ResetPassword);
        QVERIFY(gate.isPasswordRecoverySession(true));
    }

    void entranceCurve()
    {
        QCOMPARE(StartupGateLogic::fade(0), 0.0);
        QCOMPARE(StartupGateLogic::fade(1), 1.0);
        QVERIFY(StartupGateLogic::fade(0.5) > 0.8); // ease-out: most of the way by half time
        QCOMPARE(StartupGateLogic::scale(0), 0.95);
        QCOMPARE(StartupGateLogic::scale(1), 1.0);
    }
};

QTEST_GUILESS_MAIN(TestStartupGateLogic)
#include "test_startup_gate_logic.moc"
