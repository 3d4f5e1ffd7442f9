#pragma once

#include "core/money.h"

#include <QCoro/QCoroTask>
#include <QString>

// The one stock value every screen shows: Σ over batches of stock × the
// batch's purchase price, plus the stock an item holds outside batches ×
// the item's purchase price. The database keeps each item's value so (its
// batches' kept values plus its stock beyond them at its price, rounded
// once), so a company's whole stock is one sum over its items, whatever
// their batches.
namespace sorvik::stock {

// The company's stock value now. Throws BackendError.
QCoro::Task<Money> loadStockValue(QString companyId);

} // namespace sorvik::stock
