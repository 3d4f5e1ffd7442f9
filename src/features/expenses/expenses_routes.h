#pragma once

namespace sorvik {

class ScreenRoutes;

// The expenses list and the expense editor.
void registerExpensesRoutes(ScreenRoutes &table);

} // namespace sorvik
