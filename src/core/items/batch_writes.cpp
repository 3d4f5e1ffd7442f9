#include "core/items/batch_writes.h"

#include "backend/backend_client.h"
#include "backend/conflict_retry.h"
#include "backend/schema/item_columns.h"
#include "core/company_scope.h"
#include "core/documents/goods_cost.h"
#include "core/items/item_guards.h"
#include "core/opening_batch.h"
#include "core/permission_names.h"
#include "core/stock_movements.h"

#include <functional>

namespace sorvik::items {

using backend::BackendError;
using backend::Record;
using backend::Records;
using backend::Transaction;

namespace {

const QString kBatchWriteId = QStringLiteral("id");
const QString kItemsTable = backend::columns::Items::table;
const QString kBatchesTable = backend::columns::Batches::table;
const QString kBatchPrice = backend::columns::Batches::purchasePrice;
const QString kBatchItem = backend::columns::Batches::itemId;
const QString kBatchCompany = backend::columns::Batches::companyId;
const QString kItemCompany = backend::columns::Items::companyId;
// Ran into another machine's save: the whole edit runs again.
const QString kNamedMeanwhile = QStringLiteral("40001");

// Runs `write` in a fresh transaction, settles the item's stock and commits;
// the whole of it again after a conflict.
template <typename T>
QCoro::Task<T> inItemTransaction(QString itemId, std::function<QCoro::Task<T>(Transaction &)> write,
    stock::WithoutBatches without = stock::WithoutBatches::KeepsStock)
{
    const std::function<QCoro::Task<T>()> attempt = [itemId, write, without]() -> QCoro::Task<T> {
        std::unique_ptr<Transaction> transaction = co_await backend::backend().begin();
        Transaction &tx = *transaction;
        T result = co_await write(tx);
        co_await stock::settleItemStock(tx, itemId, without);
        co_await tx.commit();
        co_return result;
    };
    co_return co_await backend::retryOnConflict(attempt);
}

// The item, when it is one of the company's; an item of another company
// is refused as one that is gone.
QCoro::Task<void> lockCompanyItem(Transaction &tx, QString itemId, QString companyId)
{
    const Records items = co_await tx.from(kItemsTable)
                              .select(kBatchWriteId)
                              .eq(kBatchWriteId, itemId)
                              .eq(kItemCompany, companyId)
                              .execute();
    if (items.isEmpty())
        throw BackendError(QStringLiteral("The item no longer exists."));
}

// The item, then its batches by id (as the stock owner reads them).
QCoro::Task<void> lockItemAndBatches(Transaction &tx, QString itemId, QString companyId)
{
    auto itemTask = lockCompanyItem(tx, itemId, companyId); // outside co_await: g++ 12
    co_await itemTask;
    co_await tx.from(kBatchesTable)
        .select(kBatchWriteId)
        .eq(kBatchItem, itemId)
        .order(kBatchWriteId)
        .execute();
}

} // namespace

QCoro::Task<Records> fetchItemBatches(QString itemId)
{
    co_return co_await backend::backend()
        .from(kBatchesTable)
        .select()
        .eq(kBatchItem, itemId)
        .order(backend::columns::Batches::createdAt, false, false)
        .execute();
}

QCoro::Task<Record> fetchItem(QString itemId)
{
    co_return co_await backend::backend().from(kItemsTable).select().eq(kBatchWriteId, itemId).single();
}

QCoro::Task<Record> addItemBatch(Session session, QString itemId, Record batch)
{
    requireInventoryAccess(session, permission::action::create);
    refuseBatchRow(batch, QDate::currentDate());
    const QString company = requireSessionCompanyRow(session, batch);
    batch.insert(kBatchItem, itemId);
    const std::function<QCoro::Task<Record>(Transaction &)> write
        = [itemId, batch, company](Transaction &tx) -> QCoro::Task<Record> {
        auto itemTask = lockCompanyItem(tx, itemId, company); // outside co_await: g++ 12
        co_await itemTask;
        co_await stock::keepStockOutsideBatches(tx, itemId);
        co_return co_await tx.from(kBatchesTable).insert(batch).select().single();
    };
    co_return co_await inItemTransaction(itemId, write);
}

QCoro::Task<Record> saveItemBatch(Session session, QString itemId, QString batchId, Record changes)
{
    requireInventoryAccess(session, permission::action::edit);
    refuseBatchRow(changes, QDate::currentDate());
    refuseCompanyChange(session, changes);
    const QString company = sessionCompany(session);
    // What the documents of this batch cost follows its price.
    const bool reprices = changes.contains(kBatchPrice);
    // The documents to lock first, kept from one try to the next.
    auto held = std::make_shared<documents::CostedDocuments>();
    const std::function<QCoro::Task<Record>()> attempt
        = [itemId, batchId, changes, reprices, held, company]() -> QCoro::Task<Record> {
        std::unique_ptr<Transaction> transaction = co_await backend::backend().begin();
        Transaction &tx = *transaction;
        // The one lock order of every writer: the documents, then the
        // item, then its batches by id.
        if (reprices) {
            auto foundTask = documents::documentsOfBatch(tx, batchId); // outside co_await: g++ 12
            held->add(co_await foundTask);
            auto lockTask = documents::lockCostedDocuments(tx, *held);
            co_await lockTask;
        }
        auto itemTask = lockItemAndBatches(tx, itemId, company);
        co_await itemTask;
        documents::CostedDocuments naming;
        if (reprices) {
            // A bill saved before the batch was held may name it now:
            // start again holding it too (after a pause, as after a conflict),
            // never locking it out of order.
            auto namingTask = documents::documentsOfBatch(tx, batchId);
            naming = co_await namingTask;
            if (!held->holds(naming)) {
                held->add(naming);
                co_await tx.rollback();
                throw BackendError(QStringLiteral("New bills named the batch meanwhile."), kNamedMeanwhile);
            }
        }
        const Records written = co_await tx.from(kBatchesTable)
                                    .update(changes)
                                    .eq(kBatchWriteId, batchId)
                                    .eq(kBatchCompany, company)
                                    .select()
                                    .execute();
        if (written.isEmpty())
            throw BackendError(QStringLiteral("The batch no longer exists."));
        if (reprices) {
            auto keepTask = documents::keepCostedDocuments(tx, naming);
            co_await keepTask;
        }
        co_await stock::settleItemStock(tx, itemId, stock::WithoutBatches::KeepsStock);
        co_await tx.commit();
        co_return written.first();
    };
    co_return co_await backend::retryOnConflict(attempt);
}

QCoro::Task<void> deleteItemBatch(Session session, QString itemId, QString batchId)
{
    requireInventoryAccess(session, permission::action::remove);
    const QString company = sessionCompany(session);
    const std::function<QCoro::Task<bool>(Transaction &)> write
        = [itemId, batchId, company](Transaction &tx) -> QCoro::Task<bool> {
        // The one lock order of every writer: the item, then its batches by
        // id, and only then the batch goes; removing it first would hold the
        // batch while waiting for the item a save holds on its way to it.
        auto lockTask = lockItemAndBatches(tx, itemId, company); // outside co_await: g++ 12
        co_await lockTask;
        // A batch of another company is refused; one already gone is no error.
        auto checkTask = refuseRowsOfOtherCompanies(tx.from(kBatchesTable), { batchId }, company);
        co_await checkTask;
        co_await tx.from(kBatchesTable)
            .remove()
            .eq(kBatchWriteId, batchId)
            .eq(kBatchCompany, company)
            .execute();
        co_return true;
    };
    co_await inItemTransaction(itemId, write, stock::WithoutBatches::HoldsNothing);
}

QCoro::Task<Record> saveItemMaster(Session session, QString itemId, Record changes)
{
    requireInventoryAccess(session, permission::action::edit);
    refuseItemRow(changes, false);
    refuseCompanyChange(session, changes);
    const QString company = sessionCompany(session);
    const std::function<QCoro::Task<Record>(Transaction &)> write
        = [itemId, changes, company](Transaction &tx) -> QCoro::Task<Record> {
        const Records written = co_await tx.from(kItemsTable)
                                    .update(changes)
                                    .eq(kBatchWriteId, itemId)
                                    .eq(kItemCompany, company)
                                    .select()
                                    .execute();
        if (written.isEmpty())
            throw BackendError(QStringLiteral("The item no longer exists."));
        co_return written.first();
    };
    co_return co_await inItemTransaction(itemId, write);
}

} // namespace sorvik::items
