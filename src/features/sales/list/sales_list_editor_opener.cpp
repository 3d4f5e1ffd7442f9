/*
 * Opens the invoice editor for callers that know it only as a QWidget.
 */
#include "features/sales/list/sales_list_editor_opener.h"

#include "features/sales/invoice/add_sale_screen.h"

namespace sorvik::sales {

QWidget *makeSaleEditorScreen(std::optional<QString> saleId)
{
    return new AddSaleScreen(std::move(saleId));
}

} // namespace sorvik::sales
