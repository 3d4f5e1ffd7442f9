#pragma once

namespace sorvik {

class ScreenRoutes;

// Registers the settings screen. What it changes of the company (the logo,
// a reset) is told through CompanyDataEvents, so the main window shows it at once.
void registerSettingsRoutes(ScreenRoutes &table);

} // namespace sorvik
