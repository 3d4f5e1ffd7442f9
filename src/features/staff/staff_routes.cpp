/*
 * Ties the staff list and PIN routes to factories that build a new, parentless screen on each
 * call; the PIN route reads its argument as a boolean, so an empty variant counts as false.
 */
#include "features/staff/staff_routes.h"

#include "features/staff/pin_login_screen.h"
#include "features/staff/staff_list_screen.h"
#include "shared/desktop/screen_routes.h"

namespace sorvik {

void registerStaffRoutes(ScreenRoutes &table)
{
    table.add(routes::kStaffAccounts, [](const QVariant &) -> QWidget * { return new StaffListScreen; });
    table.add(routes::kPinLogin, [](const QVariant &switchingUser) -> QWidget * {
        return new PinLoginScreen(switchingUser.toBool());
    });
}

} // namespace sorvik
