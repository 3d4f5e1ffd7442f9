/*
 * Ties each purchase route to a function that creates its screen, so a screen is built when its
 * route is opened and not at registration. The functions turn the route's QVariant argument into
 * what the screen's constructor takes, and ignore it for screens that need none.
 */
#include "features/purchases/purchases_routes.h"

#include "features/purchases/add_purchase_screen.h"
#include "features/purchases/detail/purchase_detail_screen.h"
#include "features/purchases/import/import_purchase_screen.h"
#include "features/purchases/list/purchase_list_screen.h"
#include "features/purchases/returns/add_purchase_return_screen.h"
#include "features/purchases/returns/purchase_returns_list_screen.h"
#include "shared/desktop/screen_routes.h"

namespace sorvik {

void registerPurchasesRoutes(ScreenRoutes &table)
{
    // An invalid QVariant, meaning no argument, opens an empty editor; otherwise its text is the
    // id of the bill to change.
    table.add(routes::kNewPurchase, [](const QVariant &purchaseId) -> QWidget * {
        return new purchases::AddPurchaseScreen(
            purchaseId.isValid() ? std::optional<QString>(purchaseId.toString()) : std::nullopt);
    });
    table.add(routes::kImportPurchase,
        [](const QVariant &) -> QWidget * { return new purchases::ImportPurchaseScreen; });
    table.add(routes::kPurchaseList,
        [](const QVariant &) -> QWidget * { return new purchases::PurchaseListScreen; });
    // Takes the bill's whole JSON record, not an id as the editors do.
    table.add(routes::kPurchaseDetail, [](const QVariant &purchase) -> QWidget * {
        return new purchases::PurchaseDetailScreen(
            purchases::PurchaseDetailBill::fromRecord(purchase.toJsonObject()));
    });
    table.add(routes::kPurchaseReturns,
        [](const QVariant &) -> QWidget * { return new purchases::PurchaseReturnsListScreen; });
    // Follows the bill editor's rule: no argument starts a new debit note.
    table.add(routes::kNewPurchaseReturn, [](const QVariant &returnId) -> QWidget * {
        return new purchases::AddPurchaseReturnScreen(
            returnId.isValid() ? std::optional<QString>(returnId.toString()) : std::nullopt);
    });
}

} // namespace sorvik
