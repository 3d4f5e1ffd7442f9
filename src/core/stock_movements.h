#pragma once

#include "core/money.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

namespace sorvik::backend {
class Transaction;
}

// The one owner of stock figures. Every document save and delete moves stock
// through here, inside the caller's transaction:
// - a move that names an existing batch changes that batch's stock;
// - an item that has batches then holds the sum of its batches;
// - an item without batches moves by the quantity itself.
// Moves are exact and never clamped, so a document and its reversal leave
// every figure as it was; a sale beyond a batch's stock takes it below zero
// (the item selector warns first).
namespace sorvik::stock {

// `quantity` units entering (above 0) or leaving (below 0) the item.
struct StockMove
{
    QString itemId;
    QString batchId; // empty: no batch named
    Decimal quantity;
};
using StockMoves = QList<StockMove>;

// The same moves in the other direction.
StockMoves reversed(const StockMoves &moves);

// Applies every move; a failing read or write throws BackendError and so
// ends the caller's transaction. An item named by a move must exist.
QCoro::Task<void> applyStockMoves(backend::Transaction &tx, StockMoves moves);

// Sets an item that has batches to the sum of its batches (after an item or
// batch editor wrote them); an item without batches keeps its stock.
// Returns the item's stock afterwards.
QCoro::Task<Decimal> settleItemStock(backend::Transaction &tx, QString itemId);

} // namespace sorvik::stock
