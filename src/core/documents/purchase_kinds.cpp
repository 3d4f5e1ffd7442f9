/*
 * Describes purchase bills and debit notes to the shared document code as two constant
 * DocumentKind tables. Each table names the header and line tables, the directions in which stock
 * and balance move, the texts for refused saves and deletes, and the functions that turn a
 * DocumentDraft into rows. Those functions only copy and derive values; they read and write no
 * database. A bill's goods are received elsewhere, and its lines are then built from the draft
 * that step filled in.
 */
#include "core/documents/purchase_kinds.h"

#include "backend/schema/purchase_columns.h"
#include "backend/schema/purchase_return_columns.h"
#include "core/number_format.h"
#include "core/records/purchase_bill.h"
#include "core/records/purchase_return.h"

namespace sorvik::documents {

namespace {

// Shared by both bill line builders. The batch number and expiry come from `received`, everything
// else from the line. The item and batch ids are copied as they stand, so they must be settled
// before this runs.
backend::Record receivedLine(const DocumentLine &line, const ReceivedBatch &received,
    const std::optional<QString> &companyId, const QString &documentId)
{
    records::PurchaseLine stored;
    stored.companyId = companyId;
    stored.purchaseBillId = documentId;
    stored.itemId = line.itemId;
    stored.batchId = line.batchId;
    stored.batchNo = received.batchNo;
    stored.quantity = line.quantity;
    stored.freeQuantity = line.freeQuantity;
    stored.purchasePrice = line.unitPrice;
    stored.taxRate = line.gstRate;
    stored.totalPrice = line.total;
    stored.expiryDate = received.expiryDate;
    return stored.toRecord();
}

backend::Record purchaseHeader(const DocumentDraft &draft, const DocumentTotals &totals, bool inserting)
{
    records::PurchaseBill bill;
    bill.partyId = draft.partyId;
    bill.billNumber = draft.number.trimmed();
    // Only the day is kept, in the same ISO form moveReceivedGoods uses to look for purchases
    // dated later.
    bill.billDate = draft.date.date().toString(Qt::ISODate);
    bill.totalAmount = totals.grandTotal;
    bill.taxAmount = totals.totalCalculatedTax;
    bill.taxPercentage = draft.billTaxPercent;
    bill.discountAmount = totals.discount;
    bill.notes = draft.notes.trimmed();
    // Only an insert says whose bill it is; on an edit both fields stay unset.
    if (inserting) {
        bill.companyId = draft.companyId;
        bill.userId = draft.userId;
    }
    return bill.toRecord();
}

// Without a draft there is no company, batch number or expiry to give, so these stay unset.
backend::Record purchaseLine(const DocumentLine &line, const QString &documentId)
{
    return receivedLine(line, ReceivedBatch {}, std::nullopt, documentId);
}

// `index` must be a valid line, while a missing `received` entry yields an empty batch. Pass the
// draft that receiveGoods returned: it holds the item and batch ids found or made there.
backend::Record receivedLineOf(const DocumentDraft &draft, qsizetype index, const QString &documentId)
{
    return receivedLine(draft.lines.at(index), draft.received.value(index), draft.companyId, documentId);
}

backend::Record debitNoteHeader(const DocumentDraft &draft, const DocumentTotals &totals, bool inserting)
{
    records::PurchaseReturn note;
    note.returnNumber = draft.number.trimmed();
    // An empty party id leaves the field unset, so no empty text is stored as an id.
    if (!draft.partyId.isEmpty())
        note.partyId = draft.partyId;
    // Unlike a bill's date, this one keeps the time of day.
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

backend::Record debitNoteLine(const DocumentLine &line, const QString &documentId)
{
    records::PurchaseReturnItem item;
    item.returnId = documentId;
    if (!line.itemId.isEmpty())
        item.itemId = line.itemId;
    item.batchId = line.batchId;
    item.quantity = line.quantity;
    item.purchasePrice = line.unitPrice;
    item.taxRate = line.gstRate;
    // Worked out from the line's total and rate; a bill line stores the rate alone.
    item.taxAmount = lineTax(TaxedAmount { line.total, line.gstRate });
    item.totalAmount = line.total;
    return item.toRecord();
}

} // namespace

const DocumentKind &purchaseBillKind()
{
    // Built on the first call and shared until the program ends, so callers may keep the
    // reference. The initializers must follow the member order of DocumentKind.
    static const DocumentKind kind {
        .headerTable = backend::columns::PurchaseBills::table,
        .lineTable = backend::columns::PurchaseBillItems::table,
        .parentColumn = backend::columns::PurchaseBillItems::purchaseBillId,
        .numberColumn = backend::columns::PurchaseBills::billNumber,
        .linesCarryFreeQuantity = true,
        .stock = Sign::Plus,
        .balance = Sign::Minus,
        .guardsBalance = true,
        .balanceBeforeColumn = {},
        .carriesPaymentQr = false,
        .fields = receivedLineFields(),
        .goneOnEdit = QStringLiteral("This purchase bill no longer exists."),
        .deleteRefused = QStringLiteral("Could not delete purchase. It may be protected or already deleted."),
        .permissionArea = QStringLiteral("purchases"),
        .headerRow = purchaseHeader,
        .lineRow = purchaseLine,
        .linesReceiveGoods = true,
        .receivedLineRow = receivedLineOf,
        .numberScopeColumn = backend::columns::PurchaseBills::partyId,
    };
    return kind;
}

const DocumentKind &debitNoteKind()
{
    // The signs mirror the bill's: after a bill for 10 units totalling 2000, returning 3 for 600
    // leaves 7 in stock and moves the balance from -2000 to -1400. The members for receiving goods
    // and for the number's scope are not named here and keep their defaults.
    static const DocumentKind kind {
        .headerTable = backend::columns::PurchaseReturns::table,
        .lineTable = backend::columns::PurchaseReturnItems::table,
        .parentColumn = backend::columns::PurchaseReturnItems::returnId,
        .numberColumn = backend::columns::PurchaseReturns::returnNumber,
        .linesCarryFreeQuantity = false,
        .stock = Sign::Minus,
        .balance = Sign::Plus,
        .guardsBalance = false,
        .balanceBeforeColumn = {},
        .carriesPaymentQr = false,
        .fields = debitNoteLineFields(),
        .goneOnEdit = QStringLiteral("Could not update debit note. It may have been deleted."),
        .deleteRefused = QStringLiteral("Could not delete debit note. It may have been deleted already."),
        .permissionArea = QStringLiteral("purchases"),
        .headerRow = debitNoteHeader,
        .lineRow = debitNoteLine,
    };
    return kind;
}

} // namespace sorvik::documents
