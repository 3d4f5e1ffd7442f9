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

    auto removeTask = removeDocumentWithLines(tx.get(), QStringLiteral("sales_returns"),
        QStringLiteral("sales_return_items"), QStringLiteral("return_id"),
        QStringLiteral("item_id, batch_id, quantity"), noteId, kSalesReturnDeleteRefused);
    const RemovedDocument removed = co_await removeTask;
    const backend::Records &lines = removed.lines;
    const backend::Record &stored = removed.stored;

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
