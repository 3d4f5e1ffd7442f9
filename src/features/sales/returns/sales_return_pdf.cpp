/*
 * Prepares the arguments for printing a credit note by two routes: from the draft in the editor,
 * or from stored rows. Both use the same kind, so title, party label and price heading agree.
 */
#include "features/sales/returns/sales_return_pdf.h"

#include "backend/schema/party_columns.h"

#include "core/documents/sales_kinds.h"
#include "core/records/record_fields.h"
#include "core/records/sales_return.h"
#include "shared/pdf/note_pdf.h"

namespace sorvik::sales {

namespace {

const pdf::NotePdfKind &creditNotePdf()
{
    // Built once, on the first call; the reference returned stays valid for the rest of the
    // program.
    static const pdf::NotePdfKind kind { documents::creditNoteKind, QStringLiteral("CREDIT NOTE"),
        QStringLiteral("Customer"), QStringLiteral("Sale Price") };
    return kind;
}

} // namespace

InvoicePdfArgs salesReturnEditorPdfArgs(const SalesReturnDraft &draft)
{
    // A draft without a customer prints with the name and id of an empty party.
    const records::Party customer = draft.customer.value_or(records::Party());
    return pdf::editedNotePdf(creditNotePdf(),
        pdf::editedNoteFigures(draft, &SalesReturnLine::salePrice, customer.partyName, customer.id));
}

InvoicePdfArgs salesReturnReprintArgs(const backend::Record &noteRow, const backend::Records &lineRows)
{
    return pdf::storedNotePdf(creditNotePdf(),
        pdf::storedNoteFigures<records::SalesReturn, records::SalesReturnItem>(
            noteRow, lineRows, &records::SalesReturnItem::salePrice));
}

} // namespace sorvik::sales
