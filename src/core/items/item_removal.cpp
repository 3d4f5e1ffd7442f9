/*
 * Deletes items together with their batches and can put a single deleted item back. Both deletes
 * check the right first, then hand a whole transaction to retryOnConflict(), so each attempt has
 * to do all its reads and writes itself. The single delete leaves it to the database to refuse an
 * item in use and returns a snapshot, while the bulk delete searches the document lines and keeps
 * the items it finds there. restoreItem() writes such a snapshot back, without a retry.
 */
#include "core/items/item_removal.h"

#include "backend/backend_client.h"
#include "backend/conflict_retry.h"
#include "backend/schema/item_columns.h"
#include "backend/schema/sales_columns.h"
#include "backend/select_list.h"
#include "core/company_scope.h"
#include "core/documents/purchase_kinds.h"
#include "core/documents/sales_kinds.h"
#include "core/items/item_guards.h"
#include "core/permission_names.h"
#include "core/records/record_fields.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

namespace sorvik::items {

namespace {

const QString kRemovalItems = backend::columns::Items::table;
const QString kRemovalBatches = backend::columns::Batches::table;
const QString kRemovalId = QStringLiteral("id");
const QString kRemovalCompany = backend::columns::Items::companyId;
// Lines of every kind name their item and batch alike.
const QString kRemovalItemId = backend::columns::SaleBillItems::itemId;
const QString kRemovalBatchId = backend::columns::SaleBillItems::batchId;
const QString kRemovalName = backend::columns::Items::name;
// This list and the next are built from the constants above and must stay below them: values at
// this level are set up in the order they are written.
const QString kRemovalIdAndItem = backend::selectList({ kRemovalId, kRemovalItemId });
const QString kRemovalIdAndName = backend::selectList({ kRemovalId, kRemovalName });

QJsonArray removalIdArray(const QStringList &ids)
{
    return QJsonArray::fromStringList(ids);
}

// The arguments come by value because a coroutine may be suspended while the caller's own objects
// go away.
QCoro::Task<RemovedItem> removeItemOnce(backend::Record loadedItem, QString companyId)
{
    const QString itemId = loadedItem.value(kRemovalId).toString();
    // A throw anywhere below leaves before commit(), so the deletes take effect together or not at
    // all.
    std::unique_ptr<backend::Transaction> transaction = co_await backend::backend().begin();
    backend::Transaction &tx = *transaction;

    RemovedItem snapshot;
    // The stored row is fresher than the loaded copy; keep the copy when the
    // row is already gone.
    const std::optional<backend::Record> stored
        = co_await tx.from(kRemovalItems).select().eq(kRemovalId, itemId).maybeSingle();
    // removeItem() has checked the company of the loaded copy; this checks the row as it is stored
    // now, which may differ from the copy.
    if (stored && records::textOf(stored->value(kRemovalCompany)) != companyId)
        throw backend::BackendError(otherCompanyRefusal(), QStringLiteral("42501"));
    snapshot.item = stored.value_or(loadedItem);
    // Has to be read before the deletes below, since these are the rows restoreItem() will insert
    // again.
    snapshot.batches = co_await tx.from(kRemovalBatches).select().eq(kRemovalItemId, itemId).execute();

    // Batches refer to the item by its id, so they go first.
    co_await tx.from(kRemovalBatches).remove().eq(kRemovalItemId, itemId).execute();
    // If the row is already gone this matches nothing, and the commit still goes through.
    co_await tx.from(kRemovalItems).remove().eq(kRemovalId, itemId).eq(kRemovalCompany, companyId).execute();
    co_await tx.commit();
    co_return snapshot;
}

// The ids, among `itemIds`, that a line of any document kind names
// directly or through one of the item's batches.
QCoro::Task<QSet<QString>> itemsOnLines(backend::Transaction &tx, QStringList itemIds)
{
    const QJsonArray ids = removalIdArray(itemIds);
    // Leads from a batch back to its item, for lines found by their batch. With batch b1 of item
    // i1 the hash holds b1 -> i1, so a line naming b1 marks i1 as used.
    QHash<QString, QString> itemOfBatch;
    const backend::Records batches
        = co_await tx.from(kRemovalBatches).select(kRemovalIdAndItem).in(kRemovalItemId, ids).execute();
    for (const backend::Record &batch : batches)
        itemOfBatch.insert(
            records::textOf(batch.value(kRemovalId)), records::textOf(batch.value(kRemovalItemId)));
    const QJsonArray batchIds = removalIdArray(itemOfBatch.keys());

    QSet<QString> used;
    // Only the kinds listed here are searched. A further kind whose lines name items must be
    // added, or removeItems() would not see that its items are in use.
    for (const documents::DocumentKind *kind : { &documents::invoiceKind(), &documents::creditNoteKind(),
             &documents::purchaseBillKind(), &documents::debitNoteKind() }) {
        // An item may stand on many lines; the set folds the repeats into one id.
        const backend::Records byItem
            = co_await tx.from(kind->lineTable).select(kRemovalItemId).in(kRemovalItemId, ids).execute();
        for (const backend::Record &line : byItem)
            used.insert(records::textOf(line.value(kRemovalItemId)));
        // Without batches the second query could match nothing, so it is left out and the loop
        // goes on to the next kind.
        if (batchIds.isEmpty())
            continue;
        const backend::Records byBatch = co_await tx.from(kind->lineTable)
                                             .select(kRemovalBatchId)
                                             .in(kRemovalBatchId, batchIds)
                                             .execute();
        for (const backend::Record &line : byBatch)
            used.insert(itemOfBatch.value(records::textOf(line.value(kRemovalBatchId))));
    }
    co_return used;
}

QCoro::Task<ItemsRemoval> removeItemsOnce(QStringList itemIds, QString companyId)
{
    std::unique_ptr<backend::Transaction> transaction = co_await backend::backend().begin();
    backend::Transaction &tx = *transaction;
    // All of them go or none: one of another company refuses them all.
    auto checking = refuseRowsOfOtherCompanies(tx.from(kRemovalItems), itemIds, companyId);
    co_await checking;
    ItemsRemoval removal;
    QCoro::Task<QSet<QString>> finding = itemsOnLines(tx, itemIds);
    // The search runs in the same transaction as the deletes and again on each retry, so a line
    // saved by another machine in between is not judged by an old answer.
    const QSet<QString> used = co_await std::move(finding);

    QStringList free;
    for (const QString &id : std::as_const(itemIds)) {
        if (!used.contains(id))
            free.append(id);
    }
    if (!used.isEmpty()) {
        // From here to the end of the block only names are gathered, for the message to the user;
        // which items stay is already settled by the set.
        const QStringList usedIds(used.begin(), used.end());
        const QJsonArray keptIds = removalIdArray(usedIds);
        const backend::Records kept
            = co_await tx.from(kRemovalItems).select(kRemovalIdAndName).in(kRemovalId, keptIds).execute();
        // Walking itemIds on the outside gives the names in the caller's order, which neither the
        // set nor the query promises.
        for (const QString &id : std::as_const(itemIds)) {
            for (const backend::Record &row : kept) {
                if (records::textOf(row.value(kRemovalId)) == id)
                    removal.keptNames.append(records::textOf(row.value(kRemovalName)));
            }
        }
    }
    // Skipped when every item is in use, so no delete is sent with an empty list of ids.
    if (!free.isEmpty()) {
        const QJsonArray freeIds = removalIdArray(free);
        co_await tx.from(kRemovalBatches).remove().in(kRemovalItemId, freeIds).execute();
        co_await tx.from(kRemovalItems)
            .remove()
            .in(kRemovalId, freeIds)
            .eq(kRemovalCompany, companyId)
            .execute();
    }
    co_await tx.commit();
    // Counts ids, not rows the database removed, so an item already gone is included. Three ids
    // with one of them on a bill give deleted = 2 and one kept name.
    removal.deleted = int(free.size());
    co_return removal;
}

} // namespace

// Runs again whole when another machine's save wins a conflict.
QCoro::Task<RemovedItem> removeItem(Session session, backend::Record loadedItem)
{
    requireInventoryAccess(session, permission::action::remove);
    const QString company = requireSessionCompanyRow(session, loadedItem);
    // The closure holds copies and passes copies on, so each run starts from the same arguments
    // whatever an earlier run did with its own.
    const std::function<QCoro::Task<RemovedItem>()> attempt
        = [loadedItem, company] { return removeItemOnce(loadedItem, company); };
    co_return co_await backend::retryOnConflict(attempt);
}

QCoro::Task<void> restoreItem(Session session, RemovedItem snapshot)
{
    // The undo of a delete: it asks the right the delete asked.
    requireInventoryAccess(session, permission::action::remove);
    requireSessionCompanyRow(session, snapshot.item);
    // Each batch is checked by itself, because the insert below writes the company its row names.
    for (const backend::Record &batch : std::as_const(snapshot.batches))
        requireSessionCompanyRow(session, batch);
    std::unique_ptr<backend::Transaction> transaction = co_await backend::backend().begin();
    backend::Transaction &tx = *transaction;
    // The item goes in before the batches that refer to its id. Its stock comes back as a column
    // of the snapshot, so no stock is settled here.
    co_await tx.from(kRemovalItems).insert(snapshot.item).select(kRemovalId).single();
    if (!snapshot.batches.isEmpty())
        co_await tx.from(kRemovalBatches).insert(snapshot.batches).execute();
    co_await tx.commit();
}

QCoro::Task<ItemsRemoval> removeItems(Session session, QStringList itemIds)
{
    requireInventoryAccess(session, permission::action::remove);
    const QString company = sessionCompany(session);
    // Empty and repeated ids would be counted as deleted, since the count is the length of the id
    // list. The ids "a", "", "a" come down to "a".
    itemIds.removeAll(QString());
    itemIds.removeDuplicates();
    const std::function<QCoro::Task<ItemsRemoval>()> attempt
        = [itemIds, company] { return removeItemsOnce(itemIds, company); };
    co_return co_await backend::retryOnConflict(attempt);
}

QString keptInBillsText(const QStringList &names)
{
    // One name gives "1 product is used in bills and was not deleted: Tea". The names are filled
    // in last, so a product name that contains something like %3 is not taken for a placeholder.
    return QStringLiteral("%1 product%2 used in bills and %3 not deleted: %4")
        .arg(names.size())
        .arg(names.size() == 1 ? QStringLiteral(" is") : QStringLiteral("s are"))
        .arg(names.size() == 1 ? QStringLiteral("was") : QStringLiteral("were"))
        .arg(names.join(QStringLiteral(", ")));
}

} // namespace sorvik::items
