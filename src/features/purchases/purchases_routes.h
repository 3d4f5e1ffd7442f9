#pragma once

namespace sorvik {

class ScreenRoutes;

// Registers the purchase screens: the bill editor (new or for a stored
// bill), the bill import, the purchase list, a bill's detail, the
// debit-note list and the debit-note editor.
void registerPurchasesRoutes(ScreenRoutes &table);

} // namespace sorvik
