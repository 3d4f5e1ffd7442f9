#pragma once

#include "backend/query.h"
#include "core/money.h"

#include <QString>

// How the purchase screens name a bill's supplier and show an amount.
namespace sorvik::purchases {

// The supplier's name on a bill, or "Walk-in Supplier".
QString purchaseSupplierName(const backend::Record &bill);

// "₹" and the amount with two decimals, grouped; a damaged cell shows 0.00.
QString purchaseAmountText(const QJsonValue &value);
QString purchaseAmountText(const Money &amount);

} // namespace sorvik::purchases
