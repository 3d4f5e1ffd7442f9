/*
 * Hands an invoice row to the shared document delete, run in the app's current session, and lets
 * its exceptions reach the caller.
 */
#include "features/sales/common/sale_deleter.h"

#include "core/documents/document_delete.h"
#include "core/documents/sales_kinds.h"
#include "shared/desktop/session/app_globals.h"

namespace sorvik::sales {

QCoro::Task<void> SaleDeleter::deleteSale(backend::Record sale)
{
    auto deleteTask = documents::deleteDocument(AppGlobals::session(), documents::invoiceKind(), sale);
    co_await deleteTask;
}

} // namespace sorvik::sales
