#include "core/stock_value.h"

#include "backend/backend_client.h"
#include "core/records/record_fields.h"

#include <QJsonArray>

#include <vector>

namespace sorvik::stock {

namespace {

const QString kValuedItems = QStringLiteral("items");
const QString kValuedBatches = QStringLiteral("batches");
const QString kValue = QStringLiteral("stock_value_paise");
const QString kCompanyId = QStringLiteral("company_id");
// Ids asked for in one read.
constexpr qsizetype kIdsPerRead = 500;

Money paiseIn(const backend::Record &row, const QString &column)
{
    // A whole number of paise arrives as a JSON number: exact up to 2^53.
    return Money::fromPaise(qRound64(records::numberField(row, column)));
}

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
    itemSum.select(QStringLiteral("value:stock_value_paise.sum()")).eq(kCompanyId, companyId);
    auto itemSumTask = itemSum.single();
    // The batches' values and stocks per item: one row per item with batches.
    backend::Query perItem = client.from(kValuedBatches);
    perItem.select(QStringLiteral("item_id, value:stock_value_paise.sum(), stock:batch_stock.sum()"))
        .eq(kCompanyId, companyId);
    auto perItemTask = perItem.execute();
    const backend::Record items = co_await itemSumTask;
    values.total = paiseIn(items, QStringLiteral("value"));
    const backend::Records groups = co_await perItemTask;
    QHash<QString, BatchSums> batches;
    for (const backend::Record &group : groups) {
        const QString itemId = records::textField(group, QStringLiteral("item_id"));
        if (!itemId.isEmpty())
            batches.insert(itemId,
                { paiseIn(group, QStringLiteral("value")),
                    records::decimalField(group, QStringLiteral("stock")) });
    }

    const QStringList ids = batches.keys();
    std::vector<QCoro::Task<backend::Records>> reads;
    for (qsizetype from = 0; from < ids.size(); from += kIdsPerRead) {
        backend::Query read = client.from(kValuedItems);
        read.select(QStringLiteral("id, category, current_stock, purchase_price, stock_value_paise"))
            .eq(kCompanyId, companyId)
            .in(QStringLiteral("id"), QJsonArray::fromStringList(ids.mid(from, kIdsPerRead)));
        reads.push_back(read.execute());
    }
    for (QCoro::Task<backend::Records> &readTask : reads) {
        const backend::Records rows = co_await readTask;
        for (const backend::Record &item : rows) {
            const QString id = records::textField(item, QStringLiteral("id"));
            const BatchSums sums = batches.value(id);
            // What the item holds beyond its batches, at the item's price.
            const Decimal outside = records::decimalField(item, QStringLiteral("current_stock")) - sums.stock;
            const Decimal price
                = records::optionalDecimalField(item, QStringLiteral("purchase_price")).value_or(Decimal());
            const Money worth = sums.value + roundToPaisa(Exact(outside) * Exact(price));
            const Money correction = worth - paiseIn(item, kValue);
            values.total += correction;
            values.itemCorrection.insert(id, correction);
            values.categoryCorrection[records::textField(item, QStringLiteral("category"))] += correction;
        }
    }
    co_return values;
}

} // namespace sorvik::stock
