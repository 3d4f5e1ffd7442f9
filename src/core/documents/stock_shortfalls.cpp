/*
 * Works out which batches and items a draft would take below zero, and words the result as a
 * warning. An edit's stored moves are undone and the draft's lines applied on paper, the changes
 * are summed per item and per batch, and only those with a net loss are looked up and compared
 * with the stock held now. Batches are judged before items, so that an item already named through
 * a batch is not named twice. Nothing is written.
 */
#include "core/documents/stock_shortfalls.h"

#include "backend/backend_client.h"
#include "backend/schema/item_columns.h"
#include "backend/select_list.h"
#include "core/debug_log.h"
#include "core/documents/received_goods.h"
#include "core/documents/stored_document.h"
#include "core/number_format.h"
#include "core/records/batch.h"
#include "core/records/record_fields.h"
#include "core/stock_movements.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>

namespace sorvik::documents {

using backend::Record;
using backend::Records;

namespace {

// Keeps the ids whose summed change is below zero. An edit that gives back 4 and takes 4 sums to
// zero and is left out, as it cannot lower the stock held.
QJsonArray shortfallIds(const QHash<QString, Decimal> &taken)
{
    QJsonArray ids;
    for (auto it = taken.cbegin(); it != taken.cend(); ++it) {
        if (it.value().isNegative())
            ids.append(it.key());
    }
    return ids;
}

} // namespace

QCoro::Task<QList<StockShortfall>> stockShortfalls(const DocumentKind &kind, DocumentDraft draft)
{
    // Stays empty for a new document, so only the draft's own lines count then.
    stock::StockMoves storedMoves;
    if (draft.id) {
        const Records stored = co_await backend::backend()
                                   .from(kind.lineTable)
                                   .select(storedLineColumns(kind))
                                   .eq(kind.parentColumn, *draft.id)
                                   .execute();
        for (const Record &line : stored)
            storedMoves.append(movedBy(kind, line));
    }
    // A received line fills a batch of its own, new at the save, or the one
    // an edit keeps.
    if (kind.linesReceiveGoods)
        keepStoredBatches(draft, storedMoves);
    // Reversed only now, because keepStoredBatches needs the moves as the stored lines made them.
    // The stock read below still includes those moves, so without undoing them an edit would count
    // its old units twice.
    stock::StockMoves moves = stock::reversed(storedMoves);
    for (const DocumentLine &line : std::as_const(draft.lines))
        moves.append(stock::StockMove {
            line.itemId, line.batchId.value_or(QString()), applied(kind.stock, line.units()) });

    QHash<QString, Decimal> perItem;
    QHash<QString, Decimal> perBatch;
    for (const stock::StockMove &move : std::as_const(moves)) {
        // A line without an item moves no stock that could run short.
        if (move.itemId.isEmpty())
            continue;
        perItem[move.itemId] = perItem.value(move.itemId) + move.quantity;
        if (!move.batchId.isEmpty())
            perBatch[move.batchId] = perBatch.value(move.batchId) + move.quantity;
    }

    QList<StockShortfall> shortfalls;
    // Without an item that loses units on balance, the function ends here and the item and batch
    // queries are not sent.
    const QJsonArray itemIds = shortfallIds(perItem);
    if (itemIds.isEmpty())
        co_return shortfalls;
    using backend::columns::Batches;
    using backend::columns::Items;
    // Built before the co_awaits: g++ 12 mishandles temporaries inside one.
    const QString itemColumns = backend::selectList({ Items::id, Items::name, Items::currentStock });
    const QString batchColumns
        = backend::selectList({ Batches::id, Batches::itemId, Batches::batchNo, Batches::batchStock });
    const Records items
        = co_await backend::backend().from(Items::table).select(itemColumns).in(Items::id, itemIds).execute();
    // Lets the batch loop find an item's name by id, since the batch rows carry only the item's
    // id.
    QHash<QString, Record> itemOf;
    for (const Record &item : items)
        itemOf.insert(records::textField(item, Items::id), item);

    QSet<QString> told; // items already named through a batch
    const QJsonArray batchIds = shortfallIds(perBatch);
    if (!batchIds.isEmpty()) {
        const Records batches = co_await backend::backend()
                                    .from(Batches::table)
                                    .select(batchColumns)
                                    .in(Batches::id, batchIds)
                                    .order(Batches::batchNo)
                                    .execute();
        for (const Record &row : batches) {
            const records::Batch batch = records::Batch::fromRecord(row);
            // Example: a batch holds 5, the stored invoice took 3 and the edited one takes 10. The
            // change is +3 - 10 = -7, and 5 - 7 leaves -2, which is reported.
            const Decimal after = batch.batchStock + perBatch.value(batch.id);
            if (after.isNegative()) {
                shortfalls.append(
                    { records::textField(itemOf.value(batch.itemId), Items::name), batch.batchNo, after });
                told.insert(batch.itemId);
            }
        }
    }
    // Runs after the batches so that `told` is complete. An item's own shortfall is listed, with
    // an empty batch number, only when none of its batches was.
    for (const Record &item : items) {
        const QString id = records::textField(item, Items::id);
        const Decimal after = records::decimalField(item, Items::currentStock) + perItem.value(id);
        if (after.isNegative() && !told.contains(id))
            shortfalls.append({ records::textField(item, Items::name), QString(), after });
    }
    co_return shortfalls;
}

QString shortfallWarning(const QString &lead, const QList<StockShortfall> &shortfalls)
{
    // An empty result leaves out the lead too, so the caller can test the text itself to know
    // whether there is anything to say.
    if (shortfalls.isEmpty())
        return {};
    QStringList figures;
    for (const StockShortfall &s : shortfalls) {
        const QString name = s.batchNo.isEmpty()
            ? s.itemName
            : s.itemName + QStringLiteral(" (") + s.batchNo + QLatin1Char(')');
        figures << name + QStringLiteral(": ") + s.after.toText() + QStringLiteral(" left");
    }
    return lead + QLatin1Char(' ') + figures.join(QStringLiteral(", "));
}

// An exception from the reading comes out at the co_await, so that has to stand inside the try.
// Only types derived from std::exception are caught and logged; others still reach the caller.
QCoro::Task<QString> stockWarningBeforeSave(QCoro::Task<QString> reading)
{
    try {
        co_return co_await reading;
    } catch (const std::exception &error) {
        logError(QStringLiteral("Stock check before saving: "), QString::fromUtf8(error.what()));
    }
    co_return QString();
}

} // namespace sorvik::documents
