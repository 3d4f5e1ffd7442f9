#pragma once

#include "backend/backend_client.h"
#include "core/documents/document_draft.h"
#include "core/records/batch.h"
#include "core/stock_movements.h"

#include <QStringList>

#include <QCoro/QCoroTask>

// The steps of the one save that only documents receiving goods take (a
// purchase bill), inside the save's transaction. Stock itself still moves
// through the stock owner: a new batch is made empty and the line's stock
// move fills it.
namespace sorvik::documents {

// An edit keeps the batches its stored lines made (`stored`: what those lines
// moved): a line that still names one, for the item that batch holds, moves
// it by the difference in units, so a batch that was sold from or returned
// to stays one batch. A received line naming any other batch (or a second
// line naming the same one) has the name dropped and gets a new batch.
void keepStoredBatches(DocumentDraft &draft, const stock::StockMoves &stored);

// Before the lines are written: each line's item is resolved in line order
// (the item it names; else the company's item of that name, compared without
// case and with wildcards escaped; else a new item, which a later line of
// the same name then finds). Then every line gets a new batch of its own
// ("GEN-" and the time in ms, no expiry, where the category generates
// numbers and the line has none), unless it keeps its stored batch
// (keepStoredBatches). Returns the draft with each line's item and batch
// set, and the new batches, empty and not yet written: the stock owner
// writes them holding the lines' units (moveReceivedGoods).
struct ReceivedGoods
{
    DocumentDraft draft;
    QList<records::Batch> batches;
    QList<qsizetype> keptLines; // the lines that move the batch they kept
};
QCoro::Task<ReceivedGoods> receiveGoods(backend::Transaction &tx, DocumentDraft draft);

// Every stock move of the document (`moves`: an edit's stored lines undone,
// then its own) through the stock owner, which writes the new batches and
// gives an item that held stock outside batches its "OPENING" batch first.
// Then each item's purchase price (a new bill's last line for it, when above
// 0 and no remaining purchase of it is dated later; an edit's prices come
// from restorePurchasePrices) and HSN code (its last line's non-empty one),
// written only where they differ from what the item holds; and each batch
// an edit kept takes the number, expiry and price the edit changed on its
// line, with the sales that took goods from it priced again. Before the
// stored lines are rewritten.
QCoro::Task<stock::AppliedMoves> moveReceivedGoods(
    backend::Transaction &tx, ReceivedGoods received, stock::StockMoves moves);

// After a purchase bill was edited or deleted: each item's purchase price
// becomes its latest remaining purchase line's (by bill date, then by when
// its bill was first saved, prices above 0 only), else the cost typed on the
// item itself, else stays as it is; written only where it differs.
QCoro::Task<void> restorePurchasePrices(backend::Transaction &tx, QStringList itemIds);

// After a delete gave back what its lines moved: the batches those lines
// made go with the document, and each item then holds the sum of the
// batches it has left. A batch that another document's line still names
// makes the backend refuse (23503), so the caller's transaction rolls back.
QCoro::Task<void> removeOwnedBatches(backend::Transaction &tx, QStringList batchIds, QStringList itemIds);

// Deletes each of the items that no document line and no batch names any
// more; the others stay.
QCoro::Task<void> removeItemsLeftUnused(backend::Transaction &tx, QStringList itemIds);

} // namespace sorvik::documents
