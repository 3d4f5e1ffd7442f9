#pragma once

#include "core/documents/document_totals.h"
#include "features/sales/common/sale_item_row.h"

namespace sorvik::test {

// An invoice line as the item sheet makes it: `quantity` units of the batch
// at `price` each, none free.
inline sales::SaleItemRow soldLine(
    const QString &itemId, const QString &batchId, const QString &name, int quantity, int price)
{
    sales::SaleItemRow line;
    line.itemId = itemId;
    line.batchId = batchId;
    line.itemName = name;
    line.quantity = Decimal::fromInt(quantity);
    line.salePrice = Decimal::fromInt(price);
    line.totalPrice = documents::lineTotal(line.quantity, line.salePrice);
    return line;
}

} // namespace sorvik::test
