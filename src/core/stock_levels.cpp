/*
 * Reads an item's `current_stock` for the lists as a whole number, and for the export's low-stock
 * test as stored.
 */
#include "core/stock_levels.h"

#include "backend/schema/item_columns.h"
#include "core/records/record_fields.h"

#include <algorithm>
#include <cmath>

namespace sorvik::stock {

long long wholeStock(const backend::Record &item)
{
    const double stock = records::numberOf(item.value(backend::columns::Items::currentStock), 0);
    if (!std::isfinite(stock))
        return 0;
    // Clamped first, because casting a double beyond the range of long long is undefined. The
    // fraction is cut towards zero: -2.7 gives -2.
    return static_cast<long long>(std::trunc(std::clamp(stock, -1e15, 1e15)));
}

bool isLowStock(const backend::Record &item)
{
    return wholeStock(item) <= kLowStockLimit;
}

bool isLowStockStored(const backend::Record &item)
{
    return records::numberOf(item.value(backend::columns::Items::currentStock), 0) <= kLowStockLimit;
}

QString stockLabel(const backend::Record &item)
{
    return QString::number(wholeStock(item)) + QStringLiteral(" in stock");
}

} // namespace sorvik::stock
