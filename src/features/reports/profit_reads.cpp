/*
 * Prices the goods sold in a period from the batches they came out of. The sold quantities are
 * read first, grouped by batch; their batch ids then drive a second read of purchase prices, and
 * the two are multiplied and added up.
 */
#include "features/reports/profit_reads.h"

#include "backend/backend_client.h"
#include "backend/schema/item_columns.h"
#include "core/records/record_fields.h"
#include "features/reports/report_reads.h"
#include "features/reports/sale_totals.h"

namespace sorvik::reports {

using backend::columns::Batches;

namespace {

// Ids sent in one filter.
constexpr qsizetype kCostIdsPerRead = 500;

QHash<QString, Decimal> purchasePrices(const backend::Records &batches)
{
    QHash<QString, Decimal> prices;
    for (const backend::Record &batch : batches)
        prices.insert(records::textField(batch, QStringLiteral("id")),
            records::decimalField(batch, Batches::purchasePrice));
    return prices;
}

QCoro::Task<QHash<QString, Decimal>> batchPrices(QString companyId, QStringList ids)
{
    auto readTask
        = rowsWithIds(Batches::table, companyId, QStringLiteral("id, purchase_price"), ids, kCostIdsPerRead);
    co_return purchasePrices(co_await readTask);
}

} // namespace

QCoro::Task<Money> costOfGoodsSold(ReportPeriod period)
{
    auto soldTask = soldGroups(period, SoldByBatch);
    const QList<SoldGroup> sold = co_await soldTask;
    QHash<QString, Decimal> counted;
    for (const SoldGroup &group : sold) {
        // Free units cost money too: 10 sold with 2 free count as 12.
        if (!group.batchId.isEmpty())
            counted.insert(group.batchId, group.quantity + group.free);
    }
    auto pricesTask = batchPrices(period.companyId, counted.keys());
    const QHash<QString, Decimal> prices = co_await pricesTask;
    Exact cost;
    // A batch whose price was not read gets a default Decimal from value().
    for (auto it = counted.cbegin(); it != counted.cend(); ++it)
        cost = cost + Exact(it.value()) * Exact(prices.value(it.key()));
    // Rounded once, after the sum: two batches at 10.004 make 20.01, where rounding each would
    // give 20.00.
    co_return roundToPaisa(cost);
}

} // namespace sorvik::reports
