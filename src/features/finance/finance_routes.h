#pragma once

namespace sorvik {

class ScreenRoutes;

// The business funds screen.
void registerFinanceRoutes(ScreenRoutes &table);

} // namespace sorvik
