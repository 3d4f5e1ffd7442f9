/*
 * Describes to the shared document save how an invoice draft is checked, turned into a document
 * and reported back. The functions here are not called directly by the editor's code but handed
 * over in the table that invoiceSaving returns, which SaleBillSaver is built on.
 */
#include "features/sales/invoice/sale_bill_saver.h"

#include "core/documents/draft_checks.h"
#include "core/documents/sales_kinds.h"

namespace sorvik::sales {

namespace {

// Adds the invoice's own parts to the document. Lines are appended, not replaced, and a draft
// without a customer gets an empty party id, which invoiceProblem refuses earlier with its own
// message.
void completeInvoice(documents::DocumentDraft &document, const SaleBillDraft &draft)
{
    document.companyId = draft.companyId;
    document.userId = draft.userId;
    document.partyId = draft.customer ? draft.customer->id : QString();
    for (const SaleItemRow &line : draft.lines) {
        document.lines.append(documents::DocumentLine { line.itemId, line.batchId, line.quantity,
            line.freeQuantity, line.salePrice, line.gstRate, line.totalPrice });
    }
}

// Returns the first problem found, so the order decides which message the user sees: an empty
// invoice without a customer is told only about the items. The document is built for the last
// check only after the others pass.
std::optional<QString> invoiceProblem(const SaleBillDraft &draft)
{
    if (draft.lines.isEmpty())
        return QStringLiteral("Invoice is empty! Add items first.");
    if (!draft.customer)
        return QStringLiteral("Please select a Customer.");
    if (!draft.inputProblem.isEmpty())
        return draft.inputProblem;
    // What the one save would refuse, shown before it runs.
    return documents::draftProblem(documents::invoiceKind(), SaleBillSaver::document(draft));
}

SaleSaveOutcome invoiceOutcome(const documents::SavedDocument &saved, const QString &message)
{
    // A save that reports no earlier balance is given as a balance of zero.
    return SaleSaveOutcome { saved.id, saved.number, saved.created, saved.balanceBefore.value_or(Money()),
        message };
}

} // namespace

const documents::DraftSaving<SaleBillDraft, SaleSaveOutcome> &invoiceSaving()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const documents::DraftSaving<SaleBillDraft, SaleSaveOutcome> saving {
        .kind = documents::invoiceKind,
        .texts = { .shortfallLead = QStringLiteral("Warning: Selling more than available stock."),
            .created = QStringLiteral("Invoice Generated Successfully!"),
            .updated = QStringLiteral("Invoice Updated Successfully!") },
        .header = { &SaleBillDraft::saleId, &SaleBillDraft::billNumber, &SaleBillDraft::billDate,
            &SaleBillDraft::billTaxPercent },
        .problem = invoiceProblem,
        .complete = completeInvoice,
        .outcome = invoiceOutcome,
    };
    return saving;
}

} // namespace sorvik::sales
