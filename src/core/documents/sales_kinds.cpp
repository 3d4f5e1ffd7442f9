/*
 * Turns drafts of invoices and credit notes into the rows their tables store, and describes each
 * of the two as a constant DocumentKind. The kind carries table and column names, the direction of
 * stock and balance, messages and pointers to the row builders, so code holding a kind can work
 * without knowing which document it has. The builders read nothing from the backend: their figures
 * come from the draft, its lines and totals computed beforehand.
 */
#include "core/documents/sales_kinds.h"

#include "backend/schema/sales_columns.h"
#include "core/number_format.h"
#include "core/records/sale_bill.h"
#include "core/records/sales_return.h"

namespace sorvik::documents {

namespace {

using InvoiceColumns = backend::columns::SaleBills;
using InvoiceLineColumns = backend::columns::SaleBillItems;
using CreditNoteColumns = backend::columns::SalesReturns;
using CreditNoteLineColumns = backend::columns::SalesReturnItems;

// The discount stored is the one in `totals`, not the draft's own, so it belongs to the same
// calculation as the total and tax beside it.
backend::Record invoiceHeader(const DocumentDraft &draft, const DocumentTotals &totals, bool inserting)
{
    records::SaleBill bill;
    bill.partyId = draft.partyId;
    bill.billNumber = draft.number.trimmed();
    bill.billDate = fmt::localIsoMs(draft.date);
    bill.totalAmount = totals.grandTotal;
    bill.taxAmount = totals.totalCalculatedTax;
    bill.taxPercentage = draft.billTaxPercent;
    bill.discountAmount = totals.discount;
    bill.notes = draft.notes.trimmed();
    // Company and user are set only for a new bill; an edit's draft does not supply them to the
    // row.
    if (inserting) {
        bill.companyId = draft.companyId;
        bill.userId = draft.userId;
    }
    return bill.toRecord();
}

backend::Record invoiceLine(const DocumentLine &line, const QString &documentId)
{
    records::SaleLine stored;
    stored.saleBillId = documentId;
    // A line that names no item leaves the field unset instead of storing an empty id.
    if (!line.itemId.isEmpty())
        stored.itemId = line.itemId;
    stored.batchId = line.batchId;
    stored.quantity = line.quantity;
    stored.freeQuantity = line.freeQuantity;
    stored.salePrice = line.unitPrice;
    stored.taxRate = line.gstRate;
    stored.totalPrice = line.total;
    return stored.toRecord();
}

// Unlike an invoice, a note may have no party: an empty id is left unset. Only the company is
// added on insert, and no user is set.
backend::Record creditNoteHeader(const DocumentDraft &draft, const DocumentTotals &totals, bool inserting)
{
    records::SalesReturn note;
    note.returnNumber = draft.number.trimmed();
    if (!draft.partyId.isEmpty())
        note.partyId = draft.partyId;
    note.returnDate = fmt::localIsoMs(draft.date);
    note.totalAmount = totals.grandTotal;
    note.subTotal = totals.subtotal;
    note.taxAmount = totals.totalCalculatedTax;
    note.taxPercentage = draft.billTaxPercent;
    note.discountAmount = totals.discount;
    note.notes = draft.notes.trimmed();
    if (inserting)
        note.companyId = draft.companyId;
    return note.toRecord();
}

backend::Record creditNoteLine(const DocumentLine &line, const QString &documentId)
{
    records::SalesReturnItem item;
    item.returnId = documentId;
    item.itemId = line.itemId;
    item.batchId = line.batchId;
    item.quantity = line.quantity;
    item.salePrice = line.unitPrice;
    item.taxRate = line.gstRate;
    // This tax comes from the line's own total and rate alone, while the header's tax comes from
    // the totals, where the discount has its effect. With a discount the two need not add up to
    // the same figure.
    item.taxAmount = lineTax(TaxedAmount { line.total, line.gstRate });
    item.totalAmount = line.total;
    return item.toRecord();
}

} // namespace

// The kind is built on the first call and lives until the program ends, so callers may keep the
// reference, even across a co_await.
const DocumentKind &invoiceKind()
{
    // Designated initializers must follow the order in which DocumentKind declares its fields; a
    // new field goes in at its declared place.
    static const DocumentKind kind {
        .headerTable = InvoiceColumns::table,
        .lineTable = InvoiceLineColumns::table,
        .parentColumn = InvoiceLineColumns::saleBillId,
        .numberColumn = InvoiceColumns::billNumber,
        .linesCarryFreeQuantity = true,
        .stock = Sign::Minus,
        .balance = Sign::Plus,
        .guardsBalance = true,
        .balanceBeforeColumn = InvoiceColumns::previousBalance,
        .carriesPaymentQr = true,
        .fields = invoiceLineFields(),
        .goneOnEdit = QStringLiteral("This invoice no longer exists."),
        .deleteRefused = QStringLiteral("Could not delete sale. It may be protected or already deleted."),
        .permissionArea = QStringLiteral("sales"),
        .headerRow = invoiceHeader,
        .lineRow = invoiceLine,
        .linesCarryTaxShares = true,
        .costColumn = InvoiceColumns::costAmount,
    };
    return kind;
}

const DocumentKind &creditNoteKind()
{
    // linesCarryFreeQuantity has to agree with creditNoteLine, which writes no free quantity: the
    // flag decides whether that column is selected and added when stored lines are read back.
    static const DocumentKind kind {
        .headerTable = CreditNoteColumns::table,
        .lineTable = CreditNoteLineColumns::table,
        .parentColumn = CreditNoteLineColumns::returnId,
        .numberColumn = CreditNoteColumns::returnNumber,
        .linesCarryFreeQuantity = false,
        .stock = Sign::Plus,
        .balance = Sign::Minus,
        .guardsBalance = false,
        .balanceBeforeColumn = {},
        .carriesPaymentQr = false,
        .fields = returnLineFields(),
        .goneOnEdit = QStringLiteral("Could not update credit note. It may have been deleted."),
        .deleteRefused = QStringLiteral("Could not delete credit note. It may have been deleted already."),
        .permissionArea = QStringLiteral("sales"),
        .headerRow = creditNoteHeader,
        .lineRow = creditNoteLine,
        .linesCarryTaxShares = true,
        .costColumn = CreditNoteColumns::costAmount,
    };
    return kind;
}

} // namespace sorvik::documents
