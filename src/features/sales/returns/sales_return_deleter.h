#pragma once

#include "backend/query.h"
#include "core/records/sales_return.h"
#include "core/stock_movements.h"

#include <QString>

#include <QCoro/QCoroTask>

// Deleting a credit note: its quantities leave stock again through the stock
// owner, and the total goes back onto the customer's balance. One
// transaction: a failing step changes nothing.
namespace sorvik::sales {

inline const QString kSalesReturnDeleteRefused
    = QStringLiteral("Could not delete credit note. It may have been deleted already.");

// The stock a note's stored lines brought back (quantity into item and batch).
stock::StockMoves returnedStock(const records::SalesReturnItems &storedLines);

class SalesReturnDeleter
{
public:
    SalesReturnDeleter() = delete;

    // Throws BackendError; nothing changes when the note is no longer stored.
    static QCoro::Task<void> deleteReturn(backend::Record note);
};

} // namespace sorvik::sales
