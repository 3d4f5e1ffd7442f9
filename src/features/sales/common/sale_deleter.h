#pragma once

#include "backend/query.h"
#include "core/documents/sales_kinds.h"

#include <QString>

#include <QCoro/QCoroTask>

// Deleting a sales invoice through the one document delete: its lines and
// row go, the sold quantities come back through the stock owner, and the
// customer's balance loses the invoice's total. All of it in one
// transaction: a refused or failed step changes nothing.
namespace sorvik::sales {

inline const QString kSaleDeleteRefused = documents::invoiceKind().deleteRefused;

class SaleDeleter
{
public:
    SaleDeleter() = delete;

    // `sale` is the row as the screen holds it; the stored row that the
    // delete returns decides the customer and the total. Throws
    // BackendError (message kSaleDeleteRefused when no row was deleted).
    static QCoro::Task<void> deleteSale(backend::Record sale);
};

} // namespace sorvik::sales
