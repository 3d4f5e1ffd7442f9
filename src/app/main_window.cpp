#include "app/main_window.h"

#include "app/app_routes.h"
#include "app/startup_gate.h"
#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "features/auth/reset_password_screen.h"
#include "shared/desktop/navigator.h"
#include "shared/desktop/screen_guard.h"

namespace sorvik {

MainWindow::MainWindow(MainWindowOptions options, QWidget *parent)
    : QMainWindow(parent)
    , m_navigator(new Navigator(this))
{
    setWindowTitle(QStringLiteral("Sorvik ERP"));
    setObjectName(QStringLiteral("MainWindow"));
    routes::registerScreenRoutes(m_navigator->routes());
    auto *gate = new StartupGate(options.startupDecisionMs);
    m_gate = gate;
    m_navigator->pushAndRemoveAll(gate);

    if (backend::hasBackend()) {
        // Only events from now on: the gate itself handles the replayed one.
        connect(&backend::backend().auth(), &backend::AuthClient::authStateChanged, this,
            [this](backend::AuthEvent event) {
                if (event == backend::AuthEvent::PasswordRecovery)
                    onRecovery();
            });
    }
}

MainWindow::~MainWindow() = default;

void MainWindow::onRecovery()
{
    if (stillShown(m_gate))
        return; // the gate turns to the reset screen by itself
    if (qobject_cast<ResetPasswordScreen *>(m_navigator->topScreen()))
        return;
    // The recovery session replaced whatever session the open screens served.
    m_navigator->pushAndRemoveAll(new ResetPasswordScreen);
}

} // namespace sorvik
