#pragma once

namespace sorvik {

class ScreenRoutes;

// The report catalogue and the tabular report viewer.
void registerReportsRoutes(ScreenRoutes &table);

} // namespace sorvik
