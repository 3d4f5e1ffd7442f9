/*
 * Describes the purchase bill to the shared document save. The saver is given a check that stops a
 * bad draft, a step that copies the draft into the common document, and a function that shapes the
 * result for the screen.
 */
#include "features/purchases/purchase_bill_saver.h"

#include "core/documents/draft_checks.h"
#include "core/documents/purchase_kinds.h"

namespace sorvik::purchases {

namespace {

void completePurchaseBill(documents::DocumentDraft &document, const PurchaseBillDraft &draft)
{
    document.companyId = draft.companyId;
    document.userId = draft.userId;
    // Without a supplier the party id is empty; purchaseBillProblem refuses such a draft before it
    // builds the document.
    document.partyId = draft.supplier ? draft.supplier->id : QString();
    document.discountEnabled = draft.discountEnabled;
    document.taxEnabled = draft.taxEnabled;
    document.businessCategory = draft.businessCategory;
    // Adds one entry to lines and one to received per row, so the same index in both lists means
    // the same row. Keep the two appends together.
    for (const PurchaseItemRow &row : draft.rows) {
        document.lines.append(documents::DocumentLine { row.itemId.value_or(QString()), row.batchId,
            row.quantity, row.freeQuantity, row.purchasePrice, row.gstRate, row.totalPrice });
        document.received.append(documents::ReceivedBatch {
            row.itemName, row.sku, row.size, row.batchNo, row.expiryDate, row.hsn, row.mrp, row.salePrice });
    }
}

// The first problem found is the one shown: a draft with neither rows nor supplier reports the
// empty bill. The cheap checks run before the document is built for the general one.
std::optional<QString> purchaseBillProblem(const PurchaseBillDraft &draft)
{
    if (draft.rows.isEmpty())
        return QStringLiteral("Purchase bill is empty! Add items first.");
    if (!draft.supplier)
        return QStringLiteral("Please select a Supplier.");
    if (draft.billNumber.trimmed().isEmpty())
        return QStringLiteral("Bill number cannot be empty.");
    if (!draft.inputProblem.isEmpty())
        return draft.inputProblem;
    // What the one save would refuse, shown before it runs.
    return documents::draftProblem(documents::purchaseBillKind(), PurchaseBillSaver::document(draft));
}

PurchaseSaveOutcome purchaseBillOutcome(const documents::SavedDocument &saved, const QString &message)
{
    return PurchaseSaveOutcome { saved.id, saved.created, saved.number, message };
}

} // namespace

const documents::DraftSaving<PurchaseBillDraft, PurchaseSaveOutcome> &purchaseBillSaving()
{
    // Built once, on the first call, and kept, so the returned reference stays valid. The
    // functions are stored here, not run.
    static const documents::DraftSaving<PurchaseBillDraft, PurchaseSaveOutcome> saving {
        .kind = documents::purchaseBillKind,
        .texts = { .shortfallLead = QStringLiteral("Warning: This bill takes stock below zero."),
            .created = QStringLiteral("Purchase Bill Saved Successfully!"),
            .updated = QStringLiteral("Purchase Bill Updated!") },
        .header = { &PurchaseBillDraft::purchaseId, &PurchaseBillDraft::billNumber,
            &PurchaseBillDraft::billDate, &PurchaseBillDraft::billTaxPercent },
        .problem = purchaseBillProblem,
        .complete = completePurchaseBill,
        .outcome = purchaseBillOutcome,
    };
    return saving;
}

} // namespace sorvik::purchases
