/*
 * Turns a stored credit note into the draft the editor works on. One read brings the note and its
 * lines; the customer comes from the party row embedded in the note, and shared helpers copy the
 * remaining fields and the lines.
 */
#include "features/sales/returns/sales_return_loader.h"

#include "backend/schema/party_columns.h"

#include "backend/backend_client.h"
#include "backend/schema/sales_columns.h"
#include "core/documents/return_notes.h"
#include "core/documents/sales_kinds.h"
#include "core/records/record_fields.h"
#include "core/records/sales_return.h"

namespace sorvik::sales {

QCoro::Task<SalesReturnDraft> loadSalesReturnDraft(QString returnId)
{
    auto readTask = documents::fetchStoredReturn(documents::creditNoteKind(), returnId);
    const documents::StoredReturnRows stored = co_await readTask;
    SalesReturnDraft draft;
    draft.returnId = returnId;
    const QJsonValue party = stored.note.value(backend::columns::Parties::table);
    // Without an embedded party object the draft keeps no customer, and salesReturnProblem() then
    // asks for one.
    if (party.isObject())
        draft.customer = records::Party::offeredFrom(party.toObject());
    documents::takeStoredNote(draft, records::SalesReturn::fromRecord(stored.note));
    // The two member pointers name where the unit price is read from and where it goes.
    draft.lines = documents::storedReturnedLines<SalesReturnLine, records::SalesReturnItem>(
        stored.lines, &SalesReturnLine::salePrice, &records::SalesReturnItem::salePrice);
    co_return draft;
}

} // namespace sorvik::sales
