#include "features/sales/invoice/sale_bill_saver.h"

#include "backend/backend_error.h"
#include "core/documents/document_save.h"
#include "core/documents/draft_checks.h"
#include "core/documents/sales_kinds.h"
#include "core/documents/stock_shortfalls.h"
#include "core/records/record_fields.h"

namespace sorvik::sales {

namespace {

documents::DocumentDraft documentDraft(const SaleBillDraft &draft)
{
    documents::DocumentDraft document;
    document.id = draft.saleId;
    document.companyId = draft.companyId;
    document.userId = draft.userId;
    document.partyId = records::textOf(draft.customer->value(QStringLiteral("id")));
    document.number = draft.billNumber;
    document.proposedNumber = draft.proposedNumber;
    document.date = draft.billDate;
    document.notes = draft.notes;
    document.discount = draft.discount;
    document.billTaxPercent = draft.billTaxPercent;
    for (const SaleItemRow &line : draft.lines) {
        document.lines.append(documents::DocumentLine { line.itemId, line.batchId, line.quantity,
            line.freeQuantity, line.salePrice, line.gstRate, line.totalPrice });
    }
    return document;
}

} // namespace

std::optional<QString> SaleBillSaver::validate(const SaleBillDraft &draft)
{
    if (draft.lines.isEmpty())
        return QStringLiteral("Invoice is empty! Add items first.");
    if (!draft.customer)
        return QStringLiteral("Please select a Customer.");
    if (!draft.inputProblem.isEmpty())
        return draft.inputProblem;
    // What the one save would refuse, shown before it runs.
    return documents::draftProblem(documents::invoiceKind(), documentDraft(draft));
}

QCoro::Task<QString> SaleBillSaver::stockWarning(SaleBillDraft draft)
{
    auto readTask = documents::stockShortfalls(documents::invoiceKind(), documentDraft(draft));
    const QList<documents::StockShortfall> shortfalls = co_await readTask;
    co_return documents::shortfallWarning(
        QStringLiteral("Warning: Selling more than available stock."), shortfalls);
}

QCoro::Task<SaleSaveOutcome> SaleBillSaver::save(SaleBillDraft draft)
{
    if (const auto problem = validate(draft))
        throw backend::BackendError(*problem);
    auto saveTask = documents::saveDocument(documents::invoiceKind(), documentDraft(draft));
    const documents::SavedDocument saved = co_await saveTask;

    SaleSaveOutcome outcome;
    outcome.saleId = saved.id;
    outcome.billNumber = saved.number;
    outcome.created = saved.created;
    outcome.balanceBefore = saved.balanceBefore.value_or(Money());
    outcome.message = outcome.created ? QStringLiteral("Invoice Generated Successfully!")
                                      : QStringLiteral("Invoice Updated Successfully!");
    co_return outcome;
}

} // namespace sorvik::sales
