#pragma once

#include "backend/query.h"
#include "features/purchases/returns/debit_note_draft.h"
#include "shared/pdf/pdf_requests.h"

#include <QCoro/QCoroTask>

// The debit note's document, from the editor after its save or reprinted
// from the list: heading "DEBIT NOTE", the stored tax, no amount to pay.
namespace sorvik::purchases {

pdf::InvoicePdfRequest debitNoteEditorPdf(const DebitNoteDraft &draft);

// The stored note's lines with items(name) and batches(batch_no). Throws BackendError.
QCoro::Task<backend::Records> fetchDebitNotePrintLines(QString noteId);

// "2025-03-07T..." -> "07/03/2025"; a date part that is not three pieces stays as it is.
QString debitNoteDateText(const QJsonValue &returnDate);

// Throws RecordValueError when a stored figure is no usable number.
pdf::InvoicePdfRequest debitNoteReprintPdf(const backend::Record &note, const backend::Records &lines);

} // namespace sorvik::purchases
