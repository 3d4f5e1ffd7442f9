#include "app/my_app.h"

#include "app/startup_gate.h"
#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "features/auth/reset_password_screen.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"

namespace sorvik {

MyApp::MyApp(MyAppOptions options, QWidget *parent)
    : QMainWindow(parent)
    , m_navigator(new Navigator(this))
{
    setWindowTitle(QStringLiteral("Sorvik ERP"));
    setObjectName(QStringLiteral("MyApp"));
    auto *gate = new StartupGate(options.startupDecisionMs);
    m_gate = gate;
    m_navigator->pushAndRemoveAll(gate);

    if (backend::hasBackend()) {
        // Only events from now on: the gate itself handles the replayed one.
        connect(&backend::backend().auth(), &backend::AuthClient::authStateChanged, this,
                [this](backend::AuthEvent event) {
                    if (event == backend::AuthEvent::PasswordRecovery)
                        _onRecovery();
                });
    }
}

MyApp::~MyApp() = default;

void MyApp::_onRecovery()
{
    if (stillShown(m_gate))
        return; // the gate turns to the reset screen by itself
    if (qobject_cast<ResetPasswordScreen *>(m_navigator->topScreen()))
        return;
    // The recovery session replaced whatever session the open screens served.
    m_navigator->pushAndRemoveAll(new ResetPasswordScreen);
}

} // namespace sorvik
