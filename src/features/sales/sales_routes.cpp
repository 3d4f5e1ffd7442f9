/*
 * Fills the route table with factories for the sales screens. Each call of a factory builds a new
 * screen without a parent, so whoever asked for it has to take it over.
 */
#include "features/sales/sales_routes.h"

#include "backend/query.h"
#include "features/sales/invoice/add_sale_screen.h"
#include "features/sales/invoice/sale_detail_screen.h"
#include "features/sales/list/sales_list_screen.h"
#include "features/sales/returns/sales_returns_list_screen.h"
#include "shared/desktop/screen_routes.h"

#include <QJsonObject>

namespace sorvik {

void registerSalesRoutes(ScreenRoutes &table)
{
    table.add(routes::kSalesList, [](const QVariant &) -> QWidget * { return new sales::SalesListScreen; });
    table.add(routes::kSalesReturns,
        [](const QVariant &) -> QWidget * { return new sales::SalesReturnsListScreen; });
    table.add(routes::kNewInvoice, [](const QVariant &) -> QWidget * { return new sales::AddSaleScreen; });
    // Here the argument matters: it carries the sale's record as JSON. A variant that holds no
    // JSON object hands fromRecord an empty one.
    table.add(routes::kSaleDetail, [](const QVariant &sale) -> QWidget * {
        return new sales::SaleDetailScreen(sales::SaleDetailBill::fromRecord(sale.toJsonObject()));
    });
}

} // namespace sorvik
