#include "core/documents/received_goods.h"

#include "backend/backend_error.h"
#include "backend/deferred_write.h"
#include "backend/row_ids.h"
#include "backend/schema/item_columns.h"
#include "backend/schema/purchase_columns.h"
#include "backend/schema/purchase_return_columns.h"
#include "backend/schema/sales_columns.h"
#include "backend/schema/text_lengths.h"
#include "backend/select_list.h"
#include "core/business_category.h"
#include "core/column_fallback.h"
#include "core/documents/awaited_read.h"
#include "core/documents/goods_cost.h"
#include "core/opening_batch.h"
#include "core/records/batch.h"
#include "core/records/item.h"
#include "core/records/record_fields.h"
#include "core/stock_movements.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <algorithm>
#include <optional>

namespace sorvik::documents {

using backend::BackendError;
using backend::Record;
using backend::Records;
using backend::Transaction;

namespace {

using GoodsItems = backend::columns::Items;
using GoodsBatches = backend::columns::Batches;
using GoodsLines = backend::columns::PurchaseBillItems;

const QString kGoodsId = QStringLiteral("id");
const QString kGoodsItems = GoodsItems::table;
const QString kGoodsBatches = GoodsBatches::table;
const QString kGoodsHsn = GoodsItems::hsnCode;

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
    // A name longer than any stored one names no item; it is not looked up
    // (a huge pattern is refused by the database) but left to the write,
    // which refuses it by its length.
    if (name.size() > backend::schema::kNameLength)
        co_return std::nullopt;
    const Records rows = co_await tx.from(kGoodsItems)
                             .select(kGoodsId)
                             .eq(GoodsItems::companyId, companyId)
                             .ilike(GoodsItems::name, backend::exactPattern(name))
                             .order(GoodsItems::createdAt)
                             .limit(1)
                             .execute();
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return records::textField(rows.first(), kGoodsId);
}

QCoro::Task<QString> createReceivedItem(
    Transaction &tx, const DocumentDraft &draft, const DocumentLine &line, const ReceivedBatch &received)
{
    // The id is made here, so the insert need not wait for its answer: a
    // failure ends the save at its next read.
    const QString id = backend::newRowId();
    const Record row {
        { kGoodsId, id },
        { GoodsItems::companyId, draft.companyId.value_or(QString()) },
        { GoodsItems::name, received.itemName },
        { GoodsItems::sku, received.sku },
        { GoodsItems::size, received.size },
        { GoodsItems::gstRate, line.gstRate.toStored() },
        { GoodsItems::currentStock, 0.0 },
        { GoodsItems::category, draft.businessCategory },
        { GoodsItems::purchasePrice, line.unitPrice.toStored() },
        { GoodsItems::defaultMrp, received.mrp.toStored() },
        { GoodsItems::salePrice, received.salePrice.toStored() },
    };
    co_await backend::executeDeferred(tx, tx.from(kGoodsItems).insert(row));
    co_return id;
}

// Which of `itemIds` have a batch of `companyId`: one read that stops at
// each item's first batch, so an item with a long history of batches costs
// no more.
QCoro::Task<QSet<QString>> itemsWithBatches(Transaction &tx, QStringList itemIds, QString companyId)
{
    const QJsonArray ids = goodsIdArray(itemIds); // outside co_await: g++ 12
    const Records firsts = co_await tx.from(kGoodsBatches)
                               .select(GoodsBatches::itemId)
                               .in(GoodsBatches::itemId, ids)
                               .eq(GoodsBatches::companyId, companyId)
                               .firstPer(GoodsBatches::itemId)
                               .order(GoodsBatches::itemId) // the items' lock order
                               .execute();
    QSet<QString> batched;
    for (const Record &first : firsts)
        batched.insert(records::textField(first, GoodsBatches::itemId));
    co_return batched;
}

// The items a save receives, by id (the one lock order), with what the save
// uses of them: the stock owner's columns, and the price and code compared
// before they are written. A database keeping the code under an older name
// refuses the read (before anything runs), and has every column read
// instead, so the writes see which names it holds.
QCoro::Task<Records> readReceivedItems(Transaction &tx, QJsonArray ids)
{
    auto namedTask = tx.from(kGoodsItems)
                         .select(backend::selectList({ GoodsItems::id, GoodsItems::companyId,
                             GoodsItems::currentStock, GoodsItems::purchasePrice, kGoodsHsn }))
                         .in(kGoodsId, ids)
                         .order(kGoodsId)
                         .execute();
    try {
        co_return co_await namedTask;
    } catch (const BackendError &e) {
        if (e.code() != QLatin1String("42703"))
            throw;
    }
    auto everyColumnTask
        = tx.from(kGoodsItems).select(QStringLiteral("*")).in(kGoodsId, ids).order(kGoodsId).execute();
    co_return co_await everyColumnTask;
}

// Stock an item holds outside batches becomes its "OPENING" batch, at the
// item's purchase price, before its first batch arrives: one read of the
// items (readReceivedItems, so the save reads them once) and, in the same
// flight, whether each has a batch of the save's company (items of one save
// share it; one of another company is looked up again in its own).
// Gives the item rows.
QCoro::Task<Records> openingBatchesFor(Transaction &tx, QStringList itemIds, QString companyId)
{
    itemIds.sort();
    const QJsonArray ids = goodsIdArray(itemIds); // outside co_await: g++ 12
    auto itemsTask = readReceivedItems(tx, ids);
    auto batchedTask = itemsWithBatches(tx, itemIds, companyId);
    auto itemsRead = awaitKeepingFailure(std::move(itemsTask));
    Awaited<Records> readItems = co_await itemsRead;
    auto batchedRead = awaitKeepingFailure(std::move(batchedTask));
    Awaited<QSet<QString>> readBatched = co_await batchedRead;
    const Records items = readItems.take();
    QSet<QString> batched = readBatched.take();
    if (items.size() != itemIds.size())
        throw BackendError(QStringLiteral("The item no longer exists."));
    QList<records::Item> stocked;
    for (const Record &row : items)
        stocked.append(stock::stockedItem(row));
    QStringList holding; // items with stock, in id order
    QHash<QString, records::Item> itemOf;
    QHash<QString, QStringList> holdingElsewhere; // company -> its items holding stock
    for (const records::Item &item : std::as_const(stocked)) {
        if (item.currentStock.isZero())
            continue;
        holding.append(item.id);
        itemOf.insert(item.id, item);
        if (item.companyId != companyId)
            holdingElsewhere[item.companyId].append(item.id);
    }
    if (holding.isEmpty())
        co_return items;
    for (auto it = holdingElsewhere.cbegin(); it != holdingElsewhere.cend(); ++it) {
        for (const QString &itemId : it.value())
            batched.remove(itemId);
        auto elsewhereTask = itemsWithBatches(tx, it.value(), it.key());
        batched.unite(co_await elsewhereTask);
    }
    Records openings;
    for (const QString &itemId : std::as_const(holding)) {
        if (batched.contains(itemId))
            continue;
        const records::Item &item = itemOf[itemId];
        records::Batch opening;
        opening.companyId = item.companyId;
        opening.itemId = itemId;
        opening.batchNo = stock::kOpeningBatchNo;
        opening.purchasePrice = item.purchasePrice;
        opening.batchStock = item.currentStock;
        opening.id = backend::newRowId();
        openings.append(opening.toRecord());
    }
    // One statement writes them all or fails the save at its next read.
    if (!openings.isEmpty())
        co_await backend::executeDeferred(tx, tx.from(kGoodsBatches).insert(openings));
    co_return items;
}

// Two stored or typed expiry texts naming the same moment (the backend may
// give a time back in another ISO form than it was written in).
bool sameMoment(const std::optional<QString> &a, const std::optional<QString> &b)
{
    if (!a || !b || a->isEmpty() || b->isEmpty())
        return a.value_or(QString()).isEmpty() == b.value_or(QString()).isEmpty();
    const QDateTime first = QDateTime::fromString(*a, Qt::ISODateWithMs);
    const QDateTime second = QDateTime::fromString(*b, Qt::ISODateWithMs);
    if (!first.isValid() || !second.isValid())
        return *a == *b;
    return first == second;
}

records::Batch newReceivedBatch(
    const DocumentDraft &draft, const DocumentLine &line, const ReceivedBatch &received)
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
    batch.id = backend::newRowId();
    return batch;
}

