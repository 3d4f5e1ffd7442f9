/*
 * Adds up a period's expenses by telling keptSum which table, date and amount to read and which
 * monthly totals stand in for whole months.
 */
#include "core/kept_totals/expense_sums.h"

#include "backend/schema/expense_columns.h"
#include "backend/schema/totals_columns.h"
#include "core/kept_totals/kept_groups.h"

namespace sorvik::kept {

QCoro::Task<Money> expenseSum(Period period)
{
    using backend::columns::Expenses;
    static const KeptRows expenses { Expenses::table, Expenses::expenseDate, Expenses::amount,
        backend::columns::ExpenseMonthTotals::table };
    auto sumTask = keptSum(expenses, std::move(period));
    co_return co_await sumTask;
}

} // namespace sorvik::kept
