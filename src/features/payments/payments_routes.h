#pragma once

namespace sorvik {

class ScreenRoutes;

// Registers the payment screens: the payments list (history or pending)
// and the payment form (new, or an edit by id).
void registerPaymentsRoutes(ScreenRoutes &table);

} // namespace sorvik