// Writes one change to every item of `itemIds`; an item gone meanwhile fails
// the save.
QCoro::Task<void> writeReceivedItems(Transaction *tx, QStringList itemIds, Record values)
{
    const QJsonArray ids = goodsIdArray(itemIds); // outside co_await: g++ 12
    const Records written
        = co_await tx->from(kGoodsItems).update(values).in(kGoodsId, ids).select(kGoodsId).execute();
    if (written.size() != itemIds.size())
        throw BackendError(QStringLiteral("The item no longer exists."));
}

// The HSN code goes to hsn_code, where this program keeps it. A database
// without that column keeps the code under an older name: the writer then
// tries those and drops what this one lacks as well.
QCoro::Task<void> writeReceivedChange(Transaction &tx, QStringList itemIds, Record change)
{
    Transaction *in = &tx;
    const std::optional<QString> hsn
        = change.contains(kGoodsHsn) ? std::optional(change.value(kGoodsHsn).toString()) : std::nullopt;
    if (!hsn) {
        co_await writeReceivedItems(in, itemIds, change);
        co_return;
    }
    try {
        auto writeTask = writeReceivedItems(in, itemIds, change);
        co_await writeTask;
        co_return;
    } catch (const BackendError &e) {
        if (refusedColumn(e.message()) != kGoodsHsn)
            throw;
    }
    change.remove(kGoodsHsn);
    for (const char *column : { "hsn_sac", "hsn" })
        change.insert(QString::fromLatin1(column), *hsn);
    const WriteAttempt attempt
        = [in, itemIds](Record values) { return writeReceivedItems(in, itemIds, std::move(values)); };
    auto fallbackTask = writeWithColumnFallback(change, 2, attempt, QStringLiteral("the item's HSN code"));
    co_await fallbackTask;
}

