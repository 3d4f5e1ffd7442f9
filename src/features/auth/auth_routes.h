#pragma once

namespace sorvik {

class ScreenRoutes;

// Registers the screens before a company is open: sign-up (the login
// route), the password reset and the company chooser.
void registerAuthRoutes(ScreenRoutes &table);

} // namespace sorvik
