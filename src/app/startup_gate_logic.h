#pragma once

#include "backend/auth_client.h"

namespace sorvik {

// What the start-up gate shows.
enum class StartupScreen { Splash, ResetPassword, SignUp, CompanySelection };

// The start-up gate's decisions without a window: a splash until the wait is
// over, then the reset screen after a recovery event, the sign-up screen
// without a session, company selection otherwise. Decided anew on every
// change, so a late recovery event still wins.
class StartupGateLogic
{
public:
    static constexpr int kEntranceMs = 1100;
    static constexpr int kDecisionDelayMs = 1400;

    void markReady() { m_ready = true; }
    bool isReady() const { return m_ready; }

    // True when the event may change what is shown (only a recovery does).
    bool onAuthEvent(backend::AuthEvent event);

    StartupScreen decide(bool hasSession) const;
    bool isPasswordRecoverySession(bool hasSession) const { return hasSession && m_recovery; }

    // The entrance: ease-out-cubic progress as opacity, and the same progress
    // mapped from 0.95 to 1.0 as scale; `t` runs from 0 to 1.
    static double fade(double t);
    static double scale(double t);

private:
    bool m_ready = false;
    bool m_recovery = false;
};

} // namespace sorvik
