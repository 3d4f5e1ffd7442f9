#pragma once

#include "backend/query.h"
#include "features/purchases/returns/debit_note_draft.h"

#include <QCoro/QCoroTask>

// What the debit-note editor reads: a stored note for edit.
namespace sorvik::purchases {

// The stored note as the editor holds it (supplier, number, date, figures,
// lines with their item and batch names). Throws BackendError when the note
// or its lines cannot be read, RecordValueError on a damaged figure.
QCoro::Task<DebitNoteDraft> loadDebitNoteForEdit(QString returnId);

} // namespace sorvik::purchases
