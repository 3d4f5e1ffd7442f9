#include "core/items/item_removal.h"

#include "backend/backend_client.h"
#include "backend/conflict_retry.h"
#include "core/documents/purchase_kinds.h"
#include "core/documents/sales_kinds.h"
#include "core/records/record_fields.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

namespace sorvik::items {

namespace {

const QString kItems = QStringLiteral("items");
const QString kBatches = QStringLiteral("batches");
const QString kId = QStringLiteral("id");
const QString kItemId = QStringLiteral("item_id");
const QString kBatchId = QStringLiteral("batch_id");
const QString kName = QStringLiteral("name");
const QString kIdAndItem = QStringLiteral("id, item_id");
const QString kIdAndName = QStringLiteral("id, name");

QJsonArray idArray(const QStringList &ids)
{
    return QJsonArray::fromStringList(ids);
}

QCoro::Task<RemovedItem> removeItemOnce(backend::Record loadedItem)
{
    const QString itemId = loadedItem.value(kId).toString();
    std::unique_ptr<backend::Transaction> transaction = co_await backend::backend().begin();
    backend::Transaction &tx = *transaction;

    RemovedItem snapshot;
    // The stored row is fresher than the loaded copy; keep the copy when the
    // row is already gone.
    const std::optional<backend::Record> stored = co_await tx.from(kItems).select().eq(kId, itemId).maybeSingle();
    snapshot.item = stored.value_or(loadedItem);
    snapshot.batches = co_await tx.from(kBatches).select().eq(kItemId, itemId).execute();

    co_await tx.from(kBatches).remove().eq(kItemId, itemId).execute();
    co_await tx.from(kItems).remove().eq(kId, itemId).execute();
    co_await tx.commit();
    co_return snapshot;
}

// The ids, among `itemIds`, that a line of any document kind names
// directly or through one of the item's batches.
QCoro::Task<QSet<QString>> itemsOnLines(backend::Transaction &tx, QStringList itemIds)
{
    const QJsonArray ids = idArray(itemIds);
    QHash<QString, QString> itemOfBatch;
    const backend::Records batches = co_await tx.from(kBatches).select(kIdAndItem).in(kItemId, ids).execute();
    for (const backend::Record &batch : batches)
        itemOfBatch.insert(records::textOf(batch.value(kId)), records::textOf(batch.value(kItemId)));
    const QJsonArray batchIds = idArray(itemOfBatch.keys());

    QSet<QString> used;
    for (const documents::DocumentKind *kind : {&documents::invoiceKind(), &documents::creditNoteKind(),
             &documents::purchaseBillKind(), &documents::debitNoteKind()}) {
        const backend::Records byItem = co_await tx.from(kind->lineTable).select(kItemId).in(kItemId, ids).execute();
        for (const backend::Record &line : byItem)
            used.insert(records::textOf(line.value(kItemId)));
        if (batchIds.isEmpty())
            continue;
        const backend::Records byBatch
            = co_await tx.from(kind->lineTable).select(kBatchId).in(kBatchId, batchIds).execute();
        for (const backend::Record &line : byBatch)
            used.insert(itemOfBatch.value(records::textOf(line.value(kBatchId))));
    }
    co_return used;
}

QCoro::Task<ItemsRemoval> removeItemsOnce(QStringList itemIds)
{
    std::unique_ptr<backend::Transaction> transaction = co_await backend::backend().begin();
    backend::Transaction &tx = *transaction;
    ItemsRemoval removal;
    QCoro::Task<QSet<QString>> finding = itemsOnLines(tx, itemIds);
    const QSet<QString> used = co_await std::move(finding);

    QStringList free;
    for (const QString &id : std::as_const(itemIds)) {
        if (!used.contains(id))
            free.append(id);
    }
    if (!used.isEmpty()) {
        const QStringList usedIds(used.begin(), used.end());
        const QJsonArray keptIds = idArray(usedIds);
        const backend::Records kept = co_await tx.from(kItems).select(kIdAndName).in(kId, keptIds).execute();
        for (const QString &id : std::as_const(itemIds)) {
            for (const backend::Record &row : kept) {
                if (records::textOf(row.value(kId)) == id)
                    removal.keptNames.append(records::textOf(row.value(kName)));
            }
        }
    }
    if (!free.isEmpty()) {
        const QJsonArray freeIds = idArray(free);
        co_await tx.from(kBatches).remove().in(kItemId, freeIds).execute();
        co_await tx.from(kItems).remove().in(kId, freeIds).execute();
    }
    co_await tx.commit();
    removal.deleted = int(free.size());
    co_return removal;
}

} // namespace

// Runs again whole when another machine's save wins a conflict.
QCoro::Task<RemovedItem> removeItem(backend::Record loadedItem)
{
    const std::function<QCoro::Task<RemovedItem>()> attempt = [loadedItem] { return removeItemOnce(loadedItem); };
    co_return co_await backend::retryOnConflict(attempt);
}

QCoro::Task<void> restoreItem(RemovedItem snapshot)
{
    std::unique_ptr<backend::Transaction> transaction = co_await backend::backend().begin();
    backend::Transaction &tx = *transaction;
    co_await tx.from(kItems).insert(snapshot.item).select(kId).single();
    if (!snapshot.batches.isEmpty())
        co_await tx.from(kBatches).insert(snapshot.batches).execute();
    co_await tx.commit();
}

QCoro::Task<ItemsRemoval> removeItems(QStringList itemIds)
{
    itemIds.removeAll(QString());
    itemIds.removeDuplicates();
    const std::function<QCoro::Task<ItemsRemoval>()> attempt = [itemIds] { return removeItemsOnce(itemIds); };
    co_return co_await backend::retryOnConflict(attempt);
}

QString keptInBillsText(const QStringList &names)
{
    return QStringLiteral("%1 product%2 used in bills and %3 not deleted: %4")
        .arg(names.size())
        .arg(names.size() == 1 ? QStringLiteral(" is") : QStringLiteral("s are"))
        .arg(names.size() == 1 ? QStringLiteral("was") : QStringLiteral("were"))
        .arg(names.join(QStringLiteral(", ")));
}

} // namespace sorvik::items
