#include "features/sales/sales_return_deleter.h"

#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "features/sales/sales_list_stock_steps.h"
#include "features/sales/sales_list_values.h"

namespace sorvik::sales {

QCoro::Task<void> SalesReturnDeleter::deleteReturn(backend::Record note, QString companyId)
{
    const QString noteId = textOf(note.value(QStringLiteral("id")));
    auto beginTask = backend::backend().begin();
    auto tx = co_await beginTask;

    backend::Query readLines = tx->from(QStringLiteral("sales_return_items"));
    readLines.select(QStringLiteral("item_id, batch_id, quantity")).eq(QStringLiteral("return_id"), noteId);
    auto readLinesTask = readLines.execute();
    const backend::Records lines = co_await readLinesTask;

    backend::Query removeLines = tx->from(QStringLiteral("sales_return_items"));
    removeLines.remove().eq(QStringLiteral("return_id"), noteId);
    auto removeLinesTask = removeLines.execute();
    co_await removeLinesTask;

    backend::Query removeNote = tx->from(QStringLiteral("sales_returns"));
    removeNote.remove().eq(QStringLiteral("id"), noteId).select();
    auto removeNoteTask = removeNote.execute();
    const backend::Records deleted = co_await removeNoteTask;
    if (deleted.isEmpty())
        throw backend::BackendError(kSalesReturnDeleteRefused);
    const backend::Record stored = deleted.first();

    for (const backend::Record &line : lines) {
        const QString batchId = textOf(line.value(QStringLiteral("batch_id")));
        const QString itemId = textOf(line.value(QStringLiteral("item_id")));
        try {
            if (!batchId.isEmpty()) {
                auto addToBatchStockTask = addToBatchStock(
                    tx.get(), batchId, -numberOf(line.value(QStringLiteral("quantity"))), StockBound::Clamp);
                co_await addToBatchStockTask;
            }
        } catch (const std::exception &) {
            // A stock step that fails leaves that batch; the delete goes on.
        }
        try {
            if (!itemId.isEmpty()) {
                auto recomputeItemStockTask = recomputeItemStock(tx.get(), itemId, companyId);
                co_await recomputeItemStockTask;
            }
        } catch (const std::exception &) {
        }
    }

    const QString partyId = textOf(stored.value(QStringLiteral("party_id")));
    const double total = numberOf(stored.value(QStringLiteral("total_amount")));
    if (!partyId.isEmpty() && total != 0) {
        try {
            auto addToPartyBalanceTask = addToPartyBalance(tx.get(), partyId, total);
            co_await addToPartyBalanceTask;
        } catch (const std::exception &) {
        }
    }

    auto txCommitTask = tx->commit();
    co_await txCommitTask;
}

} // namespace sorvik::sales
