#include "features/inventory/inventory_routes.h"

#include "features/inventory/add_item_screen.h"
#include "features/inventory/products_list_screen.h"
#include "shared/desktop/screen_routes.h"

namespace sorvik {

void registerInventoryRoutes(ScreenRoutes &table)
{
    table.add(routes::kProductsList, [](const QVariant &) -> QWidget * { return new ProductsListScreen; });
    // The argument, when given, is a product name typed before the form opened.
    table.add(routes::kAddItem, [](const QVariant &name) -> QWidget * {
        auto *screen = new AddItemScreen;
        screen->prefillName(name.toString());
        return screen;
    });
}

} // namespace sorvik
