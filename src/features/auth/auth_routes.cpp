/*
 * Fills the route table with factories for the auth screens; each call of a factory makes a new
 * screen without a parent.
 */
#include "features/auth/auth_routes.h"

#include "features/auth/company_selection_screen.h"
#include "features/auth/reset_password_screen.h"
#include "features/auth/sign_up_screen.h"
#include "shared/desktop/screen_routes.h"

namespace sorvik {

void registerAuthRoutes(ScreenRoutes &table)
{
    table.add(routes::kLogin, [](const QVariant &) -> QWidget * { return new SignUpScreen; });
    table.add(routes::kResetPassword, [](const QVariant &) -> QWidget * { return new ResetPasswordScreen; });
    // The route's argument becomes the screen's flag; a QVariant without a value reads as false.
    table.add(routes::kCompanySelection, [](const QVariant &manualSelection) -> QWidget * {
        return new CompanySelectionScreen(manualSelection.toBool());
    });
}

} // namespace sorvik