// What a purchase changes on an item: its price (the last line's, when
// above 0) and its HSN code (the last non-empty one).
struct ReceivedChange
{
    std::optional<Decimal> price;
    std::optional<QString> hsn;

    Record toRecord() const
    {
        Record change;
        if (price)
            change.insert(GoodsItems::purchasePrice, price->toStored());
        if (hsn)
            change.insert(kGoodsHsn, *hsn);
        return change;
    }

    // Whether it would leave the stored row as it is: the row already holds
    // its price and code. Compared as the written row would be, without
    // making it: most goods arrive again at the price and code of last time.
    bool isStoredIn(const Record &stored) const
    {
        const QString priceColumn = GoodsItems::purchasePrice;
        if (price
            && (!stored.contains(priceColumn)
                || records::decimalField(stored, priceColumn) != Decimal::fromStored(price->toStored())))
            return false;
        return !hsn || (stored.contains(kGoodsHsn) && records::textField(stored, kGoodsHsn) == *hsn);
    }
};

const QString kGoodsLines = GoodsLines::table;
const QString kGoodsBillDate = GoodsLines::billDate;
const QString kGoodsPrice = GoodsLines::purchasePrice;

// The price of the item's latest remaining purchase: the latest by bill
// date, then by when its bill was first saved (an edit writes the lines
// again, so their own times say nothing of that), then the bill's newest
// line. None when no remaining purchase line prices it. Aggregates only (a
// group per date, line or bill), so the server locks no other bill:
// documents come before items in the lock order, and the item's own lock
// already keeps its lines from changing.
QCoro::Task<std::optional<Decimal>> latestPurchasePrice(Transaction &tx, QString itemId)
{
    // Built before the co_awaits: g++ 12 mishandles temporaries inside one.
    const QString datesColumns = backend::selectList({ kGoodsBillDate, backend::rowCount() });
    const QString billColumns
        = backend::selectList({ kGoodsId, backend::columns::PurchaseBills::createdAt, backend::rowCount() });
    const Records dates = co_await tx.from(kGoodsLines)
                              .select(datesColumns)
                              .eq(GoodsLines::itemId, itemId)
                              .gt(kGoodsPrice, 0)
                              .order(kGoodsBillDate, false, false)
                              .limit(1)
                              .execute();
    if (dates.isEmpty())
        co_return std::nullopt;
    const QJsonValue date = dates.first().value(kGoodsBillDate);
    backend::Query sameDay = tx.from(kGoodsLines);
    sameDay
        .select(backend::selectList({ GoodsLines::purchaseBillId, GoodsLines::createdAt, kGoodsId,
            kGoodsPrice, backend::rowCount() }))
        .eq(GoodsLines::itemId, itemId)
        .gt(kGoodsPrice, 0);
    if (date.isNull() || date.isUndefined())
        sameDay.is(kGoodsBillDate, QJsonValue::Null);
    else
        sameDay.eq(kGoodsBillDate, date);
    const Records lines = co_await sameDay.execute();
    QStringList bills;
    for (const Record &line : lines)
        bills.append(records::textField(line, GoodsLines::purchaseBillId));
    bills.removeDuplicates();
    const QJsonArray billIds = goodsIdArray(bills); // outside co_await: g++ 12
    const Records saved = co_await tx.from(backend::columns::PurchaseBills::table)
                              .select(billColumns)
                              .in(kGoodsId, billIds)
                              .execute();
    QHash<QString, QDateTime> firstSaved;
    for (const Record &bill : saved)
        firstSaved.insert(records::textField(bill, kGoodsId),
            QDateTime::fromString(
                records::textField(bill, backend::columns::PurchaseBills::createdAt), Qt::ISODateWithMs));
    const auto later = [&firstSaved](const Record &a, const Record &b) {
        const QDateTime savedA = firstSaved.value(records::textField(a, GoodsLines::purchaseBillId));
        const QDateTime savedB = firstSaved.value(records::textField(b, GoodsLines::purchaseBillId));
        if (savedA != savedB)
            return savedA > savedB;
        const QString createdA = records::textField(a, GoodsLines::createdAt);
        const QString createdB = records::textField(b, GoodsLines::createdAt);
        if (createdA != createdB)
            return createdA > createdB;
        return records::textField(a, kGoodsId) > records::textField(b, kGoodsId);
    };
    const Record *latest = nullptr;
    for (const Record &line : lines) {
        if (!latest || later(line, *latest))
            latest = &line;
    }
    co_return records::decimalField(*latest, kGoodsPrice);
}

