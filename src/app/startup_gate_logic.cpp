/*
 * Picks the start-up screen from two flags that are set and never cleared, and computes the
 * entrance curve.
 */
#include "app/startup_gate_logic.h"

#include <QEasingCurve>

#include <algorithm>

namespace sorvik {

bool StartupGateLogic::onAuthEvent(backend::AuthEvent event)
{
    if (event != backend::AuthEvent::PasswordRecovery)
        return false;
    m_recovery = true;
    return true;
}

StartupScreen StartupGateLogic::decide(bool hasSession) const
{
    // Comes first: an early recovery event is remembered but waits behind the splash.
    if (!m_ready)
        return StartupScreen::Splash;
    if (m_recovery)
        return StartupScreen::ResetPassword;
    if (!hasSession)
        return StartupScreen::SignUp;
    return StartupScreen::CompanySelection;
}

double StartupGateLogic::fade(double t)
{
    return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(std::clamp(t, 0.0, 1.0));
}

double StartupGateLogic::scale(double t)
{
    // At t = 0.5 fade gives 0.875, so the scale is 0.99375.
    return 0.95 + 0.05 * fade(t);
}

} // namespace sorvik
