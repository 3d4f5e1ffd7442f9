#include "core/stock_movements.h"

#include "backend/backend_client.h"
#include "backend/deferred_write.h"
#include "backend/row_ids.h"
#include "backend/schema/item_columns.h"
#include "backend/schema/purchase_columns.h"
#include "backend/schema/purchase_return_columns.h"
#include "backend/schema/sales_columns.h"
#include "backend/select_list.h"
#include "core/documents/awaited_read.h"
#include "core/opening_batch.h"
#include "core/records/batch.h"
#include "core/records/item.h"
#include "core/records/record_fields.h"

#include <QHash>
#include <QJsonArray>
#include <QMap>
#include <QSet>

#include <optional>
#include <vector>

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

// The items a move names, as read and as the stock owner uses them.
struct ReadItems
{
    QList<QJsonObject> rows;
    QHash<QString, records::Item> items;
};

// The items by id, in one read (and so one lock, by id), with `extra`
// columns; a missing one throws. A database without one of `extra` refuses
// the read before it runs, and has every column read instead.
QCoro::Task<ReadItems> readItems(Transaction &tx, QStringList itemIds, QStringList extra = {})
{
    itemIds.sort();
    const QJsonArray ids = idArray(itemIds);
    const auto read = [&tx, &ids](const QString &columns) {
        return tx.from(kItems).select(columns).in(kId, ids).order(kId).execute(); // the one lock order
    };
    const QString columns = backend::selectList(QStringList { kItemColumns } + extra);
    ReadItems out;
    bool lacksExtra = false;
    auto namedTask = read(columns);
    try {
        out.rows = co_await namedTask;
    } catch (const BackendError &e) {
        if (extra.isEmpty() || e.code() != QLatin1String("42703"))
            throw;
        lacksExtra = true;
    }
    if (lacksExtra) {
        auto everyColumnTask = read(QStringLiteral("*"));
        out.rows = co_await everyColumnTask;
    }
    for (const Record &row : std::as_const(out.rows)) {
        const records::Item item = stockedItem(row);
        out.items.insert(item.id, item);
    }
    if (out.items.size() != itemIds.size())
        throw BackendError(QStringLiteral("The item no longer exists."));
    co_return out;
}

QCoro::Task<void> writeItemStock(Transaction &tx, QString itemId, Decimal stock)
{
    // The item was read (and so locked) by this transaction: it is still
    // there, and the write needs no answer of its own.
    const Record change { { StockItems::currentStock, stock.toStored() } }; // outside co_await: g++ 12
    co_await backend::executeDeferred(tx, tx.from(kItems).update(change).eq(kId, itemId));
}

// The batches' new stock, written once every move is known. New batches
// (the caller's, and "OPENING" batches made here) are written holding it,
// never written empty and then moved: in the order they were made, in one
// statement. Then one update per batch of rows this transaction read and
// locked, sent together in id order, the one lock order (an update names no
// indexed column, so no index page is written again). All are sent without
// waiting: a failure ends the save at its next call.
class BatchWrites
{
public:
    explicit BatchWrites(const QList<records::Batch> &made)
    {
        for (const records::Batch &batch : made)
            add(batch);
    }
    // A new batch, given an id here when it has none.
    records::Batch add(records::Batch batch)
    {
        if (batch.id.isEmpty())
            batch.id = backend::newRowId();
        m_made.append(batch.id);
        m_new.insert(batch.id, batch);
        m_after.insert(batch.id, batch.batchStock);
        return batch;
    }
    bool isNew(const QString &batchId) const { return m_new.contains(batchId); }
    records::Batch made(const QString &batchId) const { return m_new.value(batchId); }
    void set(const records::Batch &batch, Decimal stock)
    {
        if (isNew(batch.id))
            m_new[batch.id].batchStock = stock;
        else
            m_stocks.insert(batch.id, stock);
        m_after.insert(batch.id, stock);
    }
    // The stock a batch written here holds after the moves.
    Decimal after(const QString &batchId) const { return m_after.value(batchId); }

    QCoro::Task<void> write(Transaction &tx) const
    {
        QList<backend::Query> writes;
        if (!m_made.isEmpty()) {
            Records rows;
            rows.reserve(m_made.size());
            for (const QString &id : m_made)
                rows.append(m_new.value(id).toRecord());
            writes.append(tx.from(kBatches).insert(rows));
        }
        for (auto it = m_stocks.cbegin(); it != m_stocks.cend(); ++it) {
            const Record change { { kBatchStock, it.value().toStored() } };
            writes.append(tx.from(kBatches).update(change).eq(kId, it.key()));
        }
        if (!writes.isEmpty())
            co_await backend::executeDeferred(tx, writes);
    }

private:
    QStringList m_made;
    QHash<QString, records::Batch> m_new;
    QMap<QString, Decimal> m_stocks;
    QHash<QString, Decimal> m_after;
};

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