// Which of the items a purchase dated `billDate` receives have a remaining
// purchase dated later: theirs stays the item's price.
QCoro::Task<QSet<QString>> boughtLater(Transaction &tx, QStringList itemIds, QString billDate)
{
    const QJsonArray ids = goodsIdArray(itemIds); // outside co_await: g++ 12
    const QString columns = backend::selectList({ GoodsLines::itemId, backend::rowCount() });
    const Records later = co_await tx.from(kGoodsLines)
                              .select(columns)
                              .in(GoodsLines::itemId, ids)
                              .gt(kGoodsPrice, 0)
                              .gt(kGoodsBillDate, billDate)
                              .firstPer(GoodsLines::itemId)
                              .execute();
    QSet<QString> items;
    for (const Record &row : later)
        items.insert(records::textField(row, GoodsLines::itemId));
    co_return items;
}

} // namespace

QCoro::Task<ReceivedGoods> receiveGoods(Transaction &tx, DocumentDraft draft)
{
    if (draft.received.size() != draft.lines.size())
        throw BackendError(QStringLiteral("Every received line needs its product."));
    if (!draft.companyId)
        throw BackendError(QStringLiteral("No company selected"));

    QHash<QString, QString> byName; // lower-case name -> item resolved in this save
    QStringList items; // in the order first met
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

    auto openingTask = openingBatchesFor(tx, items, *draft.companyId);

    // Their ids are made here, while the writer runs the reads above; the
    // stock owner writes them, holding the lines' units.
    QList<records::Batch> batches;
    QList<qsizetype> kept;
    for (qsizetype i = 0; i < draft.lines.size(); ++i) {
        if (draft.lines.at(i).batchId) {
            kept.append(i);
            continue;
        }
        batches.append(newReceivedBatch(draft, draft.lines.at(i), draft.received.at(i)));
        draft.lines[i].batchId = batches.last().id;
    }
    Records stored = co_await openingTask;
    co_return ReceivedGoods { std::move(draft), std::move(stored), std::move(batches), std::move(kept) };
}

