/*
 * Makes the print request for a debit note, either from the editor's draft or from stored rows.
 * Both ways share the headings held by debitNotePdf().
 */
#include "features/purchases/returns/debit_note_pdf.h"

#include "core/documents/purchase_kinds.h"
#include "core/records/purchase_return.h"
#include "shared/pdf/note_pdf.h"

namespace sorvik::purchases {

namespace {

const pdf::NotePdfKind &debitNotePdf()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const pdf::NotePdfKind kind { documents::debitNoteKind, QStringLiteral("DEBIT NOTE"),
        QStringLiteral("Supplier"), QStringLiteral("Purchase Price") };
    return kind;
}

} // namespace

pdf::InvoicePdfRequest debitNoteEditorPdf(const DebitNoteDraft &draft)
{
    // A draft without a supplier gives an empty name and id here, since reading an empty optional
    // would be undefined.
    const DebitNoteSupplier supplier = draft.supplier.value_or(DebitNoteSupplier());
    return pdf::editedNotePdf(debitNotePdf(),
        pdf::editedNoteFigures(draft, &DebitNoteLine::purchasePrice, supplier.name, supplier.id));
}

pdf::InvoicePdfRequest debitNoteReprintPdf(const backend::Record &noteRow, const backend::Records &lineRows)
{
    // What is stored is what is printed: the note's own tax.
    return pdf::storedNotePdf(debitNotePdf(),
        pdf::storedNoteFigures<records::PurchaseReturn, records::PurchaseReturnItem>(
            noteRow, lineRows, &records::PurchaseReturnItem::purchasePrice));
}

} // namespace sorvik::purchases
