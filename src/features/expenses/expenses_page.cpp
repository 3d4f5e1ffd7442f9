#include "features/expenses/expenses_page.h"

#include "backend/backend_client.h"
#include "backend/schema/expense_columns.h"
#include "core/expenses/expense.h"
#include "core/period_presets.h"

namespace sorvik::expenses {

using Expenses = backend::columns::Expenses;

QCoro::Task<backend::Records> fetchExpensesPage(ExpensesQuery query, paging::LastRow last, int count)
{
    const QString dateColumn = Expenses::expenseDate;
    backend::Query select = backend::backend().from(kExpensesTable);
    select.select().eq(Expenses::companyId, query.companyId);
    // The end bound covers its whole last day, fractions of a second included.
    if (const std::optional<DateRange> range = periodRange(query.period, query.today)) {
        select.gte(dateColumn, rangeStartIso(range->start));
        select.lte(dateColumn, rangeEndIso(range->end));
    }
    if (!query.search.isEmpty()) {
        const QString pattern = backend::containsPattern(query.search);
        QList<backend::Filter> either;
        for (const QString &column : { Expenses::category, Expenses::note })
            either.append({ column, backend::FilterOp::ILike, pattern, false, {} });
        select.anyOf(either);
    }
    paging::startAfterRow(select, dateColumn, last);
    paging::orderNewestFirst(select, dateColumn);
    select.limit(count);
    const backend::Records rows = co_await select.execute();
    co_return rows;
}

} // namespace sorvik::expenses
