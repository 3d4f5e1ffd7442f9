#pragma once

#include "core/money.h"
#include "core/records/batch.h"
#include "core/records/item.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace sorvik::backend {
class Transaction;
}

namespace sorvik::stock {

// The batch number of the stock an item held before its first batch.
inline const QString kOpeningBatchNo = QStringLiteral("OPENING");

// The batch that holds `stock` of `item` outside its other batches: number
// "OPENING", no expiry, the item's purchase price. Its id is left to the
// caller.
records::Batch openingBatch(const records::Item &item, Decimal stock);

// Call before giving an item a batch outside a document (the batch editor,
// an import; a document's new batches go through the stock owner, which
// keeps the same rule). An item that holds stock but has no
// batch of its own company first gets that stock as an "OPENING" batch (no
// expiry, the item's purchase price), so settling the item to the sum of
// its batches afterwards loses nothing. True when it wrote that batch.
// Throws BackendError (the item gone, a refused write) and so ends the
// caller's transaction.
QCoro::Task<bool> keepStockOutsideBatches(backend::Transaction &tx, QString itemId);

} // namespace sorvik::stock
