#include "features/purchases/common/purchase_bill_delete.h"

#include "backend/backend_error.h"
#include "core/documents/document_delete.h"
#include "core/documents/purchase_kinds.h"
#include "core/error_text.h"

namespace sorvik::purchases {

QCoro::Task<void> deletePurchaseBill(backend::Record bill, PurchaseDeleteFrom from)
{
    documents::DeleteScope scope;
    scope.removeItemsLeftUnused = from == PurchaseDeleteFrom::Detail;
    auto deleteTask = documents::deleteDocument(documents::purchaseBillKind(), bill, scope);
    co_await deleteTask;
}

QString purchaseDeleteFailureText(const std::exception &error)
{
    const auto refusal = documents::deleteRefusalOf(error);
    if (!refusal)
        return errorText(error);
    const QString message = static_cast<const backend::BackendError &>(error).message();
    return *refusal == documents::DeleteRefused::Reason::Gone ? QStringLiteral("Exception: ") + message : message;
}

} // namespace sorvik::purchases
