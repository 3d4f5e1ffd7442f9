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
    const auto *backendError = dynamic_cast<const backend::BackendError *>(&error);
    if (backendError && backendError->message() == documents::purchaseBillKind().deleteRefused)
        return QStringLiteral("Exception: ") + backendError->message();
    if (backendError && backendError->message() == documents::batchInUseMessage())
        return backendError->message();
    return errorText(error);
}

} // namespace sorvik::purchases
