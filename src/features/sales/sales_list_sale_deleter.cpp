#include "features/sales/sales_list_sale_deleter.h"

#include "backend/backend_client.h"
#include "backend/conflict_retry.h"
#include "core/party_postings.h"
#include "core/stock_movements.h"
#include "features/sales/sales_list_stock_steps.h"
#include "features/sales/sales_list_values.h"

namespace sorvik::sales {

namespace {

QCoro::Task<void> deleteSaleOnce(backend::Record sale)
{
    const QString saleId = textOf(sale.value(QStringLiteral("id")));

    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();
    // Built before the co_await: g++ 12 mishandles temporaries inside one.
    auto removeTask = removeDocumentWithLines(*tx, QStringLiteral("sale_bills"),
        QStringLiteral("sale_bill_items"), QStringLiteral("sale_bill_id"),
        QStringLiteral("item_id, batch_id, quantity, free_quantity"), saleId, kSaleDeleteRefused);
    const RemovedDocument removed = co_await removeTask; // a refusal rolls the transaction back

    stock::StockMoves moves;
    for (const backend::Record &line : removed.lines) {
        moves.append(stock::StockMove{textOf(line.value(QStringLiteral("item_id"))),
            textOf(line.value(QStringLiteral("batch_id"))),
            Decimal::fromStored(numberOf(line.value(QStringLiteral("quantity"))))
                + Decimal::fromStored(numberOf(line.value(QStringLiteral("free_quantity"))))});
    }
    co_await stock::applyStockMoves(*tx, moves);

    // The stored row is what the customer's balance took; the screen's copy
    // may predate an edit.
    const QString partyId = textOf(removed.stored.value(QStringLiteral("party_id")));
    const Money total = Money::fromStored(numberOf(removed.stored.value(QStringLiteral("total_amount"))));
    if (!partyId.isEmpty() && !total.isZero())
        co_await postings::postToParty(*tx, partyId, -total);

    co_await tx->commit();
}

} // namespace

// On a shared server another machine's save may win a conflict over the
// same rows; the delete then runs again whole.
QCoro::Task<void> SaleDeleter::deleteSale(backend::Record sale)
{
    const std::function<QCoro::Task<void>()> attempt = [sale] { return deleteSaleOnce(sale); };
    co_await backend::retryOnConflict(attempt);
}

} // namespace sorvik::sales
