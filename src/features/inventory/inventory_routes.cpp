#include "features/inventory/inventory_routes.h"

#include "features/inventory/add_item_screen.h"
#include "features/inventory/products_list_screen.h"
#include "shared/desktop/screen_routes.h"

namespace sorvik {

void registerInventoryRoutes(ScreenRoutes &table)
{
    table.add(routes::kProductsList, [](const QVariant &) -> QWidget * { return new ProductsListScreen; });
    table.add(routes::kAddItem, [](const QVariant &) -> QWidget * { return new AddItemScreen; });
}

} // namespace sorvik
