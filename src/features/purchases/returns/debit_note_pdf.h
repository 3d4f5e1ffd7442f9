#pragma once

#include "backend/query.h"
#include "features/purchases/returns/debit_note_draft.h"
#include "shared/pdf/pdf_requests.h"

// The debit note's document, from the editor after its save or reprinted
// from the list: heading "DEBIT NOTE", the stored tax, no amount to pay.
namespace sorvik::purchases {

pdf::InvoicePdfRequest debitNoteEditorPdf(const DebitNoteDraft &draft);

// Throws RecordValueError when a stored figure is no usable number.
pdf::InvoicePdfRequest debitNoteReprintPdf(const backend::Record &note, const backend::Records &lines);

} // namespace sorvik::purchases