void keepStoredBatches(DocumentDraft &draft, const stock::StockMoves &stored)
{
    QHash<QString, QString> itemOf; // the stored lines' batches, by id
    for (const stock::StockMove &move : stored) {
        if (!move.batchId.isEmpty())
            itemOf.insert(move.batchId, move.itemId);
    }
    for (DocumentLine &line : draft.lines) {
        if (!line.batchId)
            continue;
        const auto found = itemOf.constFind(*line.batchId);
        if (found == itemOf.constEnd() || found.value() != line.itemId || line.itemId.isEmpty())
            line.batchId.reset();
        else
            itemOf.erase(found); // one line per batch
    }
}

QCoro::Task<void> updateKeptBatches(Transaction &tx, DocumentDraft draft, QList<qsizetype> keptLines)
{
    if (keptLines.isEmpty() || !draft.id)
        co_return;
    QStringList ids;
    for (const qsizetype i : std::as_const(keptLines))
        ids.append(*draft.lines.at(i).batchId);
    ids.sort(); // the one lock order: batches by id
    const QJsonArray idList = goodsIdArray(ids); // outside co_await: g++ 12
    const QString lineColumns = backend::selectList(
        { GoodsLines::batchId, GoodsLines::batchNo, kGoodsPrice, GoodsLines::expiryDate });
    const QString batchColumns = backend::selectList({ GoodsBatches::id, GoodsBatches::batchNo,
        GoodsBatches::purchasePrice, GoodsBatches::salePrice, GoodsBatches::mrp, GoodsBatches::expiryDate });
    // The stored lines, not yet rewritten: what the edit changed on them.
    const Records storedLines = co_await tx.from(kGoodsLines)
                                    .select(lineColumns)
                                    .eq(GoodsLines::purchaseBillId, *draft.id)
                                    .execute();
    QHash<QString, Record> lineOf;
    for (const Record &line : storedLines)
        lineOf.insert(records::textField(line, GoodsLines::batchId), line);
    // The stock owner read them already (and so locked them) where their
    // stock moved.
    const Records rows
        = co_await tx.from(kGoodsBatches).select(batchColumns).in(kGoodsId, idList).order(kGoodsId).execute();
    QHash<QString, records::Batch> stored;
    for (const Record &row : rows)
        stored.insert(records::textField(row, kGoodsId), records::Batch::fromRecord(row));
    const bool generated = categoryTraits(draft.businessCategory).generatedBatchNumbers;
    const auto differs = [](const std::optional<Decimal> &a, const std::optional<Decimal> &b) {
        return a.value_or(Decimal()) != b.value_or(Decimal());
    };
    QList<backend::Query> writes;
    QStringList repriced;
    for (const qsizetype i : std::as_const(keptLines)) {
        const DocumentLine &line = draft.lines.at(i);
        const ReceivedBatch &received = draft.received.at(i);
        const auto found = stored.constFind(*line.batchId);
        if (found == stored.constEnd())
            throw BackendError(QStringLiteral("The batch no longer exists."));
        // The number, expiry and price follow the line where the edit
        // changed them on it (a batch corrected in its own editor keeps
        // what the bill did not change); the MRP and selling price are the
        // batch's own, which the editor showed.
        const Record was = lineOf.value(*line.batchId);
        Record change;
        const QString typedNo = received.batchNo.value_or(QString());
        if (typedNo != records::textField(was, GoodsLines::batchNo)) {
            const QString number = typedNo.isEmpty() && generated ? found->batchNo : typedNo;
            if (number != found->batchNo)
                change.insert(GoodsBatches::batchNo, number);
        }
        if (!generated
            && !sameMoment(received.expiryDate, records::optionalTextField(was, GoodsLines::expiryDate))
            && !sameMoment(received.expiryDate, found->expiryDate))
            change.insert(GoodsBatches::expiryDate,
                received.expiryDate ? QJsonValue(*received.expiryDate) : QJsonValue(QJsonValue::Null));
        if (differs(line.unitPrice, records::optionalDecimalField(was, kGoodsPrice))
            && differs(line.unitPrice, found->purchasePrice)) {
            change.insert(kGoodsPrice, line.unitPrice.toStored());
            repriced.append(found->id);
        }
        if (differs(received.salePrice, found->salePrice))
            change.insert(GoodsBatches::salePrice, received.salePrice.toStored());
        if (differs(received.mrp, found->mrp))
            change.insert(GoodsBatches::mrp, received.mrp.toStored());
        if (!change.isEmpty())
            writes.append(tx.from(kGoodsBatches).update(change).eq(kGoodsId, found->id));
    }
    if (!writes.isEmpty())
        co_await backend::executeDeferred(tx, writes);
    // What the documents that took goods from a batch cost follows its price.
    // They are found while the batch is held, so a sale saved meanwhile is
    // either found here or prices itself after this commit. Their rows are
    // written after the batches, out of the one lock order: on the shared
    // server a sale waiting on the same rows makes one of the two a
    // deadlock's loser, which runs again whole (retryOnConflict).
    CostedDocuments costed;
    for (const QString &batchId : std::as_const(repriced)) {
        auto foundTask = documentsOfBatch(tx, batchId); // outside co_await: g++ 12
        costed.add(co_await foundTask);
    }
    if (!costed.invoices.isEmpty() || !costed.creditNotes.isEmpty()) {
        auto keepTask = keepCostedDocuments(tx, costed);
        co_await keepTask;
    }
}

