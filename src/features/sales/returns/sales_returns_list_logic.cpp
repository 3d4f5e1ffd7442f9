/*
 * Supplies the credit notes list with the source its shared list code reads from and with a sum
 * over rows already read.
 */
#include "features/sales/returns/sales_returns_list_logic.h"

#include "backend/schema/sales_columns.h"
#include "core/documents/document_list_reads.h"
#include "core/kept_totals/document_sums.h"
#include "core/records/record_fields.h"

namespace sorvik::sales {

namespace {

using CreditNoteListColumns = backend::columns::SalesReturns;

} // namespace

documents::ListSource creditNotesSource()
{
    // Undated notes keep the backend's own place in the order.
    return { CreditNoteListColumns::table, CreditNoteListColumns::returnDate,
        CreditNoteListColumns::returnNumber, paging::Undated::First, kept::keptCreditNotes().monthTotals };
}

Money salesReturnsTotal(const backend::Records &notes)
{
    // Covers just the rows passed in. moneyField can throw on a damaged cell and nothing catches
    // it here, so one such note ends the whole sum.
    Money total;
    for (const backend::Record &note : notes)
        total += records::moneyField(note, CreditNoteListColumns::totalAmount);
    return total;
}

} // namespace sorvik::sales
