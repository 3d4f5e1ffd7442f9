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

// What a purchase's lines bring to their items: each item's last price and
// last non-empty HSN code, the items in the order first met.
struct LineValues
{
    QStringList items;
    QHash<QString, Decimal> priceOf;
    QHash<QString, QString> hsnOf;
    // A new bill prices its items unless a purchase dated later remains; an
    // edit's prices are worked out again once its lines are written
    // (restorePurchasePrices), since it may no longer be the latest.
    QStringList priced;
};

LineValues lineValues(const DocumentDraft &draft)
{
    LineValues values;
    for (qsizetype i = 0; i < draft.lines.size(); ++i) {
        const DocumentLine &line = draft.lines.at(i);
        if (!values.items.contains(line.itemId))
            values.items.append(line.itemId);
        values.priceOf.insert(line.itemId, line.unitPrice);
        const QString hsn = draft.received.value(i).hsn.trimmed();
        if (!hsn.isEmpty())
            values.hsnOf.insert(line.itemId, hsn);
    }
    for (const QString &itemId : std::as_const(values.items)) {
        if (!draft.id && values.priceOf.value(itemId) > Decimal())
            values.priced.append(itemId);
    }
    return values;
}

// Which of the items a purchase dated `billDate` prices have a remaining
// purchase dated later: theirs stays the item's price. No read when it
// prices none.
QCoro::Task<QSet<QString>> boughtLater(Transaction &tx, QStringList itemIds, QString billDate)
{
    if (itemIds.isEmpty())
        co_return QSet<QString>();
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
    }

    // Their ids are made here; the stock owner writes them, holding the
    // lines' units.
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
    co_return ReceivedGoods { std::move(draft), std::move(batches), std::move(kept) };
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

namespace {

// After the stock moved, before the stored lines are rewritten: each batch
// an edit kept takes the number, expiry and purchase price the edit changed
// on its line (a line without a number keeps the one generated for it) and
// the line's MRP and selling price, written only where they differ; when
// its purchase price changed, the sales and credit notes that took goods
// from it are priced again. `keptLines`: the places of the lines that kept
// theirs (ReceivedGoods).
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

// After the stock moved: each item's purchase price (a new bill's last line
// for it, when above 0 and no remaining purchase of it is dated later,
// `later`) and HSN code (its last line's non-empty one), written only where
// they differ from what the item holds (`storedItems`, as the stock owner
// read them: the moves change neither price nor code), items taking the
// same values in one write. The code goes to hsn_code; a database without
// that column gets it under hsn_sac or hsn, whichever it has.
QCoro::Task<void> updateReceivedItems(
    Transaction &tx, LineValues values, QSet<QString> later, Records storedItems)
{
    QHash<QString, ReceivedChange> changeOf;
    for (const QString &itemId : std::as_const(values.items)) {
        ReceivedChange change;
        if (values.priced.contains(itemId) && !later.contains(itemId))
            change.price = values.priceOf.value(itemId);
        if (values.hsnOf.contains(itemId))
            change.hsn = values.hsnOf.value(itemId);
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

} // namespace

QCoro::Task<stock::AppliedMoves> moveReceivedGoods(
    Transaction &tx, ReceivedGoods received, stock::StockMoves moves)
{
    const DocumentDraft &draft = received.draft;
    const LineValues values = lineValues(draft);
    // The stock owner reads the items once, the code compared below
    // included; the purchases dated later are asked in the same flight.
    const stock::Receipt receipt { std::move(received.batches), { kGoodsHsn },
        draft.companyId.value_or(QString()) };
    auto movesTask = stock::applyStockMoves(tx, std::move(moves), receipt); // outside co_await: g++ 12
    auto laterTask = boughtLater(tx, values.priced, draft.date.date().toString(Qt::ISODate));
    auto movesRead = awaitKeepingFailure(std::move(movesTask));
    Awaited<stock::AppliedMoves> applied = co_await movesRead;
    auto laterRead = awaitKeepingFailure(std::move(laterTask));
    Awaited<QSet<QString>> later = co_await laterRead;
    stock::AppliedMoves moved = applied.take();
    auto itemsTask = updateReceivedItems(tx, values, later.take(), moved.items); // outside co_await: g++ 12
    co_await itemsTask;
    auto keptTask = updateKeptBatches(tx, draft, received.keptLines); // outside co_await: g++ 12
    co_await keptTask;
    co_return moved;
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
