/*
 * Creates the sales screens behind plain QWidget pointers, so callers need not include the screen
 * classes; no parent is passed.
 */
#include "features/sales/common/sale_screens.h"

#include "features/sales/invoice/add_sale_screen.h"
#include "features/sales/invoice/sale_detail_screen.h"

namespace sorvik::sales {

QWidget *makeSaleEditorScreen(std::optional<QString> saleId)
{
    return new AddSaleScreen(std::move(saleId));
}

QWidget *makeSaleDetailScreen(backend::Record sale)
{
    return new SaleDetailScreen(SaleDetailBill::fromRecord(sale));
}

} // namespace sorvik::sales
