#include "features/expenses/expenses_page.h"

#include "backend/backend_client.h"
#include "core/expenses/expense.h"
#include "core/period_presets.h"

namespace sorvik::expenses {

QCoro::Task<backend::Records> fetchExpensesPage(ExpensesQuery query, int from, int count)
{
    const QString dateColumn = QStringLiteral("expense_date");
    backend::Query select = backend::backend().from(kExpensesTable);
    select.select().eq(QStringLiteral("company_id"), query.companyId);
    // The end bound covers its whole last day, fractions of a second included.
    if (const std::optional<DateRange> range = periodRange(query.period, query.today)) {
        select.gte(dateColumn, rangeStartIso(range->start));
        select.lte(dateColumn, rangeEndIso(range->end));
    }
    if (!query.search.isEmpty()) {
        const QString pattern = backend::containsPattern(query.search);
        QList<backend::Filter> either;
        for (const char *column : {"category", "note"})
            either.append({QString::fromLatin1(column), backend::FilterOp::ILike, pattern, false, {}});
        select.anyOf(either);
    }
    select.order(dateColumn, false).order(QStringLiteral("id"), false).range(from, from + count - 1);
    const backend::Records rows = co_await select.execute();
    co_return rows;
}

} // namespace sorvik::expenses
