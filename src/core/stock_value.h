#pragma once

#include "core/money.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

// The one stock value every screen shows: Σ over batches of stock × the
// batch's purchase price, plus the stock an item holds outside batches ×
// the item's purchase price. The database keeps each row's value (items
// and batches alike, as stock × its own price); an item with batches is
// worth its batches' values, not its stock at the item's price, so its kept
// item value is replaced here. Reads one grouped row per item that has
// batches, never every item.
namespace sorvik::stock {

struct StockValues
{
    Money total;
    // For each item with batches: its value less the kept item value the
    // item rows carry; add it to an item's or a category's kept value.
    QHash<QString, Money> itemCorrection;
    QHash<QString, Money> categoryCorrection; // by the stored category ("" for none)
};

// The company's stock value now. Throws BackendError.
QCoro::Task<StockValues> loadStockValues(QString companyId);

} // namespace sorvik::stock
