#pragma once

namespace sorvik {

class ScreenRoutes;

// Registers the stock screens: the product list and the new-product form.
void registerInventoryRoutes(ScreenRoutes &table);

} // namespace sorvik
