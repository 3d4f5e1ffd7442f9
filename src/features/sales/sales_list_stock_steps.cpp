/*
 * Shared database steps for removing a document and for moving batch stock, item stock and party
 * balances. Each works through the transaction it is handed and leaves the commit to the caller,
 * so several steps succeed or fail together. Stock and balance changes read the current value, add
 * the delta and write the result back.
 */
#include "features/sales/sales_list_stock_steps.h"

#include "backend/backend_error.h"
#include "features/inventory/item_stock_sync.h"
#include "features/sales/sales_list_values.h"

#include <algorithm>

namespace sorvik::sales {

namespace {
constexpr double kStockCeiling = 999999;
}

// The texts are taken by value because a coroutine can outlive its caller's temporaries; the
// transaction is only a pointer and must stay alive until the task ends.
QCoro::Task<RemovedDocument> removeDocumentWithLines(backend::Transaction *tx, QString documentTable,
    QString lineTable, QString parentColumn, QString lineColumns, QString documentId, QString refusal)
{
    RemovedDocument removed;
    // The lines have to be read first, since callers work out the stock to move from them after
    // the rows are gone.
    backend::Query readLines = tx->from(lineTable);
    readLines.select(lineColumns).eq(parentColumn, documentId);
    auto readLinesTask = readLines.execute();
    removed.lines = co_await readLinesTask;

    backend::Query removeLines = tx->from(lineTable);
    removeLines.remove().eq(parentColumn, documentId);
    auto removeLinesTask = removeLines.execute();
    co_await removeLinesTask;

    backend::Query removeDocument = tx->from(documentTable);
    // select() makes the delete return the removed row, so an empty result means that no document
    // had this id.
    removeDocument.remove().eq(QStringLiteral("id"), documentId).select();
    auto removeDocumentTask = removeDocument.execute();
    const backend::Records deleted = co_await removeDocumentTask;
    if (deleted.isEmpty())
        throw backend::BackendError(refusal);
    removed.stored = deleted.first();
    co_return removed;
}

QCoro::Task<void> addToBatchStock(backend::Transaction *tx, QString batchId, double delta, StockBound bound)
{
    backend::Query read = tx->from(QStringLiteral("batches"));
    read.select(QStringLiteral("batch_stock")).eq(QStringLiteral("id"), batchId);
    auto readTask = read.maybeSingle();
    const std::optional<backend::Record> batch = co_await readTask;
    if (!batch)
        co_return;
    // With a stock of 3 and a delta of -5, Clamp writes 0 and None writes -2.
    double stock = numberOf(batch->value(QStringLiteral("batch_stock"))) + delta;
    if (bound == StockBound::Clamp)
        stock = std::clamp(stock, 0.0, kStockCeiling);
    const backend::Record changes { { QStringLiteral("batch_stock"), stock } };
    backend::Query write = tx->from(QStringLiteral("batches"));
    write.update(changes).eq(QStringLiteral("id"), batchId);
    auto writeTask = write.execute();
    co_await writeTask;
}

QCoro::Task<void> recomputeItemStock(backend::Transaction *tx, QString itemId, QString companyId)
{
    // Reads the batches as they stand in this transaction, so batch changes must come before this
    // call.
    auto syncTask = inventory::setItemStockToBatchSum(inventory::tablesOf(tx), itemId, companyId);
    co_await syncTask;
}

QCoro::Task<void> addToPartyBalance(backend::Transaction *tx, QString partyId, double delta)
{
    backend::Query read = tx->from(QStringLiteral("parties"));
    read.select(QStringLiteral("balance")).eq(QStringLiteral("id"), partyId);
    auto readTask = read.maybeSingle();
    const std::optional<backend::Record> party = co_await readTask;
    // For a missing party the update below simply matches no row.
    const double balance = party ? numberOf(party->value(QStringLiteral("balance"))) : 0;
    const backend::Record changes { { QStringLiteral("balance"), balance + delta } };
    backend::Query write = tx->from(QStringLiteral("parties"));
    write.update(changes).eq(QStringLiteral("id"), partyId);
    auto writeTask = write.execute();
    co_await writeTask;
}

} // namespace sorvik::sales
