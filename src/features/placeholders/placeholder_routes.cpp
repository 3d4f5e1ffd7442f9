#include "features/placeholders/placeholder_routes.h"

#include "features/placeholders/purchase_detail_screen.h"
#include "features/placeholders/purchase_list_screen.h"
#include "features/placeholders/purchase_returns_list_screen.h"
#include "shared/desktop/screen_routes.h"

#include <QJsonObject>

namespace sorvik {

void registerPlaceholderRoutes(ScreenRoutes &table)
{
    table.add(routes::kPurchaseList, [](const QVariant &) -> QWidget * { return new PurchaseListScreen; });
    table.add(routes::kPurchaseReturns, [](const QVariant &) -> QWidget * { return new PurchaseReturnsListScreen; });
    table.add(routes::kPurchaseDetail, [](const QVariant &purchase) -> QWidget * {
        return new PurchaseDetailScreen(purchase.toJsonObject());
    });
}

} // namespace sorvik
