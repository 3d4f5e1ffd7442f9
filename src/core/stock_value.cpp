#include "core/stock_value.h"

#include "backend/backend_client.h"
#include "backend/schema/item_columns.h"
#include "backend/select_list.h"
#include "core/kept_totals/kept_values.h"
#include "core/records/record_fields.h"

#include <QJsonArray>

#include <vector>

namespace sorvik::stock {

namespace {

using ValuedItems = backend::columns::Items;
using ValuedBatches = backend::columns::Batches;

const QString kValuedItems = ValuedItems::table;
const QString kValuedBatches = ValuedBatches::table;
const QString kValue = ValuedItems::stockValuePaise; // batches keep theirs alike
const QString kCompanyId = ValuedItems::companyId;
const QString kValueSum = QStringLiteral("value");
const QString kStockSum = QStringLiteral("stock");
// Ids asked for in one read.
constexpr qsizetype kIdsPerRead = 500;

struct BatchSums
{
    Money value;
    Decimal stock;
};

} // namespace

QCoro::Task<StockValues> loadStockValues(QString companyId)
{
    StockValues values;
    backend::BackendClient &client = backend::backend();

    // Both reads are sent before either answer is awaited.
    backend::Query itemSum = client.from(kValuedItems);
    itemSum.select(backend::summed(kValue, kValueSum)).eq(kCompanyId, companyId);
    auto itemSumTask = itemSum.single();
    // The batches' values and stocks per item: one row per item with batches.
    backend::Query perItem = client.from(kValuedBatches);
    perItem
        .select(backend::selectList({ ValuedBatches::itemId, backend::summed(kValue, kValueSum),
            backend::summed(ValuedBatches::batchStock, kStockSum) }))
        .eq(kCompanyId, companyId);
    auto perItemTask = perItem.execute();
    const backend::Record items = co_await itemSumTask;
    values.total = kept::paiseOf(items, kValueSum);
    const backend::Records groups = co_await perItemTask;
    QHash<QString, BatchSums> batches;
    for (const backend::Record &group : groups) {
        const QString itemId = records::textField(group, ValuedBatches::itemId);
        if (!itemId.isEmpty())
            batches.insert(
                itemId, { kept::paiseOf(group, kValueSum), records::decimalField(group, kStockSum) });
    }

    const QStringList ids = batches.keys();
    std::vector<QCoro::Task<backend::Records>> reads;
    for (qsizetype from = 0; from < ids.size(); from += kIdsPerRead) {
        backend::Query read = client.from(kValuedItems);
        read.select(backend::selectList({ ValuedItems::id, ValuedItems::category, ValuedItems::currentStock,
                        ValuedItems::purchasePrice, kValue }))
            .eq(kCompanyId, companyId)
            .in(ValuedItems::id, QJsonArray::fromStringList(ids.mid(from, kIdsPerRead)));
        reads.push_back(read.execute());
    }
    for (QCoro::Task<backend::Records> &readTask : reads) {
        const backend::Records rows = co_await readTask;
        for (const backend::Record &item : rows) {
            const QString id = records::textField(item, ValuedItems::id);
            const BatchSums sums = batches.value(id);
            // What the item holds beyond its batches, at the item's price.
            const Decimal outside = records::decimalField(item, ValuedItems::currentStock) - sums.stock;
            const Decimal price
                = records::optionalDecimalField(item, ValuedItems::purchasePrice).value_or(Decimal());
            const Money worth = sums.value + roundToPaisa(Exact(outside) * Exact(price));
            const Money correction = worth - kept::paiseOf(item, kValue);
            values.total += correction;
            values.itemCorrection.insert(id, correction);
            values.categoryCorrection[records::textField(item, ValuedItems::category)] += correction;
        }
    }
    co_return values;
}

} // namespace sorvik::stock
