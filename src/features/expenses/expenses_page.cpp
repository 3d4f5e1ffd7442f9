/*
 * Reads one window of expenses with a single select: company, period, search text and cursor each
 * narrow the same query before it is ordered, cut to the count and turned row by row into
 * expenses.
 */
#include "features/expenses/expenses_page.h"

#include "backend/backend_client.h"
#include "backend/schema/expense_columns.h"
#include "core/newest_first_pages.h"
#include "core/period_presets.h"

namespace sorvik::expenses {

using Expenses = backend::columns::Expenses;

QCoro::Task<QList<Expense>> fetchExpensesPage(ExpensesQuery query, std::optional<Expense> last, int count)
{
    const QString dateColumn = Expenses::expenseDate;
    backend::Query select = backend::backend().from(kExpensesTable);
    select.select().eq(Expenses::companyId, query.companyId);
    // The end bound covers its whole last day, fractions of a second included.
    if (const std::optional<DateRange> range = periodRange(query.period, query.today)) {
        select.gte(dateColumn, rangeStartIso(range->start));
        select.lte(dateColumn, rangeEndIso(range->end));
    }
    // One pattern is tried on both columns as alternatives, so a match in either is enough, while
    // the company and period bounds still apply.
    if (!query.search.isEmpty()) {
        const QString pattern = backend::containsPattern(query.search);
        QList<backend::Filter> either;
        for (const QString &column : { Expenses::category, Expenses::note })
            either.append({ column, backend::FilterOp::ILike, pattern, false, {} });
        select.anyOf(either);
    }
    // Paging continues from the last row's date and id, not from an offset, so an expense added
    // above it does not shift the next window.
    if (last) {
        // An expense read without a date holds "".
        const QJsonValue lastDate
            = last->expenseDate.isEmpty() ? QJsonValue() : QJsonValue(last->expenseDate);
        paging::startAfter(select, dateColumn, lastDate, last->id);
    }
    paging::orderNewestFirst(select, dateColumn);
    select.limit(count);
    const backend::Records rows = co_await select.execute();
    QList<Expense> page;
    page.reserve(rows.size());
    for (const backend::Record &row : rows)
        page.append(Expense::fromRecord(row));
    co_return page;
}

} // namespace sorvik::expenses
