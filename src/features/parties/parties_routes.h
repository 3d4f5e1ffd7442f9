#pragma once

namespace sorvik {

class ScreenRoutes;

// Registers the parties screens: the list and one party's ledger.
void registerPartiesRoutes(ScreenRoutes &table);

} // namespace sorvik
