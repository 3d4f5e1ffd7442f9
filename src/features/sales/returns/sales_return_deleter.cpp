/*
 * Passes a credit note to the shared document delete with the app's session and the credit note
 * kind, and lets its errors through.
 */
#include "features/sales/returns/sales_return_deleter.h"

#include "core/documents/document_delete.h"
#include "shared/desktop/session/app_globals.h"

namespace sorvik::sales {

QCoro::Task<void> SalesReturnDeleter::deleteReturn(backend::Record note)
{
    auto deleteTask = documents::deleteDocument(AppGlobals::session(), documents::creditNoteKind(), note);
    co_await deleteTask;
}

} // namespace sorvik::sales
