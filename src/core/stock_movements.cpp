#include "core/stock_movements.h"

#include "backend/backend_client.h"
#include "core/records/batch.h"
#include "core/records/item.h"

#include <QHash>

namespace sorvik::stock {

using backend::BackendError;
using backend::Record;
using backend::Records;
using backend::Transaction;

namespace {

const QString kId = QStringLiteral("id");

// Amounts per key, in the order keys were first named.
class OrderedSums
{
public:
    void add(const QString &key, Decimal amount)
    {
        if (!m_sums.contains(key))
            m_order.append(key);
        m_sums[key] = m_sums.value(key) + amount;
    }
    Decimal value(const QString &key) const { return m_sums.value(key); }
    const QStringList &keys() const { return m_order; }

private:
    QStringList m_order;
    QHash<QString, Decimal> m_sums;
};

QCoro::Task<std::optional<records::Item>> readItem(Transaction &tx, QString itemId)
{
    const std::optional<Record> row = co_await tx.from(QStringLiteral("items"))
                                          .select(QStringLiteral("id, company_id, current_stock"))
                                          .eq(kId, itemId)
                                          .maybeSingle();
    if (!row)
        co_return std::nullopt;
    co_return records::Item::fromRecord(*row);
}

QCoro::Task<QList<records::Batch>> readItemBatches(Transaction &tx, records::Item item)
{
    const Records rows = co_await tx.from(QStringLiteral("batches"))
                             .select(QStringLiteral("id, item_id, batch_stock"))
                             .eq(QStringLiteral("item_id"), item.id)
                             .eq(QStringLiteral("company_id"), item.companyId)
                             .execute();
    QList<records::Batch> batches;
    batches.reserve(rows.size());
    for (const Record &row : rows)
        batches.append(records::Batch::fromRecord(row));
    co_return batches;
}

QCoro::Task<void> writeItemStock(Transaction &tx, QString itemId, Decimal stock)
{
    const Record change{{QStringLiteral("current_stock"), stock.toStored()}}; // outside co_await: g++ 12
    const Records written = co_await tx.from(QStringLiteral("items"))
                                .update(change)
                                .eq(kId, itemId)
                                .select(kId)
                                .execute();
    if (written.isEmpty())
        throw BackendError(QStringLiteral("The item no longer exists."));
}

// Moves one batch; a batch that is gone is left alone.
QCoro::Task<void> moveBatch(Transaction &tx, QString batchId, Decimal quantity)
{
    const std::optional<Record> row = co_await tx.from(QStringLiteral("batches"))
                                          .select(QStringLiteral("id, batch_stock"))
                                          .eq(kId, batchId)
                                          .maybeSingle();
    if (!row)
        co_return;
    const records::Batch batch = records::Batch::fromRecord(*row);
    const Record change{{QStringLiteral("batch_stock"), (batch.batchStock + quantity).toStored()}};
    co_await tx.from(QStringLiteral("batches")).update(change).eq(kId, batchId).execute();
}

Decimal batchSum(const QList<records::Batch> &batches)
{
    Decimal sum;
    for (const records::Batch &batch : batches)
        sum = sum + batch.batchStock;
    return sum;
}

} // namespace

StockMoves reversed(const StockMoves &moves)
{
    StockMoves back = moves;
    for (StockMove &move : back)
        move.quantity = -move.quantity;
    return back;
}

QCoro::Task<void> applyStockMoves(Transaction &tx, StockMoves moves)
{
    OrderedSums perBatch;
    OrderedSums perItem;
    for (const StockMove &move : moves) {
        if (move.itemId.isEmpty())
            continue;
        perItem.add(move.itemId, move.quantity);
        if (!move.batchId.isEmpty())
            perBatch.add(move.batchId, move.quantity);
    }

    for (const QString &batchId : perBatch.keys()) {
        if (!perBatch.value(batchId).isZero())
            co_await moveBatch(tx, batchId, perBatch.value(batchId));
    }

    for (const QString &itemId : perItem.keys()) {
        const std::optional<records::Item> item = co_await readItem(tx, itemId);
        if (!item)
            throw BackendError(QStringLiteral("The item no longer exists."));
        const QList<records::Batch> batches = co_await readItemBatches(tx, *item);
        if (!batches.isEmpty())
            co_await writeItemStock(tx, itemId, batchSum(batches));
        else if (!perItem.value(itemId).isZero())
            co_await writeItemStock(tx, itemId, item->currentStock + perItem.value(itemId));
    }
}

QCoro::Task<Decimal> settleItemStock(Transaction &tx, QString itemId)
{
    const std::optional<records::Item> item = co_await readItem(tx, itemId);
    if (!item)
        throw BackendError(QStringLiteral("The item no longer exists."));
    const QList<records::Batch> batches = co_await readItemBatches(tx, *item);
    if (batches.isEmpty())
        co_return item->currentStock;
    const Decimal sum = batchSum(batches);
    co_await writeItemStock(tx, itemId, sum);
    co_return sum;
}

} // namespace sorvik::stock
