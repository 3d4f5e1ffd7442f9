/*
 * Has the database add up one company's kept item values and reads back one row, so the cost of
 * loading doesn't grow here with the number of items.
 */
#include "core/stock_value.h"

#include "backend/backend_client.h"
#include "backend/schema/item_columns.h"
#include "backend/select_list.h"
#include "core/kept_totals/kept_values.h"

namespace sorvik::stock {

using backend::columns::Items;

QCoro::Task<Money> loadStockValue(QString companyId)
{
    // One name serves both the select and the read.
    const QString value = QStringLiteral("value");
    backend::Query sum = backend::backend().from(Items::table);
    sum.select(backend::summed(Items::stockValuePaise, value)).eq(Items::companyId, companyId);
    auto sumTask = sum.single();
    const backend::Record row = co_await sumTask;
    co_return kept::paiseOf(row, value);
}

} // namespace sorvik::stock
