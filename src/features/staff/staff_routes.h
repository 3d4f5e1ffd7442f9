#pragma once

namespace sorvik {

class ScreenRoutes;

// Registers the staff screens: the staff list and the PIN step.
void registerStaffRoutes(ScreenRoutes &table);

} // namespace sorvik
