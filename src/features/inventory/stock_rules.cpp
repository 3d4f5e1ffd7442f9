/*
 * Turns an item's current_stock field into a whole number, a label and two low-stock tests.
 * isLowStock and stockLabel both go through wholeStock, while isLowStockStored compares the
 * unrounded value.
 */
#include "features/inventory/stock_rules.h"

#include "features/inventory/items_contract.h"

#include <algorithm>
#include <cmath>

namespace sorvik::inventory {

long long wholeStock(const backend::Record &item)
{
    const double stock = numberOf(item.value(QStringLiteral("current_stock")), 0);
    if (!std::isfinite(stock))
        return 0;
    // Truncation goes toward zero, so 7.9 gives 7 and -0.5 gives 0. The clamp keeps the value
    // inside the range of long long, where the cast is defined.
    return static_cast<long long>(std::trunc(std::clamp(stock, -1e15, 1e15)));
}

bool isLowStock(const backend::Record &item)
{
    return wholeStock(item) <= kLowStockLimit;
}

bool isLowStockStored(const backend::Record &item)
{
    return numberOf(item.value(QStringLiteral("current_stock")), 0) <= kLowStockLimit;
}

QString stockLabel(const backend::Record &item)
{
    return QString::number(wholeStock(item)) + QStringLiteral(" in stock");
}

} // namespace sorvik::inventory