QCoro::Task<void> updateReceivedItems(Transaction &tx, DocumentDraft draft, Records storedItems)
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
    // A new bill prices its items unless a purchase dated later remains; an
    // edit's prices are worked out again once its lines are written
    // (restorePurchasePrices), since it may no longer be the latest.
    QStringList priced;
    for (const QString &itemId : std::as_const(items)) {
        if (!draft.id && priceOf.value(itemId) > Decimal())
            priced.append(itemId);
    }
    QSet<QString> later;
    if (!priced.isEmpty()) {
        auto laterTask = boughtLater(tx, priced, draft.date.date().toString(Qt::ISODate));
        later = co_await laterTask;
    }
    QHash<QString, ReceivedChange> changeOf;
    for (const QString &itemId : std::as_const(items)) {
        ReceivedChange change;
        if (priced.contains(itemId) && !later.contains(itemId))
            change.price = priceOf.value(itemId);
        if (hsnOf.contains(itemId))
            change.hsn = hsnOf.value(itemId);
        if (change.price || change.hsn)
            changeOf.insert(itemId, change);
    }
    if (changeOf.isEmpty())
        co_return;

    // Items whose stored price and code already hold the change are left as
    // they are.
    QStringList changing = changeOf.keys();
    changing.sort(); // the one lock order: items by id
    for (const Record &row : std::as_const(storedItems)) {
        const QString itemId = records::textField(row, kGoodsId);
        if (const auto found = changeOf.constFind(itemId);
            found != changeOf.constEnd() && found->isStoredIn(row))
            changeOf.remove(itemId);
    }

    // Items taking the same values share one write.
    QList<std::pair<Record, QStringList>> writes;
    for (const QString &itemId : std::as_const(changing)) {
        if (!changeOf.contains(itemId))
            continue;
        const Record change = changeOf.value(itemId).toRecord();
        auto same = std::find_if(
            writes.begin(), writes.end(), [&change](const auto &w) { return w.first == change; });
        if (same == writes.end())
            writes.append({ change, QStringList { itemId } });
        else
            same->second.append(itemId);
    }
    // The items were read (and so locked) in this transaction: where
    // they hold every column written, the writes need no answer and go
    // together; a database keeping the code under another name is written
    // one change at a time, trying its names.
    const bool columnsKnown = std::all_of(writes.cbegin(), writes.cend(), [&storedItems](const auto &w) {
        return std::all_of(storedItems.cbegin(), storedItems.cend(), [&w](const Record &row) {
            const QStringList columns = w.first.keys();
            return std::all_of(columns.cbegin(), columns.cend(),
                [&row](const QString &column) { return row.contains(column); });
        });
    });
    if (columnsKnown && !storedItems.isEmpty()) {
        QList<backend::Query> queries;
        for (const auto &[change, itemIds] : std::as_const(writes))
            queries.append(tx.from(kGoodsItems).update(change).in(kGoodsId, goodsIdArray(itemIds)));
        co_await backend::executeDeferred(tx, queries);
        co_return;
    }
    for (const auto &[change, itemIds] : std::as_const(writes)) {
        auto writeTask = writeReceivedChange(tx, itemIds, change);
        co_await writeTask;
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
        auto settleTask = stock::settleItemStock(tx, itemId, stock::WithoutBatches::HoldsNothing);
        co_await settleTask;
    }
}

