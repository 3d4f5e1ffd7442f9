#pragma once

namespace sorvik {

class ScreenRoutes;

// Registers the purchase screens: the bill editor, new or for a stored bill,
// and the bill import.
void registerPurchasesRoutes(ScreenRoutes &table);

} // namespace sorvik
