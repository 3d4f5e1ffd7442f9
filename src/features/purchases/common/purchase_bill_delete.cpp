/*
 * Deletes a purchase bill through the shared document delete and words its failures for the
 * screens.
 */
#include "features/purchases/common/purchase_bill_delete.h"

#include "core/documents/document_delete.h"
#include "core/documents/purchase_kinds.h"
#include "shared/desktop/session/app_globals.h"

namespace sorvik::purchases {

QCoro::Task<void> deletePurchaseBill(backend::Record bill, PurchaseDeleteFrom from)
{
    documents::DeleteScope scope;
    // A delete from the list leaves unused items in place; only the detail asks for their removal.
    scope.removeItemsLeftUnused = from == PurchaseDeleteFrom::Detail;
    auto deleteTask
        = documents::deleteDocument(AppGlobals::session(), documents::purchaseBillKind(), bill, scope);
    co_await deleteTask;
}

QString purchaseDeleteFailureText(const std::exception &error)
{
    return documents::deleteFailureText(error);
}

} // namespace sorvik::purchases
