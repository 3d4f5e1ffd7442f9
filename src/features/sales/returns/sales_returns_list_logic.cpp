#include "features/sales/returns/sales_returns_list_logic.h"

#include "backend/schema/sales_columns.h"
#include "core/documents/document_list_reads.h"
#include "core/period_presets.h"
#include "core/records/record_fields.h"

namespace sorvik::sales {

namespace {

using CreditNoteListColumns = backend::columns::SalesReturns;

} // namespace

documents::ListSource creditNotesSource()
{
    // Undated notes keep the backend's own place in the order.
    return { CreditNoteListColumns::table, CreditNoteListColumns::returnDate,
        CreditNoteListColumns::returnNumber, paging::Undated::First };
}

QCoro::Task<CreditNoteFilter> creditNoteFilterFor(QString companyId, QString search, std::optional<int> month)
{
    return documents::monthFilter(std::move(companyId), std::move(search), month);
}

QCoro::Task<backend::Records> fetchSalesReturnsPage(CreditNoteFilter filter, paging::LastRow last, int count)
{
    return documents::fetchListPage(creditNotesSource(), std::move(filter), std::move(last), count);
}

QCoro::Task<CreditNotesSummary> fetchSalesReturnsSummary(CreditNoteFilter filter)
{
    return documents::fetchListSummary(creditNotesSource(), std::move(filter));
}

Money salesReturnsTotal(const backend::Records &notes)
{
    Money total;
    for (const backend::Record &note : notes)
        total += records::moneyField(note, CreditNoteListColumns::totalAmount);
    return total;
}

QStringList salesReturnMonthLabels()
{
    return monthChoiceNames();
}

} // namespace sorvik::sales
