#include "features/sales/sales_list_sale_deleter.h"

#include "backend/backend_client.h"
#include "backend/backend_error.h"
#include "core/debug_log.h"
#include "features/sales/sales_list_errors.h"
#include "features/sales/sales_list_stock_steps.h"
#include "features/sales/sales_list_values.h"

#include <QStringList>

namespace sorvik::sales {

namespace {

struct LogTexts
{
    QString batch;
    QString item;
    QString balance;
};

LogTexts logTextsFor(SaleDeleteSource source)
{
    if (source == SaleDeleteSource::List)
        return { QStringLiteral("Batch stock restore error (sale delete): "),
            QStringLiteral("Item stock recompute error (sale delete): "),
            QStringLiteral("Balance adjust error (sale delete list): ") };
    return { QStringLiteral("Restore batch stock error: "), QStringLiteral("Restore item stock error: "),
        QStringLiteral("Balance adjust error (sale delete): ") };
}

} // namespace

QCoro::Task<void> SaleDeleter::deleteSale(backend::Record sale, QString companyId, SaleDeleteSource source)
{
    const QString saleId = textOf(sale.value(QStringLiteral("id")));
    const LogTexts logs = logTextsFor(source);

    auto beginTask = backend::backend().begin();
    auto tx = co_await beginTask;

    auto removeTask = removeDocumentWithLines(tx.get(), QStringLiteral("sale_bills"),
        QStringLiteral("sale_bill_items"), QStringLiteral("sale_bill_id"),
        QStringLiteral("item_id, batch_id, quantity, free_quantity"), saleId, kSaleDeleteRefused);
    const RemovedDocument removed = co_await removeTask; // a refusal rolls the transaction back
    const backend::Records &lines = removed.lines;
    const backend::Record &stored = removed.stored;

    QStringList items;
    for (const backend::Record &line : lines) {
        const QString itemId = textOf(line.value(QStringLiteral("item_id")));
        const QString batchId = textOf(line.value(QStringLiteral("batch_id")));
        const double back = numberOf(line.value(QStringLiteral("quantity")))
            + numberOf(line.value(QStringLiteral("free_quantity")));
        // The list recomputes every item it met; the detail only those that
        // got stock back.
        const bool givesBack = back > 0 && (source == SaleDeleteSource::List || !itemId.isEmpty());
        if (!itemId.isEmpty() && !items.contains(itemId) && (source == SaleDeleteSource::List || givesBack))
            items.append(itemId);
        if (!givesBack || batchId.isEmpty())
            continue;
        try {
            auto addToBatchStockTask = addToBatchStock(tx.get(), batchId, back, StockBound::None);
            co_await addToBatchStockTask;
        } catch (const std::exception &error) {
            logError(logs.batch, errorTextOf(error));
        }
    }

    for (const QString &itemId : items) {
        try {
            auto recomputeItemStockTask = recomputeItemStock(tx.get(), itemId, companyId);
            co_await recomputeItemStockTask;
        } catch (const std::exception &error) {
            logError(logs.item, errorTextOf(error));
        }
    }

    // The stored row is what the customer's balance took; the screen's copy
    // may predate an edit.
    const QJsonValue storedParty = stored.value(QStringLiteral("party_id"));
    const QString partyId
        = storedParty.isUndefined() ? textOf(sale.value(QStringLiteral("party_id"))) : textOf(storedParty);
    const QJsonValue storedTotal = stored.value(QStringLiteral("total_amount"));
    const double total
        = numberOf(storedTotal.isUndefined() ? sale.value(QStringLiteral("total_amount")) : storedTotal);
    if (!partyId.isEmpty() && total != 0) {
        try {
            auto addToPartyBalanceTask = addToPartyBalance(tx.get(), partyId, -total);
            co_await addToPartyBalanceTask;
        } catch (const std::exception &error) {
            logError(logs.balance, errorTextOf(error));
        }
    }

    auto txCommitTask = tx->commit();
    co_await txCommitTask;
}

} // namespace sorvik::sales
