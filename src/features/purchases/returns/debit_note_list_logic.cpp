/*
 * Tells the shared document list where debit notes are read from and how their count and second
 * row line are worded.
 */
#include "features/purchases/returns/debit_note_list_logic.h"

#include "backend/schema/purchase_return_columns.h"
#include "core/documents/document_list_reads.h"
#include "core/documents/list_row_texts.h"
#include "core/kept_totals/document_sums.h"

namespace sorvik::purchases {

namespace {

using DebitNoteListColumns = backend::columns::PurchaseReturns;

} // namespace

// The values are positional: table, date column, number column, place of undated notes, and the
// kept month totals. The two columns must not be swapped.
documents::ListSource debitNotesSource()
{
    return { DebitNoteListColumns::table, DebitNoteListColumns::returnDate,
        DebitNoteListColumns::returnNumber, paging::Undated::Last, kept::keptDebitNotes().monthTotals };
}

QString debitNoteCountText(qint64 count)
{
    return QString::number(count) + QStringLiteral(" debit note(s)");
}

QString debitNoteSubtitle(const backend::Record &note)
{
    return documents::notePartyAndDate(note, DebitNoteListColumns::returnDate);
}

} // namespace sorvik::purchases
