#include "features/sales/common/sale_deleter.h"

#include "backend/backend_client.h"
#include "backend/conflict_retry.h"
#include "core/party_postings.h"
#include "core/records/record_fields.h"
#include "core/records/sale_bill.h"
#include "core/stock_movements.h"
#include "features/sales/common/sale_stock_steps.h"

namespace sorvik::sales {

namespace {

QCoro::Task<void> deleteSaleOnce(backend::Record sale)
{
    const QString saleId = records::textOf(sale.value(QStringLiteral("id")));

    std::unique_ptr<backend::Transaction> tx = co_await backend::backend().begin();
    // Built before the co_await: g++ 12 mishandles temporaries inside one.
    auto removeTask = removeDocumentWithLines(*tx, QStringLiteral("sale_bills"),
        QStringLiteral("sale_bill_items"), QStringLiteral("sale_bill_id"),
        QStringLiteral("item_id, batch_id, quantity, free_quantity"), saleId, kSaleDeleteRefused);
    const RemovedDocument removed = co_await removeTask; // a refusal rolls the transaction back

    stock::StockMoves moves;
    for (const backend::Record &row : removed.lines) {
        const records::SaleLine line = records::SaleLine::fromRecord(row);
        moves.append(stock::StockMove{line.itemId.value_or(QString()), line.batchId.value_or(QString()), line.units()});
    }
    co_await stock::applyStockMoves(*tx, moves);

    // The stored row is what the customer's balance took; the screen's copy
    // may predate an edit.
    const records::SaleBill stored = records::SaleBill::fromRecord(removed.stored);
    const QString partyId = stored.partyId.value_or(QString());
    if (!partyId.isEmpty() && !stored.totalAmount.isZero())
        co_await postings::postToParty(*tx, partyId, -stored.totalAmount);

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