QCoro::Task<void> restorePurchasePrices(Transaction &tx, QStringList itemIds)
{
    itemIds.removeAll(QString());
    itemIds.removeDuplicates();
    itemIds.sort(); // the one lock order: items by id
    const QString price = GoodsItems::purchasePrice;
    for (const QString &itemId : std::as_const(itemIds)) {
        const std::optional<Record> item
            = co_await tx.from(kGoodsItems).select(QStringLiteral("*")).eq(kGoodsId, itemId).maybeSingle();
        if (!item)
            continue; // removed with its last use
        auto latestTask = latestPurchasePrice(tx, itemId); // outside co_await: g++ 12
        const std::optional<Decimal> latest = co_await latestTask;
        const std::optional<Decimal> restored
            = latest ? latest : records::optionalDecimalField(*item, GoodsItems::ownPurchasePrice);
        if (!restored || records::optionalDecimalField(*item, price) == restored)
            continue;
        Record change;
        change.insert(price, restored->toStored());
        co_await tx.from(kGoodsItems).update(change).eq(kGoodsId, itemId).execute();
    }
}

QCoro::Task<void> removeItemsLeftUnused(Transaction &tx, QStringList itemIds)
{
    itemIds.removeAll(QString());
    itemIds.removeDuplicates();
    itemIds.sort(); // the one lock order: items by id
    // Per table, one read that stops at each item's first row; an aggregate,
    // so the server locks no other document's line (documents come before
    // items in the lock order).
    // Every table names its item alike.
    QStringList unused = itemIds;
    const QString item = GoodsLines::itemId;
    const QString columns = backend::selectList({ item, backend::rowCount() });
    const QStringList tables { kGoodsLines, backend::columns::SaleBillItems::table,
        backend::columns::SalesReturnItems::table, backend::columns::PurchaseReturnItems::table,
        kGoodsBatches };
    for (const QString &table : tables) {
        if (unused.isEmpty())
            break;
        const QJsonArray ids = goodsIdArray(unused); // outside co_await: g++ 12
        const Records named = co_await tx.from(table).select(columns).in(item, ids).firstPer(item).execute();
        for (const Record &row : named)
            unused.removeAll(records::textField(row, item));
    }
    if (unused.isEmpty())
        co_return;
    const QJsonArray ids = goodsIdArray(unused);
    co_await tx.from(kGoodsItems).remove().in(kGoodsId, ids).execute();
}

} // namespace sorvik::documents
