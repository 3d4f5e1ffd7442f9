#include "app/app_routes.h"

#include "app/shell/home_screen.h"
#include "app/startup_gate.h"
#include "features/auth/company_selection_screen.h"
#include "features/auth/reset_password_screen.h"
#include "features/auth/sign_up_screen.h"
#include "features/inventory/add_item_screen.h"
#include "features/staff/pin_login_screen.h"

namespace sorvik::routes {

QWidget *build(const QString &name)
{
    if (name == kStartupGate)
        return new StartupGate;
    if (name == kLogin)
        return new SignUpScreen;
    if (name == kResetPassword)
        return new ResetPasswordScreen;
    return nullptr;
}

QWidget *companySelection(bool manualSelection)
{
    return new CompanySelectionScreen(manualSelection);
}

void registerScreenRoutes(ScreenRoutes &table)
{
    table.add(kHome, [](const QVariant &) -> QWidget * { return new HomeScreen; });
    table.add(kPinLogin, [](const QVariant &switchingUser) -> QWidget * {
        return new PinLoginScreen(switchingUser.toBool());
    });
    table.add(kAddItem, [](const QVariant &) -> QWidget * { return new AddItemScreen; });
}

} // namespace sorvik::routes
