#include "core/stock_movements.h"

#include "backend/backend_client.h"
#include "backend/deferred_write.h"
#include "backend/schema/item_columns.h"
#include "backend/schema/purchase_columns.h"
#include "backend/schema/purchase_return_columns.h"
#include "backend/schema/sales_columns.h"
#include "backend/select_list.h"
#include "core/opening_batch.h"
#include "core/records/batch.h"
#include "core/records/item.h"
#include "core/records/record_fields.h"

#include <QHash>
#include <QJsonArray>
#include <QMap>
#include <QSet>

#include <optional>

namespace sorvik::stock {

using backend::BackendError;
using backend::Record;
using backend::Records;
using backend::Transaction;

namespace {

using StockItems = backend::columns::Items;
using StockBatches = backend::columns::Batches;

const QString kId = QStringLiteral("id");
const QString kItems = StockItems::table;
const QString kBatches = StockBatches::table;
const QString kItemId = StockBatches::itemId;
const QString kBatchStock = StockBatches::batchStock;
const QString kMovedCompany = StockItems::companyId;
const QString kBatchColumns = backend::selectList({ StockBatches::id, StockBatches::companyId, kItemId,
    StockBatches::batchNo, kBatchStock, StockBatches::purchasePrice });
// The item columns the stock owner uses.
const QString kItemColumns = backend::selectList(
    { StockItems::id, kMovedCompany, StockItems::currentStock, StockItems::purchasePrice });

// The document lines that may name a batch; each names it alike.
const QString kLineBatch = backend::columns::SaleBillItems::batchId;
const QString kLineTables[]
    = { backend::columns::SaleBillItems::table, backend::columns::SalesReturnItems::table,
          backend::columns::PurchaseBillItems::table, backend::columns::PurchaseReturnItems::table };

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

// The items by id, in one read (and so one lock, by id); a missing one throws.
QCoro::Task<QHash<QString, records::Item>> readItems(Transaction &tx, QStringList itemIds)
{
    itemIds.sort();
    const QJsonArray ids = idArray(itemIds);
    const Records rows = co_await tx.from(kItems)
                             .select(kItemColumns)
                             .in(kId, ids)
                             .order(kId) // locks in one order for every writer
                             .execute();
    QHash<QString, records::Item> items;
    for (const Record &row : rows) {
        const records::Item item = stockedItem(row);
        items.insert(item.id, item);
    }
    if (items.size() != itemIds.size())
        throw BackendError(QStringLiteral("The item no longer exists."));
    co_return items;
}

QCoro::Task<void> writeItemStock(Transaction &tx, QString itemId, Decimal stock)
{
    // The item was read (and so locked) by this transaction: it is still
    // there, and the write needs no answer of its own.
    const Record change { { StockItems::currentStock, stock.toStored() } }; // outside co_await: g++ 12
    co_await backend::executeDeferred(tx, tx.from(kItems).update(change).eq(kId, itemId));
}

// The batches' new stock, written once every move is known: one update per
// batch of rows this transaction read and locked, sent together in id
// order, the one lock order (an update names no indexed column, so no
// index page is written again).
class BatchStocks
{
public:
    void set(const records::Batch &batch, Decimal stock) { m_stocks.insert(batch.id, stock); }
    QCoro::Task<void> write(Transaction &tx) const
    {
        QList<backend::Query> writes;
        for (auto it = m_stocks.cbegin(); it != m_stocks.cend(); ++it) {
            const Record change { { kBatchStock, it.value().toStored() } };
            writes.append(tx.from(kBatches).update(change).eq(kId, it.key()));
        }
        if (!writes.isEmpty())
            co_await backend::executeDeferred(tx, writes);
    }

private:
    QMap<QString, Decimal> m_stocks;
};

// The caller's new batches in the order it made them, each as the moves
// left it (`moved`, by id; one the moves did not name as it was made), in
// one statement sent without waiting: a failure ends the save at its next
// call.
QCoro::Task<void> writeNewBatches(
    Transaction &tx, QList<records::Batch> made, QHash<QString, records::Batch> moved)
{
    if (made.isEmpty())
        co_return;
    Records rows;
    rows.reserve(made.size());
    for (const records::Batch &batch : std::as_const(made))
        rows.append(moved.value(batch.id, batch).toRecord());
    co_await backend::executeDeferred(tx, tx.from(kBatches).insert(rows));
}

bool belongsTo(const records::Batch &batch, const records::Item &item)
{
    return batch.itemId == item.id && batch.companyId == item.companyId;
}

// Where units outside batches go, per item: its "OPENING" batch, or whether
// it has any batch of its own company at all.
struct OutsideHolders
{
    QHash<QString, records::Batch> opening;
    QSet<QString> batched;

