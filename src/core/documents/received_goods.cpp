#include "core/documents/received_goods.h"

#include "backend/backend_error.h"
#include "core/business_category.h"
#include "core/column_fallback.h"
#include "core/records/batch.h"
#include "core/records/record_fields.h"
#include "core/stock_movements.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QSet>

namespace sorvik::documents {

using backend::BackendError;
using backend::Record;
using backend::Records;
using backend::Transaction;

namespace {

const QString kGoodsId = QStringLiteral("id");
const QString kGoodsItems = QStringLiteral("items");
const QString kGoodsBatches = QStringLiteral("batches");

QJsonArray goodsIdArray(const QStringList &ids)
{
    QJsonArray array;
    for (const QString &id : ids)
        array.append(id);
    return array;
}

QString goodsNowMs()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch());
}

QCoro::Task<std::optional<QString>> itemNamed(Transaction &tx, QString companyId, QString name)
{
    const Records rows = co_await tx.from(kGoodsItems)
                             .select(kGoodsId)
                             .eq(QStringLiteral("company_id"), companyId)
                             .ilike(QStringLiteral("name"), backend::exactPattern(name))
                             .order(QStringLiteral("created_at"))
                             .limit(1)
                             .execute();
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return records::textField(rows.first(), kGoodsId);
}

QCoro::Task<QString> createReceivedItem(Transaction &tx, const DocumentDraft &draft, const DocumentLine &line,
                                const ReceivedBatch &received)
{
    const Record row{
        {QStringLiteral("company_id"), draft.companyId.value_or(QString())},
        {QStringLiteral("name"), received.itemName},
        {QStringLiteral("sku"), received.sku},
        {QStringLiteral("size"), received.size},
        {QStringLiteral("gst_rate"), line.gstRate.toStored()},
        {QStringLiteral("current_stock"), 0.0},
        {QStringLiteral("category"), draft.businessCategory},
        {QStringLiteral("purchase_price"), line.unitPrice.toStored()},
        {QStringLiteral("default_mrp"), received.mrp.toStored()},
        {QStringLiteral("sale_price"), received.salePrice.toStored()},
    };
    const Record inserted = co_await tx.from(kGoodsItems).insert(row).select(kGoodsId).single();
    co_return records::textField(inserted, kGoodsId);
}

// Stock an item holds outside batches becomes its "OPENING" batch, at the
// item's purchase price, before its first batch arrives.
QCoro::Task<void> openingBatchFor(Transaction &tx, QString itemId)
{
    const std::optional<Record> item = co_await tx.from(kGoodsItems)
                                           .select(QStringLiteral("id, company_id, current_stock, purchase_price"))
                                           .eq(kGoodsId, itemId)
                                           .maybeSingle();
    if (!item)
        throw BackendError(QStringLiteral("The item no longer exists."));
    const Decimal stock = records::decimalField(*item, QStringLiteral("current_stock"));
    if (stock.isZero())
        co_return;
    const QString company = records::textField(*item, QStringLiteral("company_id"));
    const Records held = co_await tx.from(kGoodsBatches)
                             .select(kGoodsId)
                             .eq(QStringLiteral("item_id"), itemId)
                             .eq(QStringLiteral("company_id"), company)
                             .limit(1)
                             .execute();
    if (!held.isEmpty())
        co_return;
    records::Batch opening;
    opening.companyId = company;
    opening.itemId = itemId;
    opening.batchNo = QStringLiteral("OPENING");
    opening.purchasePrice = records::optionalDecimalField(*item, QStringLiteral("purchase_price"));
    opening.batchStock = stock;
    const Record row = opening.toRecord();
    co_await tx.from(kGoodsBatches).insert(row).select(kGoodsId).single();
}

Record newReceivedBatch(const DocumentDraft &draft, const DocumentLine &line, const ReceivedBatch &received)
{
    const bool generated = categoryTraits(draft.businessCategory).generatedBatchNumbers;
    records::Batch batch;
    batch.companyId = draft.companyId.value_or(QString());
    batch.itemId = line.itemId;
    batch.batchNo = received.batchNo ? *received.batchNo
                                     : (generated ? QStringLiteral("GEN-") + goodsNowMs() : QString());
    batch.purchasePrice = line.unitPrice;
    batch.salePrice = received.salePrice;
    batch.mrp = received.mrp;
    batch.batchStock = Decimal(); // the line's stock move fills it
    if (!generated)
        batch.expiryDate = received.expiryDate;
    return batch.toRecord();
}

QCoro::Task<void> writeReceivedItem(Transaction *tx, QString itemId, Record values)
{
    const Records written = co_await tx->from(kGoodsItems).update(values).eq(kGoodsId, itemId).select(kGoodsId).execute();
    if (written.isEmpty())
        throw BackendError(QStringLiteral("The item no longer exists."));
}

} // namespace

