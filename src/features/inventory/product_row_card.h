#pragma once

#include "features/inventory/product_row_view.h"

#include <QWidget>

namespace sorvik::inventory {

// The item's texts as a list row shows them, for the item options sheet.
QWidget *buildProductSummary(const ProductRowView &view, QWidget *parent);

} // namespace sorvik::inventory
