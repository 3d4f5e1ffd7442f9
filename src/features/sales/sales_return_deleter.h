#pragma once

#include "backend/query.h"

#include <QString>

#include <QCoro/QCoroTask>

// Deleting a credit note: its quantities leave their batches again (never
// below 0), each item's stock becomes the sum of its batches, and the total
// goes back onto the customer's balance. One transaction.
namespace sorvik::sales {

inline const QString kSalesReturnDeleteRefused
    = QStringLiteral("Could not delete credit note. It may have been deleted already.");

class SalesReturnDeleter
{
public:
    SalesReturnDeleter() = delete;

    // Throws BackendError; nothing changes when the note is no longer stored.
    static QCoro::Task<void> deleteReturn(backend::Record note, QString companyId);
};

} // namespace sorvik::sales
