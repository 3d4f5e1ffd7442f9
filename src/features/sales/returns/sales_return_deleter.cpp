#include "features/sales/returns/sales_return_deleter.h"

#include "backend/backend_client.h"
#include "backend/conflict_retry.h"
#include "core/party_postings.h"
#include "core/records/record_fields.h"
#include "core/stock_movements.h"
#include "features/sales/common/sale_stock_steps.h"

namespace sorvik::sales {

stock::StockMoves returnedStock(const backend::Records &storedLines)
{
    stock::StockMoves moves;
    for (const backend::Record &line : storedLines) {
        moves.append(stock::StockMove{records::textField(line, QStringLiteral("item_id")),
            records::textField(line, QStringLiteral("batch_id")), records::decimalField(line, QStringLiteral("quantity"))});
    }
    return moves;
}

namespace {

QCoro::Task<void> deleteReturnOnce(backend::Record note)
{
    const QString noteId = records::textOf(note.value(QStringLiteral("id")));
    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();

    // Built before the co_await: g++ 12 mishandles temporaries inside one.
    auto removeTask = removeDocumentWithLines(*tx, QStringLiteral("sales_returns"),
        QStringLiteral("sales_return_items"), QStringLiteral("return_id"),
        QStringLiteral("item_id, batch_id, quantity"), noteId, kSalesReturnDeleteRefused);
    const RemovedDocument removed = co_await removeTask;

    const stock::StockMoves moves = stock::reversed(returnedStock(removed.lines));
    co_await stock::applyStockMoves(*tx, moves);

    const QString partyId = records::textField(removed.stored, QStringLiteral("party_id"));
    const Money total = records::moneyField(removed.stored, QStringLiteral("total_amount"));
    if (!partyId.isEmpty() && !total.isZero())
        co_await postings::postToParty(*tx, partyId, total);

    co_await tx->commit();
}

} // namespace

// Runs again whole when another machine's save wins a conflict.
QCoro::Task<void> SalesReturnDeleter::deleteReturn(backend::Record note)
{
    const std::function<QCoro::Task<void>()> attempt = [note] { return deleteReturnOnce(note); };
    co_await backend::retryOnConflict(attempt);
}

} // namespace sorvik::sales
