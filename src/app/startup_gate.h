#pragma once

#include "app/startup_gate_logic.h"

#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace sorvik {

// The first route: a splash while the backend client settles (1.4 s), then
// the first real screen in its own place (the reset screen after a recovery
// event, the sign-up screen without a session, company selection otherwise).
// A recovery event while it is shown swaps what it shows for the reset screen.
class StartupGate : public QWidget
{
    Q_OBJECT
public:
    explicit StartupGate(int decisionDelayMs = StartupGateLogic::kDecisionDelayMs, QWidget *parent = nullptr);

    StartupScreen shown() const { return m_shown; }
    QWidget *currentScreen() const;

private:
    void bootstrapDone();
    void rebuild();
    bool hasSession() const;

    StartupGateLogic m_logic;
    StartupScreen m_shown = StartupScreen::Splash;
    QStackedLayout *m_stack;
    QPointer<QWidget> m_splash;
    QPointer<QWidget> m_screen;
};

} // namespace sorvik
