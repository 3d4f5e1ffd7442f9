#include "core/stock_movements.h"

#include "backend/backend_client.h"
#include "backend/deferred_write.h"
#include "core/opening_batch.h"
#include "core/records/batch.h"
#include "core/records/item.h"

#include <QHash>
#include <QJsonArray>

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

QJsonArray idArray(const QStringList &ids)
{
    QJsonArray array;
    for (const QString &id : ids)
        array.append(id);
    return array;
}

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

// The items by id, in one read; a missing one throws.
QCoro::Task<QHash<QString, records::Item>> readItems(Transaction &tx, QStringList itemIds)
{
    const QJsonArray ids = idArray(itemIds);
    const Records rows = co_await tx.from(QStringLiteral("items"))
                             .select(QStringLiteral("id, company_id, current_stock"))
                             .in(kId, ids)
                             .order(kId) // locks in one order for every writer
                             .execute();
    QHash<QString, records::Item> items;
    for (const Record &row : rows) {
        const records::Item item = records::Item::fromRecord(row);
        items.insert(item.id, item);
    }
    if (items.size() != itemIds.size())
        throw BackendError(QStringLiteral("The item no longer exists."));
    co_return items;
}

// The batches of the items, in one read, per item; only those of the item's
// own company count.
QCoro::Task<QHash<QString, QList<records::Batch>>> readBatchesOf(Transaction &tx,
                                                                  QHash<QString, records::Item> items)
{
    const QJsonArray ids = idArray(items.keys());
    const Records rows = co_await tx.from(QStringLiteral("batches"))
                             .select(QStringLiteral("id, company_id, item_id, batch_no, batch_stock"))
                             .in(QStringLiteral("item_id"), ids)
                             .order(kId) // locks in one order for every writer
                             .execute();
    QHash<QString, QList<records::Batch>> batches;
    for (const Record &row : rows) {
        const records::Batch batch = records::Batch::fromRecord(row);
        if (batch.companyId == items.value(batch.itemId).companyId)
            batches[batch.itemId].append(batch);
    }
    co_return batches;
}

QCoro::Task<QList<records::Batch>> readItemBatches(Transaction &tx, records::Item item)
{
    QHash<QString, records::Item> one;
    one.insert(item.id, item);
    const QHash<QString, QList<records::Batch>> batches = co_await readBatchesOf(tx, one);
    co_return batches.value(item.id);
}

QCoro::Task<void> writeItemStock(Transaction &tx, QString itemId, Decimal stock)
{
    // The item was read (and so locked) by this transaction: it is still
    // there, and the write needs no answer of its own.
    const Record change{{QStringLiteral("current_stock"), stock.toStored()}}; // outside co_await: g++ 12
    co_await backend::executeDeferred(tx, tx.from(QStringLiteral("items")).update(change).eq(kId, itemId));
}

// The batches of the items and the batches the moves name, in one read
// (and so one lock, by id); each named batch moved by its sum, a batch that
// is gone left alone. Per item, its own company's batches as they are after
// the moves.
QCoro::Task<QHash<QString, QList<records::Batch>>> moveAndReadBatches(Transaction &tx,
                                                                      QHash<QString, records::Item> items,
                                                                      OrderedSums perBatch)
{
    QStringList moving;
    for (const QString &batchId : perBatch.keys()) {
        if (!perBatch.value(batchId).isZero())
            moving.append(batchId);
    }
    auto idIn = [](const QString &column, const QStringList &ids) {
        backend::Filter filter;
        filter.column = column;
        filter.op = backend::FilterOp::In;
        filter.value = idArray(ids);
        return filter;
    };
    QList<backend::Filter> wanted{idIn(QStringLiteral("item_id"), items.keys())};
    if (!moving.isEmpty())
        wanted.append(idIn(kId, moving));
    const Records rows = co_await tx.from(QStringLiteral("batches"))
                             .select(QStringLiteral("id, company_id, item_id, batch_no, batch_stock"))
                             .anyOf(wanted)
                             .order(kId) // locks in one order for every writer
                             .execute();
    QHash<QString, QList<records::Batch>> batches;
    for (const Record &row : rows) {
        records::Batch batch = records::Batch::fromRecord(row);
        if (moving.contains(batch.id)) {
            batch.batchStock = batch.batchStock + perBatch.value(batch.id);
            const Record change{{QStringLiteral("batch_stock"), batch.batchStock.toStored()}};
            co_await backend::executeDeferred(tx, tx.from(QStringLiteral("batches")).update(change).eq(kId, batch.id));
        }
        if (items.contains(batch.itemId) && batch.companyId == items.value(batch.itemId).companyId)
            batches[batch.itemId].append(batch);
    }
    co_return batches;
}

// Units moved without naming a batch, on an item that has batches, belong to
// the stock it held outside batches, which its "OPENING" batch keeps: a sale
// made before the first batch and deleted after it returns its units there.
// Without that batch such a move changes nothing (the item holds the sum of
// its batches), the same both ways. True when the batch took the move.
QCoro::Task<bool> moveOutsideBatches(Transaction &tx, Decimal quantity, QList<records::Batch> &own)
{
    for (records::Batch &batch : own) {
        if (batch.batchNo != kOpeningBatchNo)
            continue;
        batch.batchStock = batch.batchStock + quantity;
        const Record change{{QStringLiteral("batch_stock"), batch.batchStock.toStored()}};
        co_await backend::executeDeferred(tx, tx.from(QStringLiteral("batches")).update(change).eq(kId, batch.id));
        co_return true;
    }
    co_return false;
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
    OrderedSums outsideBatches;
    for (const StockMove &move : moves) {
        if (move.itemId.isEmpty())
            continue;
        perItem.add(move.itemId, move.quantity);
        if (move.batchId.isEmpty())
            outsideBatches.add(move.itemId, move.quantity);
        else
            perBatch.add(move.batchId, move.quantity);
    }

    const QStringList itemIds = perItem.keys();
    if (itemIds.isEmpty())
        co_return;

    // Items before their batches, each by id: the one lock order of every
    // writer, so two moves on one item never wait for each other in a circle.
    const QHash<QString, records::Item> items = co_await readItems(tx, itemIds);
    const QHash<QString, QList<records::Batch>> batches = co_await moveAndReadBatches(tx, items, perBatch);
    for (const QString &itemId : itemIds) {
        QList<records::Batch> own = batches.value(itemId);
        if (!own.isEmpty() && !outsideBatches.value(itemId).isZero())
            co_await moveOutsideBatches(tx, outsideBatches.value(itemId), own);
        if (!own.isEmpty())
            co_await writeItemStock(tx, itemId, batchSum(own));
        else if (!perItem.value(itemId).isZero())
            co_await writeItemStock(tx, itemId, items.value(itemId).currentStock + perItem.value(itemId));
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
