#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace sorvik::backend {
class Transaction;
}

namespace sorvik::stock {

// The batch number of the stock an item held before its first batch.
inline const QString kOpeningBatchNo = QStringLiteral("OPENING");

// Call before giving an item a batch. An item that holds stock but has no
// batch of its own company first gets that stock as an "OPENING" batch (no
// expiry, the item's purchase price), so settling the item to the sum of
// its batches afterwards loses nothing. True when it wrote that batch.
// Throws BackendError (the item gone, a refused write) and so ends the
// caller's transaction.
QCoro::Task<bool> keepStockOutsideBatches(backend::Transaction &tx, QString itemId);

} // namespace sorvik::stock