// Per company, those of the items receiving a new batch of it that have a
// batch of it already: one read per company (a document's batches share
// one) that stops at each item's first batch, so an item with a long history
// of batches costs no more. All reads go out before the first is awaited.
QCoro::Task<QHash<QString, QSet<QString>>> itemsWithBatches(Transaction &tx, QList<records::Batch> newBatches)
{
    QMap<QString, QStringList> receiving; // company -> its items, by id
    for (const records::Batch &batch : std::as_const(newBatches)) {
        QStringList &items = receiving[batch.companyId];
        if (!items.contains(batch.itemId))
            items.append(batch.itemId);
    }
    std::vector<QCoro::Task<Records>> reads;
    for (auto it = receiving.begin(); it != receiving.end(); ++it) {
        it->sort();
        reads.push_back(tx.from(kBatches)
                            .select(kItemId)
                            .in(kItemId, idArray(*it))
                            .eq(backend::columns::Batches::companyId, it.key())
                            .firstPer(kItemId)
                            .order(kItemId) // the items' lock order
                            .execute());
    }
    QList<documents::Awaited<Records>> firsts;
    for (QCoro::Task<Records> &read : reads) {
        auto readTask = documents::awaitKeepingFailure(std::move(read));
        firsts.append(co_await readTask);
    }
    QHash<QString, QSet<QString>> batched;
    const QStringList companies = receiving.keys();
    for (qsizetype i = 0; i < companies.size(); ++i) {
        QSet<QString> &items = batched[companies.at(i)];
        for (const Record &first : firsts[i].take())
            items.insert(records::textField(first, kItemId));
    }
    co_return batched;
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
    auto applyTask = applyStockMoves(tx, std::move(moves), Receipt()); // outside co_await: g++ 12
    const AppliedMoves applied = co_await applyTask;
    co_return applied.emptied;
}

QCoro::Task<AppliedMoves> applyStockMoves(Transaction &tx, StockMoves moves, Receipt receipt)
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
    BatchWrites batchWrites(receipt.newBatches);
    if (noBatch.keys().isEmpty()) {
        auto writeTask = batchWrites.write(tx); // outside co_await: g++ 12
        co_await writeTask;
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
        if (!batchWrites.isNew(batchId))
            unread.append(batchId);
    }
    QStringList outsideFirst;
    for (const QString &itemId : noBatch.keys()) {
        if (!noBatch.value(itemId).isZero())
            outsideFirst.append(itemId);
    }
    // Items before their batches, each by id: the one lock order of every
    // writer, so two moves on one item never wait for each other in a circle.
    // The reads go out at once, in that order (the items receiving a new
    // batch asked last whether they have one already); the batches' rows are
    // sorted once the items are known.
    auto itemsTask = readItems(tx, noBatch.keys(), receipt.itemColumns); // outside co_await: g++ 12
    auto rowsTask = readBatchRows(tx, unread, outsideFirst);
    auto batchedTask = itemsWithBatches(tx, receipt.newBatches);
    auto itemsRead = documents::awaitKeepingFailure(std::move(itemsTask));
    documents::Awaited<ReadItems> readItemRows = co_await itemsRead;
    auto rowsRead = documents::awaitKeepingFailure(std::move(rowsTask));
    documents::Awaited<Records> batchRows = co_await rowsRead;
    auto batchedRead = documents::awaitKeepingFailure(std::move(batchedTask));
    documents::Awaited<QHash<QString, QSet<QString>>> batchedIn = co_await batchedRead;
    AppliedMoves applied;
    ReadItems readRows = readItemRows.take();
    const QHash<QString, records::Item> &items = readRows.items;
    if (!receipt.companyId.isEmpty()) {
        for (const records::Item &item : items) {
            if (item.companyId != receipt.companyId)
                throw BackendError(QStringLiteral("The item no longer exists."));
        }
    }
    applied.items = std::move(readRows.rows);
    ReadBatches read = sortBatches(batchRows.take(), items, unread, outsideFirst);
    QHash<QString, QSet<QString>> batched = batchedIn.take();
    for (const QString &batchId : std::as_const(moving)) {
        if (batchWrites.isNew(batchId))
            read.named.insert(batchId, batchWrites.made(batchId));
    }
    applied.batches = read.named;

    // An item that holds stock outside batches and receives its first batch
    // of its own company: that stock first becomes its "OPENING" batch.
    for (const records::Batch &batch : std::as_const(receipt.newBatches)) {
        const records::Item item = items.value(batch.itemId);
        QSet<QString> &hasBatch = batched[item.companyId];
        if (!belongsTo(batch, item) || item.currentStock.isZero() || hasBatch.contains(item.id))
            continue;
        hasBatch.insert(item.id);
        read.holders.opening.insert(item.id, batchWrites.add(openingBatch(item, item.currentStock)));
        read.holders.batched.insert(item.id);
    }

    QHash<QString, Decimal> moved; // per item: how far its kept stock moves
    OrderedSums outside; // per item: units outside batches
    for (const QString &itemId : noBatch.keys())
        outside.add(itemId, noBatch.value(itemId));
    QStringList mayGo; // those that go once emptied and unnamed
    QStringList outsideLater; // items whose named batch is gone: read once more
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
        batchWrites.set(*found, after);
        moved[itemId] = moved.value(itemId) + quantity;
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
            batchWrites.set(opening, opening.batchStock + quantity);
            mayGo.append(opening.id);
        } else if (read.holders.batched.contains(itemId)) {
            batchWrites.add(openingBatch(items.value(itemId), quantity));
        }
    }

    auto batchesTask = batchWrites.write(tx); // outside co_await: g++ 12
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
        if (batchWrites.after(batchId).isZero() && !applied.emptied.contains(batchId))
            applied.emptied.append(batchId);
    }
    co_return applied;
}

QCoro::Task<Decimal> settleItemStock(Transaction &tx, QString itemId, WithoutBatches without)
{
    const QStringList one { itemId }; // outside co_await: g++ 12
    auto readTask = readItems(tx, one); // outside co_await: g++ 12
    const records::Item item = (co_await readTask).items.value(itemId);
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