    void take(const records::Batch &batch, const records::Item &item)
    {
        if (!belongsTo(batch, item))
            return;
        batched.insert(item.id);
        if (batch.batchNo == kOpeningBatchNo && !opening.contains(item.id))
            opening.insert(item.id, batch);
    }
};

struct ReadBatches
{
    QHash<QString, records::Batch> named;
    OutsideHolders holders;
};

// In one read (and so one lock, by id): the batches named by id, and every
// batch of the items that move units outside batches (an item sold without a
// batch seldom has many; the batches of the others are not read).
QCoro::Task<Records> readBatchRows(Transaction &tx, QStringList batchIds, QStringList outsideItems)
{
    if (batchIds.isEmpty() && outsideItems.isEmpty())
        co_return Records();
    auto idIn = [](const QString &column, const QStringList &ids) {
        backend::Filter filter;
        filter.column = column;
        filter.op = backend::FilterOp::In;
        filter.value = idArray(ids);
        return filter;
    };
    QList<backend::Filter> wanted;
    if (!batchIds.isEmpty())
        wanted.append(idIn(kId, batchIds));
    if (!outsideItems.isEmpty())
        wanted.append(idIn(kItemId, outsideItems));
    co_return co_await tx.from(kBatches).select(kBatchColumns).anyOf(wanted).order(kId).execute();
}

ReadBatches sortBatches(const Records &rows, const QHash<QString, records::Item> &items,
    const QStringList &batchIds, const QStringList &outsideItems)
{
    ReadBatches read;
    const QSet<QString> named(batchIds.cbegin(), batchIds.cend());
    const QSet<QString> outside(outsideItems.cbegin(), outsideItems.cend());
    for (const Record &row : rows) {
        const records::Batch batch = records::Batch::fromRecord(row);
        if (named.contains(batch.id))
            read.named.insert(batch.id, batch);
        if (outside.contains(batch.itemId))
            read.holders.take(batch, items.value(batch.itemId));
    }
    return read;
}

QCoro::Task<void> insertOpeningBatch(Transaction &tx, records::Item item, Decimal stock)
{
    records::Batch opening;
    opening.companyId = item.companyId;
    opening.itemId = item.id;
    opening.batchNo = kOpeningBatchNo;
    opening.purchasePrice = item.purchasePrice.value_or(Decimal());
    opening.batchStock = stock;
    const Record row = opening.toRecord(); // no expiry
    co_await tx.from(kBatches).insert(row).select(kId).single();
}

} // namespace

// Only these columns: an item has many others, and a save turns its rows
// into items while the writer waits for its next statement.
records::Item stockedItem(const QJsonObject &row)
{
    records::Item item;
    item.id = records::textField(row, kId);
    item.companyId = records::textField(row, kMovedCompany);
    item.currentStock = records::decimalField(row, StockItems::currentStock);
    item.purchasePrice = records::optionalDecimalField(row, StockItems::purchasePrice);
    return item;
}

QCoro::Task<void> removeUnnamedBatches(Transaction &tx, QStringList batchIds)
{
    if (batchIds.isEmpty())
        co_return;
    batchIds.sort();
    QSet<QString> named;
    for (const QString &table : kLineTables) {
        const QJsonArray ids = idArray(batchIds);
        const Records rows = co_await tx.from(table).select(kLineBatch).in(kLineBatch, ids).execute();
        for (const Record &row : rows)
            named.insert(row.value(kLineBatch).toString());
    }
    QStringList unnamed;
    for (const QString &id : std::as_const(batchIds)) {
        if (!named.contains(id))
            unnamed.append(id);
    }
    if (unnamed.isEmpty())
        co_return;
    const QJsonArray ids = idArray(unnamed);
    co_await tx.from(kBatches).remove().in(kId, ids).execute();
}

namespace {

QCoro::Task<QList<records::Batch>> readItemBatches(Transaction &tx, records::Item item)
{
    const Records rows = co_await tx.from(kBatches)
                             .select(kBatchColumns)
                             .eq(kItemId, item.id)
                             .eq(kMovedCompany, item.companyId)
                             .order(kId) // locks in one order for every writer
                             .execute();
    QList<records::Batch> batches;
    for (const Record &row : rows)
        batches.append(records::Batch::fromRecord(row));
    co_return batches;
}

} // namespace

StockMoves reversed(const StockMoves &moves)
{
    StockMoves back = moves;
    for (StockMove &move : back)
        move.quantity = -move.quantity;
    return back;
}

QCoro::Task<QStringList> applyStockMoves(Transaction &tx, StockMoves moves)
{
    auto applyTask
        = applyStockMoves(tx, std::move(moves), QList<records::Batch>()); // outside co_await: g++ 12
    const AppliedMoves applied = co_await applyTask;
    co_return applied.emptied;
}

QCoro::Task<AppliedMoves> applyStockMoves(Transaction &tx, StockMoves moves, QList<records::Batch> newBatches)
{
    OrderedSums noBatch; // per item: units that name no batch
    OrderedSums perBatch;
    QHash<QString, QString> itemOfBatch;
    QSet<QString> madeByDocument;
    for (const StockMove &move : moves) {
        if (move.itemId.isEmpty())
            continue;
        noBatch.add(move.itemId, Decimal());
        const QString &key = move.batchId;
        if (!key.isEmpty()) {
            perBatch.add(key, move.quantity);
            if (!itemOfBatch.contains(key))
                itemOfBatch.insert(key, move.itemId);
            if (move.batchMadeByDocument)
                madeByDocument.insert(key);
        } else {
            noBatch.add(move.itemId, move.quantity);
        }
    }
    // New batches are written holding their moves, never written empty and
    // then moved.
    QHash<QString, records::Batch> unwritten;
    for (const records::Batch &batch : std::as_const(newBatches))
        unwritten.insert(batch.id, batch);
    if (noBatch.keys().isEmpty()) {
        co_await writeNewBatches(tx, newBatches, {});
        co_return AppliedMoves();
    }

    QStringList moving;
    for (const QString &batchId : perBatch.keys()) {
        if (!perBatch.value(batchId).isZero())
            moving.append(batchId);
    }
    moving.sort();
    QStringList unread; // every batch named but the new ones
    for (const QString &batchId : std::as_const(moving)) {
        if (!unwritten.contains(batchId))
            unread.append(batchId);
    }
    QStringList outsideFirst;
    for (const QString &itemId : noBatch.keys()) {
        if (!noBatch.value(itemId).isZero())
            outsideFirst.append(itemId);
    }
    // Items before their batches, each by id: the one lock order of every
    // writer, so two moves on one item never wait for each other in a circle.
    // Both reads go out at once, in that order; the batches' rows are sorted
    // once the items are known.
    auto itemsTask = readItems(tx, noBatch.keys()); // outside co_await: g++ 12
    auto rowsTask = readBatchRows(tx, unread, outsideFirst);
    const QHash<QString, records::Item> items = co_await itemsTask;
    const Records batchRows = co_await rowsTask;
    ReadBatches read = sortBatches(batchRows, items, unread, outsideFirst);
    for (const QString &batchId : std::as_const(moving)) {
        if (unwritten.contains(batchId))
            read.named.insert(batchId, unwritten.value(batchId));
    }
    AppliedMoves applied;
    applied.batches = read.named;

    QHash<QString, Decimal> moved; // per item: how far its kept stock moves
    OrderedSums outside; // per item: units outside batches
    for (const QString &itemId : noBatch.keys())
        outside.add(itemId, noBatch.value(itemId));
    QHash<QString, Decimal> stockAfter; // the batches written, as they are now
    QStringList mayGo; // those that go once emptied and unnamed
    QStringList outsideLater; // items whose named batch is gone: read once more
    BatchStocks batchStocks;
    for (const QString &batchId : std::as_const(moving)) {
        const QString itemId = itemOfBatch.value(batchId);
        const Decimal quantity = perBatch.value(batchId);
        const auto found = read.named.constFind(batchId);
        if (found == read.named.constEnd() || !belongsTo(*found, items.value(itemId))) {
            // A batch that is gone (or not the item's): the units stay the item's.
            outside.add(itemId, quantity);
            if (!outsideFirst.contains(itemId) && !outsideLater.contains(itemId))
                outsideLater.append(itemId);
            continue;
        }
        const Decimal after = found->batchStock + quantity;
        if (unwritten.contains(batchId))
            unwritten[batchId].batchStock = after;
        else
            batchStocks.set(*found, after);
        moved[itemId] = moved.value(itemId) + quantity;
        stockAfter.insert(batchId, after);
        if (madeByDocument.contains(batchId) || found->batchNo == kOpeningBatchNo)
            mayGo.append(batchId);
        auto opening = read.holders.opening.find(itemId); // a line may name it too
        if (opening != read.holders.opening.end() && opening->id == batchId)
            opening->batchStock = after;
    }
    if (!outsideLater.isEmpty()) {
        outsideLater.sort();
        auto laterTask = readBatchRows(tx, {}, outsideLater);
        const Records laterRows = co_await laterTask;
        const ReadBatches later = sortBatches(laterRows, items, {}, outsideLater);
        for (auto it = later.holders.opening.cbegin(); it != later.holders.opening.cend(); ++it)
            read.holders.opening.insert(it.key(), it.value());
        read.holders.batched.unite(later.holders.batched);
    }

    for (const QString &itemId : outside.keys()) {
        const Decimal quantity = outside.value(itemId);
        if (quantity.isZero())
            continue;
        moved[itemId] = moved.value(itemId) + quantity;
        if (read.holders.opening.contains(itemId)) {
            const records::Batch &opening = read.holders.opening[itemId];
            const Decimal after = opening.batchStock + quantity;
            batchStocks.set(opening, after);
            stockAfter.insert(opening.id, after);
            mayGo.append(opening.id);
        } else if (read.holders.batched.contains(itemId)) {
            co_await insertOpeningBatch(tx, items.value(itemId), quantity);
        }
    }

    auto newBatchesTask = writeNewBatches(tx, newBatches, unwritten); // outside co_await: g++ 12
    co_await newBatchesTask;
    auto batchesTask = batchStocks.write(tx); // outside co_await: g++ 12
    co_await batchesTask;
    // Every item's new stock in one statement: an upsert on the id of rows
    // this transaction read and locked, so it only ever updates them.
    Records itemStocks;
    for (const QString &itemId : noBatch.keys()) {
        if (moved.value(itemId).isZero())
            continue;
        const records::Item &item = items.value(itemId);
        itemStocks.append(Record { { kId, itemId }, { kMovedCompany, item.companyId },
            { StockItems::currentStock, (item.currentStock + moved.value(itemId)).toStored() } });
    }
    if (!itemStocks.isEmpty())
        co_await backend::executeDeferred(tx, tx.from(kItems).upsert(itemStocks));
    for (const QString &batchId : std::as_const(mayGo)) {
        if (stockAfter.value(batchId).isZero() && !applied.emptied.contains(batchId))
            applied.emptied.append(batchId);
    }
    co_return applied;
}

QCoro::Task<Decimal> settleItemStock(Transaction &tx, QString itemId, WithoutBatches without)
{
    const QStringList one { itemId }; // outside co_await: g++ 12
    const QHash<QString, records::Item> items = co_await readItems(tx, one);
    const records::Item item = items.value(itemId);
    const QList<records::Batch> batches = co_await readItemBatches(tx, item);
    if (batches.isEmpty() && without == WithoutBatches::KeepsStock)
        co_return item.currentStock;
    Decimal sum;
    for (const records::Batch &batch : batches)
        sum = sum + batch.batchStock;
    if (sum != item.currentStock)
        co_await writeItemStock(tx, itemId, sum);
    co_return sum;
}

} // namespace sorvik::stock
