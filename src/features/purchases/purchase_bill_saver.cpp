#include "features/purchases/purchase_bill_saver.h"

#include "backend/backend_error.h"
#include "core/documents/document_save.h"
#include "core/documents/draft_checks.h"
#include "core/documents/purchase_kinds.h"
#include "core/documents/stock_shortfalls.h"

namespace sorvik::purchases {

namespace {

documents::DocumentDraft documentDraft(const PurchaseBillDraft &draft)
{
    documents::DocumentDraft document;
    document.id = draft.purchaseId;
    document.companyId = draft.companyId;
    document.userId = draft.userId;
    document.partyId = draft.supplier->id;
    document.number = draft.billNumber.trimmed();
    document.proposedNumber = draft.proposedNumber;
    document.date = draft.billDate;
    document.notes = draft.notes;
    document.discount = draft.discount;
    document.billTaxPercent = draft.billTaxPercent;
    document.discountEnabled = draft.discountEnabled;
    document.taxEnabled = draft.taxEnabled;
    document.businessCategory = draft.businessCategory;
    for (const PurchaseItemRow &row : draft.rows) {
        documents::DocumentLine line;
        line.itemId = row.itemId.value_or(QString());
        line.quantity = row.quantity;
        line.freeQuantity = row.freeQuantity;
        line.unitPrice = row.purchasePrice;
        line.gstRate = row.gstRate;
        line.total = row.totalPrice;
        document.lines.append(line);

        documents::ReceivedBatch received;
        received.itemName = row.itemName;
        received.sku = row.sku;
        received.size = row.size;
        received.batchNo = row.batchNo;
        received.expiryDate = row.expiryDate;
        received.hsn = row.hsn;
        received.mrp = row.mrp;
        received.salePrice = row.salePrice;
        document.received.append(received);
    }
    return document;
}

} // namespace

std::optional<QString> PurchaseBillSaver::validate(const PurchaseBillDraft &draft)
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
    return documents::draftProblem(documents::purchaseBillKind(), documentDraft(draft));
}

QCoro::Task<QString> PurchaseBillSaver::stockWarning(PurchaseBillDraft draft)
{
    auto readTask = documents::stockShortfalls(documents::purchaseBillKind(), documentDraft(draft));
    const QList<documents::StockShortfall> shortfalls = co_await readTask;
    co_return documents::shortfallWarning(
        QStringLiteral("Warning: This bill takes stock below zero."), shortfalls);
}

QCoro::Task<PurchaseSaveOutcome> PurchaseBillSaver::save(PurchaseBillDraft draft)
{
    if (const auto problem = validate(draft))
        throw backend::BackendError(*problem);
    auto saveTask = documents::saveDocument(documents::purchaseBillKind(), documentDraft(draft));
    const documents::SavedDocument saved = co_await saveTask;

    PurchaseSaveOutcome outcome;
    outcome.purchaseId = saved.id;
    outcome.created = saved.created;
    outcome.billNumber = saved.number;
    outcome.message = outcome.created ? QStringLiteral("Purchase Bill Saved Successfully!")
                                      : QStringLiteral("Purchase Bill Updated!");
    co_return outcome;
}

} // namespace sorvik::purchases
