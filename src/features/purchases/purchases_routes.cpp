#include "features/purchases/purchases_routes.h"

#include "features/purchases/add_purchase_screen.h"
#include "features/purchases/import/import_purchase_screen.h"
#include "shared/desktop/screen_routes.h"

namespace sorvik {

void registerPurchasesRoutes(ScreenRoutes &table)
{
    table.add(routes::kNewPurchase, [](const QVariant &purchaseId) -> QWidget * {
        return new purchases::AddPurchaseScreen(purchaseId.isValid() ? std::optional<QString>(purchaseId.toString())
                                                                     : std::nullopt);
    });
    table.add(routes::kImportPurchase, [](const QVariant &) -> QWidget * { return new purchases::ImportPurchaseScreen; });
}

} // namespace sorvik
