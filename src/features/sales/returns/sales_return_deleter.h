#pragma once

#include "backend/query.h"
#include "core/documents/sales_kinds.h"

#include <QString>

#include <QCoro/QCoroTask>

// Deleting a credit note through the one document delete: its quantities
// leave stock again through the stock owner, and the total goes back onto
// the customer's balance. One transaction: a failing step changes nothing.
namespace sorvik::sales {

inline const QString kSalesReturnDeleteRefused = documents::creditNoteKind().deleteRefused;

class SalesReturnDeleter
{
public:
    SalesReturnDeleter() = delete;

    // Throws BackendError; nothing changes when the note is no longer stored.
    static QCoro::Task<void> deleteReturn(backend::Record note);
};

} // namespace sorvik::sales
