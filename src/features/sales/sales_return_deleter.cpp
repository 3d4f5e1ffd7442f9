/*
 * Deletes a stored credit note and reverses its effects on stock and on the customer's balance.
 * Each attempt opens its own transaction, removes the note with its lines, moves the stock, posts
 * the total and commits last. An exception on the way skips the commit, and a conflict starts a
 * new attempt from the beginning.
 */
#include "features/sales/sales_return_deleter.h"

#include "backend/backend_client.h"
#include "backend/conflict_retry.h"
#include "core/party_postings.h"
#include "core/stock_movements.h"
#include "features/sales/sales_list_stock_steps.h"
#include "features/sales/sales_list_values.h"

namespace sorvik::sales {

// Gives the moves in the direction of the return, with positive quantities; a delete has to
// reverse them.
stock::StockMoves returnedStock(const backend::Records &storedLines)
{
    stock::StockMoves moves;
    for (const backend::Record &line : storedLines) {
        moves.append(stock::StockMove{textOf(line.value(QStringLiteral("item_id"))),
            textOf(line.value(QStringLiteral("batch_id"))),
            Decimal::fromStored(numberOf(line.value(QStringLiteral("quantity"))))});
    }
    return moves;
}

namespace {

QCoro::Task<void> deleteReturnOnce(backend::Record note)
{
    const QString noteId = textOf(note.value(QStringLiteral("id")));
    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();

    // Built before the co_await: g++ 12 mishandles temporaries inside one.
    auto removeTask = removeDocumentWithLines(*tx, QStringLiteral("sales_returns"),
        QStringLiteral("sales_return_items"), QStringLiteral("return_id"),
        QStringLiteral("item_id, batch_id, quantity"), noteId, kSalesReturnDeleteRefused);
    const RemovedDocument removed = co_await removeTask;

    // A line that brought 4 pieces back becomes a move of -4.
    const stock::StockMoves moves = stock::reversed(returnedStock(removed.lines));
    co_await stock::applyStockMoves(*tx, moves);

    // Customer and total come from the row just deleted, because the caller's copy may be older
    // than the last edit.
    const QString partyId = textOf(removed.stored.value(QStringLiteral("party_id")));
    const Money total = Money::fromStored(numberOf(removed.stored.value(QStringLiteral("total_amount"))));
    // A note of 500 took 500 off the balance when saved, so 500 is added again; a zero total or a
    // note without a customer needs no posting.
    if (!partyId.isEmpty() && !total.isZero())
        co_await postings::postToParty(*tx, partyId, total);

    co_await tx->commit();
}

} // namespace

// Runs again whole when another machine's save wins a conflict.
QCoro::Task<void> SalesReturnDeleter::deleteReturn(backend::Record note)
{
    // The note is captured by value, so each attempt starts from the same record.
    const std::function<QCoro::Task<void>()> attempt = [note] { return deleteReturnOnce(note); };
    co_await backend::retryOnConflict(attempt);
}

} // namespace sorvik::sales
