#include "features/sales/returns/sales_return_deleter.h"

#include "backend/backend_client.h"
#include "backend/conflict_retry.h"
#include "core/party_postings.h"
#include "core/records/record_fields.h"
#include "core/records/sales_return.h"
#include "core/stock_movements.h"
#include "features/sales/common/sale_stock_steps.h"

namespace sorvik::sales {

stock::StockMoves returnedStock(const records::SalesReturnItems &storedLines)
{
    stock::StockMoves moves;
    for (const records::SalesReturnItem &line : storedLines)
        moves.append(stock::StockMove{line.itemId.value_or(QString()), line.batchId.value_or(QString()), line.quantity});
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

    records::SalesReturnItems lines;
    for (const backend::Record &line : removed.lines)
        lines.append(records::SalesReturnItem::fromRecord(line));
    const stock::StockMoves moves = stock::reversed(returnedStock(lines));
    co_await stock::applyStockMoves(*tx, moves);

    const records::SalesReturn stored = records::SalesReturn::fromRecord(removed.stored);
    const QString partyId = stored.partyId.value_or(QString());
    if (!partyId.isEmpty() && !stored.totalAmount.isZero())
        co_await postings::postToParty(*tx, partyId, stored.totalAmount);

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
