/*
 * Creates items with their batches, imports products one at a time and sets one column on many
 * items. Creating and importing check the right, the rows and the company first, then run one
 * whole transaction per attempt through retryOnConflict(). Within it the batches are inserted
 * before the stock owner settles the item, because the item's stock is the sum of its batches. The
 * bulk edit checks its request and hands the writing to setOnItems().
 */
#include "core/items/item_writes.h"

#include "core/items/bulk_item_update.h"
#include "core/items/item_guards.h"

#include "backend/backend_client.h"
#include "backend/conflict_retry.h"
#include "backend/schema/item_columns.h"
#include "backend/schema/text_lengths.h"
#include "core/company_scope.h"
#include "core/opening_batch.h"
#include "core/permission_names.h"
#include "core/stock_movements.h"

#include <functional>
#include <memory>

namespace sorvik::items {

namespace {

using Items = backend::columns::Items;
using Batches = backend::columns::Batches;

// Inserts the item and its batches, one after the other in the order
// given, then lets the stock owner set the item's stock.
QCoro::Task<QString> insertItemWithBatches(
    backend::Transaction &tx, backend::Record item, backend::Records batches)
{
    // The caller owns the transaction: it must keep it alive until this ends and commit it
    // afterwards.
    const backend::Record inserted = co_await tx.from(Items::table).insert(item).select(Items::id).single();
    const QString itemId = inserted.value(Items::id).toString();
    // Without an id the batches could not be tied to the item, so this stops before any of them is
    // inserted, and the caller never reaches its commit.
    if (itemId.isEmpty())
        throw backend::BackendError(QStringLiteral("The new item came back without an id"));
    // The loop variable is a copy, as the item's id is written into it.
    for (backend::Record batch : batches) {
        batch.insert(Batches::itemId, itemId);
        co_await tx.from(Batches::table).insert(batch).select(Batches::id).single();
    }
    // Comes after the last insert so that the sum covers every batch; it also runs when there are
    // none.
    co_await stock::settleItemStock(tx, itemId);
    co_return itemId;
}

// Stock the item held outside batches first becomes its "OPENING" batch,
// then the item holds the sum of its batches.
QCoro::Task<void> addBatchToItem(backend::Transaction &tx, QString itemId, backend::Record batch)
{
    // Must come before the insert. An item with 5 units outside batches and a new batch of 3 ends
    // at 8; without this step settling would count the new batch alone and leave 3.
    co_await stock::keepStockOutsideBatches(tx, itemId);
    batch.insert(Batches::itemId, itemId);
    co_await tx.from(Batches::table).insert(batch).select(Batches::id).single();
    co_await stock::settleItemStock(tx, itemId);
}

// The query is handed in so that one search serves both the import, inside its transaction, and
// heldItemId(), outside any.
QCoro::Task<QString> heldItemIn(backend::Query query, QString name, QString companyId)
{
    // ilike() takes a pattern in which % and _ are wildcards, so the name goes through
    // exactPattern(). Ordering by creation before the limit settles which product is meant when
    // several share the name.
    const backend::Records found = co_await query.select(Items::id)
                                       .eq(Items::companyId, companyId)
                                       .ilike(Items::name, backend::exactPattern(name.trimmed()))
                                       .order(Items::createdAt, true)
                                       .limit(1)
                                       .execute();
    co_return found.isEmpty() ? QString() : found.first().value(Items::id).toString();
}

QCoro::Task<QString> createItemOnce(backend::Record item, backend::Records batches)
{
    std::unique_ptr<backend::Transaction> transaction = co_await backend::backend().begin();
    backend::Transaction &tx = *transaction;
    const QString itemId = co_await insertItemWithBatches(tx, item, batches);
    co_await tx.commit();
    co_return itemId;
}

QCoro::Task<ImportedItem> importItemOnce(
    QString companyId, backend::Record item, std::optional<backend::Record> batch, HeldName held)
{
    using Kind = ImportedItem::Kind;
    std::unique_ptr<backend::Transaction> transaction = co_await backend::backend().begin();
    backend::Transaction &tx = *transaction;
    const QString name = item.value(Items::name).toString();
    // Searched inside the transaction, so a run after a conflict looks again and can find a
    // product another machine has just added under this name.
    QCoro::Task<QString> checking = heldItemIn(tx.from(Items::table), name, companyId);
    const QString heldId = co_await std::move(checking);
    if (!heldId.isEmpty()) {
        // A held name without a batch is kept out even under StockAdded, as there is no stock to
        // add. Returning without a commit is enough because nothing has been written.
        if (held == HeldName::KeptOut || !batch)
            co_return ImportedItem { Kind::KeptOut, {} };
        // Only the batch is taken over: the prices and other details of the imported row do not
        // reach the product already held.
        co_await addBatchToItem(tx, heldId, *batch);
        co_await tx.commit();
        co_return ImportedItem { Kind::StockAdded, heldId };
    }
    backend::Records batches;
    if (batch)
        batches.append(*batch);
    const QString itemId = co_await insertItemWithBatches(tx, item, batches);
    co_await tx.commit();
    co_return ImportedItem { Kind::Made, itemId };
}

} // namespace

QCoro::Task<QString> createItem(Session session, backend::Record item, backend::Records batches)
{
    requireInventoryAccess(session, permission::action::create);
    // The row counts as new, so a missing name is refused and not just an empty one.
    refuseItemRow(item, true);
    // Read once, so that all batches are judged by the same day even around midnight.
    const QDate today = QDate::currentDate();
    for (const backend::Record &batch : std::as_const(batches))
        refuseBatchRow(batch, today);
    // Each row carries its own company, so the item and every batch are checked one by one.
    requireSessionCompanyRow(session, item);
    for (const backend::Record &batch : std::as_const(batches))
        requireSessionCompanyRow(session, batch);
    const std::function<QCoro::Task<QString>()> attempt
        = [item, batches] { return createItemOnce(item, batches); };
    co_return co_await backend::retryOnConflict(attempt);
}

QCoro::Task<ImportedItem> importItem(Session session, QString companyId, backend::Record item,
    std::optional<backend::Record> batch, HeldName held)
{
    requireInventoryAccess(session, permission::action::create);
    if (companyId.isEmpty())
        throw backend::BackendError(QStringLiteral("No company selected"));
    refuseItemRow(item, true);
    if (batch)
        refuseBatchRow(*batch, QDate::currentDate());
    // The id steers the search for a held name, while the rows carry the company they are stored
    // under. All three are checked so that the search and the inserts stay within the session's
    // company.
    requireSessionCompany(session, companyId);
    requireSessionCompanyRow(session, item);
    if (batch)
        requireSessionCompanyRow(session, *batch);
    const std::function<QCoro::Task<ImportedItem>()> attempt
        = [companyId, item, batch, held] { return importItemOnce(companyId, item, batch, held); };
    co_return co_await backend::retryOnConflict(attempt);
}

// Reads outside any transaction, so the answer may be out of date by the time of a write;
// importItemOnce() therefore searches again for itself.
QCoro::Task<QString> heldItemId(QString name, QString companyId)
{
    // A name longer than any stored one is held by no product.
    if (QStringView(name).trimmed().size() > backend::schema::textLimitOf(Items::table, Items::name))
        co_return QString();
    // No temporaries inside the co_await: g++ 12 may destroy them twice.
    QCoro::Task<QString> looking = heldItemIn(backend::backend().from(Items::table), name, companyId);
    co_return co_await std::move(looking);
}

bool isBulkEditColumn(const QString &column)
{
    static const QStringList columns { Items::salePrice, Items::category, Items::gstRate, Items::hsnCode,
        Items::defaultMrp, Items::minimumStockQuantity };
    return columns.contains(column);
}

QCoro::Task<std::optional<backend::BackendError>> updateItemsColumn(
    Session session, QStringList ids, QString column, QJsonValue value)
{
    // Stands outside the try on purpose of the contract: a refusal is thrown to the caller, while
    // a failure of the write below is returned as a value.
    refuseBulkEdit(session, column, value);
    // One transaction: all the items change or none does.
    try {
        co_await setOnItems(session, std::move(ids), std::move(column), std::move(value));
    } catch (const backend::BackendError &error) {
        // Given back whole, with its code; the handler below can keep only the text.
        co_return error;
    } catch (const std::exception &error) {
        co_return backend::BackendError(QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}

} // namespace sorvik::items
