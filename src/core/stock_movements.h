#pragma once

#include "core/money.h"
#include "core/records/batch.h"
#include "core/records/item.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

namespace sorvik::backend {
class Transaction;
}

// The one owner of stock figures. Every document save and delete moves stock
// through here, inside the caller's transaction:
// - a move that names a batch of its item changes that batch's stock;
// - a move that names no batch (or one that is gone) changes the stock the
//   item holds outside batches: its "OPENING" batch when the item has
//   batches (made then when it has none yet), else the item itself;
// - an item that holds stock outside batches and receives its first batch
//   (a purchase's new batch) first gets that stock as its "OPENING" batch,
//   so nothing is lost when it starts holding the sum of its batches;
// - the item's kept stock moves by every quantity, so an item with batches
//   keeps holding the sum of its batches. Only the batches the moves name
//   are read, however many the item has; a move outside batches reads its
//   item's batches to find the "OPENING" one;
// - a batch the moves empty that no document line names any more goes, when
//   it held stock outside batches ("OPENING") or a document made it and is
//   giving it back (a purchase bill's edit).
// Moves are exact and never clamped, so a document and its reversal leave
// every figure as it was; a sale beyond a batch's stock takes it below zero
// (the editors say so first, documents/stock_shortfalls.h).
namespace sorvik::stock {

// `quantity` units entering (above 0) or leaving (below 0) the item.
struct StockMove
{
    QString itemId;
    QString batchId; // empty: no batch named
    Decimal quantity;
    // The batch was made by the document this move undoes: emptied, it goes.
    bool batchMadeByDocument = false;
};
using StockMoves = QList<StockMove>;

// The same moves in the other direction.
StockMoves reversed(const StockMoves &moves);

// Applies every move; a failing read or write throws BackendError and so
// ends the caller's transaction. An item named by a move must exist.
// Gives the batches the moves emptied that may go once no document line
// names them (an "OPENING" batch, or one the undone document made): the
// caller hands them to removeUnnamedBatches after it has written its lines.
QCoro::Task<QStringList> applyStockMoves(backend::Transaction &tx, StockMoves moves);

// What the stock owner uses of an item (id, company, stock and purchase
// price), from a row holding at least those columns. Throws
// records::RecordValueError for a stock or price that is no number.
records::Item stockedItem(const QJsonObject &row);

// What a document that makes batches of its own (a purchase bill) hands
// the stock owner besides its moves.
struct Receipt
{
    // Made by the caller (ids included) and not yet written: written here
    // in one statement, each holding what the moves put in it, before the
    // other batches' stock.
    QList<records::Batch> newBatches;
    // Item columns the caller compares after the moves (a purchase's HSN
    // code), read with the stock owner's own in its one read of the items.
    // A database without one of them (an older one keeps the code under
    // another name) has every column read instead.
    QStringList itemColumns;
    // The company whose document moves the stock: an item of another
    // company is refused as one that is gone. Empty: any item.
    QString companyId = {};
};

// What the moves did: the batches that may go (as above), the batches the
// moves named as they were before them, purchase price included, and the
// items as read before them, with the receipt's columns.
struct AppliedMoves
{
    QStringList emptied;
    QHash<QString, records::Batch> batches;
    QList<QJsonObject> items;
};

// The same for a document that makes batches of its own. The items and the
// other batches are read here, inside the caller's transaction, as for any
// move.
QCoro::Task<AppliedMoves> applyStockMoves(backend::Transaction &tx, StockMoves moves, Receipt receipt);

// Removes those of `batchIds` that no document line names.
QCoro::Task<void> removeUnnamedBatches(backend::Transaction &tx, QStringList batchIds);

// What an item without any batch of its own company holds when settled.
enum class WithoutBatches {
    KeepsStock, // an item that never had batches: its own figure stays
    HoldsNothing, // its batches were just removed: it held only what they held
};

// Sets an item that has batches to the sum of its batches (after an item or
// batch editor wrote them); an item without batches keeps its stock or holds
// nothing, as `without` says. Returns the item's stock afterwards.
QCoro::Task<Decimal> settleItemStock(
    backend::Transaction &tx, QString itemId, WithoutBatches without = WithoutBatches::KeepsStock);

} // namespace sorvik::stock
