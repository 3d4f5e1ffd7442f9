#include "core/documents/purchase_kinds.h"

#include "core/records/purchase_bill.h"

namespace sorvik::documents {

namespace {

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
    bill.billDate = draft.date.date().toString(Qt::ISODate);
    bill.totalAmount = totals.grandTotal;
    bill.taxAmount = totals.totalCalculatedTax;
    bill.taxPercentage = draft.billTaxPercent;
    bill.discountAmount = totals.discount;
    bill.notes = draft.notes.trimmed();
    if (inserting) {
        bill.companyId = draft.companyId;
        bill.userId = draft.userId;
    }
    return bill.toRecord();
}

backend::Record purchaseLine(const DocumentLine &line, const QString &documentId)
{
    return receivedLine(line, ReceivedBatch{}, std::nullopt, documentId);
}

backend::Record receivedLineOf(const DocumentDraft &draft, qsizetype index, const QString &documentId)
{
    return receivedLine(draft.lines.at(index), draft.received.value(index), draft.companyId, documentId);
}

} // namespace

const DocumentKind &purchaseBillKind()
{
    static const DocumentKind kind{
        .headerTable = QStringLiteral("purchase_bills"),
        .lineTable = QStringLiteral("purchase_bill_items"),
        .parentColumn = QStringLiteral("purchase_bill_id"),
        .numberColumn = QStringLiteral("bill_number"),
        .linesCarryFreeQuantity = true,
        .stock = Sign::Plus,
        .balance = Sign::Minus,
        .guardsBalance = true,
        .balanceBeforeColumn = {},
        .carriesPaymentQr = false,
        .fields = receivedLineFields(),
        .goneOnEdit = QStringLiteral("This purchase bill no longer exists."),
        .deleteRefused = QStringLiteral("Could not delete the purchase bill. It may have been deleted already."),
        .linesNotSaved = QStringLiteral("Could not save the purchase bill's items."),
        .headerRow = purchaseHeader,
        .lineRow = purchaseLine,
        .linesReceiveGoods = true,
        .receivedLineRow = receivedLineOf,
    };
    return kind;
}

} // namespace sorvik::documents
