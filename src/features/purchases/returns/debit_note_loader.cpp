/*
 * Turns a stored debit note into the draft the editor works on: it fetches the note with its
 * lines, reads the note as a typed record and fills the draft from both. No error is caught here,
 * so a failure reaches the caller and no half-filled draft is returned.
 */
#include "features/purchases/returns/debit_note_loader.h"

#include "backend/schema/party_columns.h"
#include "backend/schema/purchase_return_columns.h"

#include "backend/backend_client.h"
#include "core/documents/purchase_kinds.h"
#include "core/documents/return_notes.h"
#include "core/records/party.h"
#include "core/records/purchase_return.h"
#include "core/records/record_fields.h"

namespace sorvik::purchases {

QCoro::Task<DebitNoteDraft> loadDebitNoteForEdit(QString returnId)
{
    auto readTask = documents::fetchStoredReturn(documents::debitNoteKind(), returnId);
    const documents::StoredReturnRows stored = co_await readTask;
    const records::PurchaseReturn note = records::PurchaseReturn::fromRecord(stored.note);
    DebitNoteDraft draft;
    draft.returnId = returnId;
    draft.companyId = note.companyId.value_or(QString());
    // The supplier is nested in the note's own row under the parties table's name. When it is not
    // an object, the draft's supplier stays empty.
    const QJsonValue party = stored.note.value(backend::columns::Parties::table);
    if (party.isObject()) {
        const records::Party supplier = records::Party::offeredFrom(party.toObject());
        draft.supplier = DebitNoteSupplier { supplier.id, supplier.partyName };
    }
    documents::takeStoredNote(draft, note);
    // The two member pointers pair the price of a stored line with the price of an editor line.
    draft.lines = documents::storedReturnedLines<DebitNoteLine, records::PurchaseReturnItem>(
        stored.lines, &DebitNoteLine::purchasePrice, &records::PurchaseReturnItem::purchasePrice);
    co_return draft;
}

} // namespace sorvik::purchases