QCoro::Task<DocumentDraft> receiveGoods(Transaction &tx, DocumentDraft draft)
{
    if (draft.received.size() != draft.lines.size())
        throw BackendError(QStringLiteral("Every received line needs its product."));
    if (!draft.companyId)
        throw BackendError(QStringLiteral("No company selected"));

    QHash<QString, QString> byName; // lower-case name -> item resolved in this save
    QStringList items;              // in the order first met
    for (qsizetype i = 0; i < draft.lines.size(); ++i) {
        DocumentLine &line = draft.lines[i];
        const ReceivedBatch &received = draft.received.at(i);
        const QString key = received.itemName.trimmed().toLower();
        if (line.itemId.isEmpty() && byName.contains(key))
            line.itemId = byName.value(key);
        if (line.itemId.isEmpty()) {
            const std::optional<QString> found = co_await itemNamed(tx, *draft.companyId, received.itemName);
            if (found) {
                line.itemId = *found;
            } else {
                auto createTask = createReceivedItem(tx, draft, line, received);
                line.itemId = co_await createTask;
            }
            byName.insert(key, line.itemId);
        }
        if (!items.contains(line.itemId))
            items.append(line.itemId);
    }

    for (const QString &itemId : items)
        co_await openingBatchFor(tx, itemId);

    Records batches;
    for (qsizetype i = 0; i < draft.lines.size(); ++i)
        batches.append(newReceivedBatch(draft, draft.lines.at(i), draft.received.at(i)));
    const Records inserted = co_await tx.from(kGoodsBatches).insert(batches).select(kGoodsId).execute();
    if (inserted.size() != batches.size())
        throw BackendError(QStringLiteral("Could not save the new batches."));
    for (qsizetype i = 0; i < draft.lines.size(); ++i)
        draft.lines[i].batchId = records::textField(inserted.at(i), kGoodsId);
    co_return draft;
}

QCoro::Task<void> updateReceivedItems(Transaction &tx, DocumentDraft draft)
{
    QStringList items;
    QHash<QString, Decimal> priceOf;
    QHash<QString, QString> hsnOf;
    for (qsizetype i = 0; i < draft.lines.size(); ++i) {
        const DocumentLine &line = draft.lines.at(i);
        if (!items.contains(line.itemId))
            items.append(line.itemId);
        priceOf.insert(line.itemId, line.unitPrice);
        const QString hsn = draft.received.value(i).hsn.trimmed();
        if (!hsn.isEmpty())
            hsnOf.insert(line.itemId, hsn);
    }
    for (const QString &itemId : items) {
        Record change;
        if (priceOf.value(itemId) > Decimal())
            change.insert(QStringLiteral("purchase_price"), priceOf.value(itemId).toStored());
        if (hsnOf.contains(itemId)) {
            for (const char *column : {"hsn_sac", "hsn", "hsn_code"})
                change.insert(QString::fromLatin1(column), hsnOf.value(itemId));
        }
        if (change.isEmpty())
            continue;
        // Older databases keep the code under another name: the writer drops
        // the columns this one lacks.
        Transaction *in = &tx;
        const WriteAttempt attempt = [in, itemId](Record values) { return writeReceivedItem(in, itemId, std::move(values)); };
        co_await writeWithColumnFallback(change, 3, attempt, QStringLiteral("the item's HSN code"));
    }
}

QCoro::Task<void> removeOwnedBatches(Transaction &tx, QStringList batchIds, QStringList itemIds)
{
    batchIds.removeAll(QString());
    batchIds.removeDuplicates();
    if (!batchIds.isEmpty()) {
        const QJsonArray ids = goodsIdArray(batchIds); // outside co_await: g++ 12
        co_await tx.from(kGoodsBatches).remove().in(kGoodsId, ids).execute();
    }
    itemIds.removeAll(QString());
    itemIds.removeDuplicates();
    itemIds.sort(); // the one lock order: items by id
    for (const QString &itemId : std::as_const(itemIds)) {
        auto settleTask = stock::settleItemStock(tx, itemId);
        co_await settleTask;
    }
}

QCoro::Task<void> removeItemsLeftUnused(Transaction &tx, QStringList itemIds)
{
    itemIds.removeAll(QString());
    itemIds.removeDuplicates();
    for (const QString &itemId : std::as_const(itemIds)) {
        bool named = false;
        for (const char *table : {"purchase_bill_items", "sale_bill_items", "sales_return_items",
                                  "purchase_return_items", "batches"}) {
            const Records rows = co_await tx.from(QString::fromLatin1(table))
                                     .select(QStringLiteral("item_id"))
                                     .eq(QStringLiteral("item_id"), itemId)
                                     .limit(1)
                                     .execute();
            if (!rows.isEmpty()) {
                named = true;
                break;
            }
        }
        if (!named)
            co_await tx.from(kGoodsItems).remove().eq(kGoodsId, itemId).execute();
    }
}

} // namespace sorvik::documents
