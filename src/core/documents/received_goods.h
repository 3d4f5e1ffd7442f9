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
// the same name then finds). An item that holds stock outside batches first
// gets that stock as its "OPENING" batch, so nothing is lost when it starts
// holding the sum of its batches. Then every line gets a new batch of its
// own ("GEN-" and the time in ms, no expiry, where the category generates
// numbers and the line has none), unless it keeps its stored batch
// (keepStoredBatches). Returns the draft with each line's item
// and batch set, the item rows as read then (every column, items by id),
// which the later steps of the save compare against, and the new batches,
// empty and not yet written: the stock owner writes them holding the lines'
// units (stock::applyStockMoves).
struct ReceivedGoods
{
    DocumentDraft draft;
    backend::Records items;
    QList<records::Batch> batches;
    QList<qsizetype> keptLines; // the lines that move the batch they kept
};
QCoro::Task<ReceivedGoods> receiveGoods(backend::Transaction &tx, DocumentDraft draft);

// After the stock moved, before the stored lines are rewritten: each batch
// an edit kept takes the number, expiry and purchase price the edit changed
// on its line (a line without a number keeps the one generated for it) and
// the line's MRP and selling price, written only where they differ; when
// its purchase price changed, the sales and credit notes that took goods
// from it are priced again.
// `keptLines`: the places of the lines that kept theirs (ReceivedGoods).
QCoro::Task<void> updateKeptBatches(
    backend::Transaction &tx, DocumentDraft draft, QList<qsizetype> keptLines);

// After the stock moved: each item's purchase price (a new bill's last line
// for it, when above 0 and no remaining purchase of it is dated later; an
// edit's prices come from restorePurchasePrices) and HSN code (its last
// line's non-empty one), written only where they differ from what the item
// holds, items taking the same values in one
// write. The code goes to hsn_code; a database without that column gets it
// under hsn_sac or hsn, whichever it has. `storedItems`: receiveGoods' rows;
// the stock moves in between change neither price nor code.
QCoro::Task<void> updateReceivedItems(
    backend::Transaction &tx, DocumentDraft draft, backend::Records storedItems);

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
