#include "app/startup_gate.h"

#include "app/app_routes.h"
#include "app/splash_view.h"
#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "shared/desktop/screen_guard.h"

#include <QStackedLayout>
#include <QTimer>

namespace sorvik {

StartupGate::StartupGate(int decisionDelayMs, QWidget *parent)
    : QWidget(parent)
    , m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("StartupGate"));
    m_splash = new SplashView(StartupGateLogic::kEntranceMs);
    m_stack->addWidget(m_splash);

    // The client replays its last event at once, so a recovery link handled
    // before the gate existed is seen here too. Events stop with the gate.
    if (backend::hasBackend()) {
        backend::backend().auth().listen(this, [this](backend::AuthEvent event) {
            if (m_logic.onAuthEvent(event))
                rebuild();
        });
    }
    QTimer::singleShot(decisionDelayMs, this, &StartupGate::bootstrapDone);
}

QWidget *StartupGate::currentScreen() const
{
    return m_screen;
}

bool StartupGate::hasSession() const
{
    return backend::hasBackend() && backend::backend().auth().currentSession().has_value();
}

void StartupGate::bootstrapDone()
{
    m_logic.markReady();
    rebuild();
}

void StartupGate::rebuild()
{
    const StartupScreen next = m_logic.decide(hasSession());
    if (next == m_shown)
        return;
    QWidget *screen = nullptr;
    switch (next) {
    case StartupScreen::Splash:
        return;
    case StartupScreen::ResetPassword:
        screen = routes::build(routes::kResetPassword);
        break;
    case StartupScreen::SignUp:
        screen = routes::build(routes::kLogin);
        break;
    case StartupScreen::CompanySelection:
        // Not asked for by the user: it may open the remembered company.
        screen = routes::build(routes::kCompanySelection, false);
        break;
    }
    m_shown = next;
    m_stack->addWidget(screen);
    m_stack->setCurrentWidget(screen);
    // What was shown before is gone for good: its pending work must see it closed.
    for (QWidget *old : { m_splash.data(), m_screen.data() }) {
        if (old) {
            markClosed(old);
            old->deleteLater();
        }
    }
    m_screen = screen;
}

} // namespace sorvik
