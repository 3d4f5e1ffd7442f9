/*
 * Reads a stored purchase bill with its lines and turns them into the request for the printed
 * document. The two fetch functions query by bill id and map the rows to records;
 * purchaseDetailPdf() then works on those results alone and reads nothing from the backend. The
 * detail screen takes its figures row from the same request, so a change to the sums here shows in
 * both places.
 */
#include "features/purchases/detail/purchase_detail_data.h"

#include "backend/schema/item_columns.h"

#include "backend/backend_client.h"
#include "backend/schema/purchase_columns.h"
#include "backend/select_list.h"
#include "core/business_category.h"
#include "core/records/record_fields.h"
#include "features/purchases/common/purchase_texts.h"

#include <QDate>

namespace sorvik::purchases {

namespace {

using PurchaseDetailColumns = backend::columns::PurchaseBills;
using PurchaseDetailLineColumns = backend::columns::PurchaseBillItems;

// Trimming serves only the test: blank text becomes "-", other text comes back with its spaces.
QString shownOrDash(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("-") : text;
}

} // namespace

QCoro::Task<PurchaseDetailLines> fetchPurchaseDetailLines(QString billId)
{
    // The item's columns are embedded in each line's row, which saves a further query per line.
    // Lines come in the order they were created.
    auto readTask = backend::backend()
                        .from(PurchaseDetailLineColumns::table)
                        .select(backend::selectList({ QStringLiteral("*"),
                            backend::embedded(backend::columns::Items::table,
                                { backend::columns::Items::name, backend::columns::Items::sku,
                                    backend::columns::Items::size, backend::columns::Items::hsnCode }) }))
                        .eq(PurchaseDetailLineColumns::purchaseBillId, billId)
                        .order(PurchaseDetailLineColumns::createdAt, true)
                        .execute();
    const backend::Records rows = co_await readTask;
    PurchaseDetailLines lines;
    lines.reserve(rows.size());
    for (const backend::Record &row : rows) {
        PurchaseDetailLine shown;
        shown.line = records::PurchaseLine::fromRecord(row);
        // A line without an item gives an empty object here and keeps the "-" defaults of
        // PurchaseDetailLine.
        const QJsonObject item = row.value(backend::columns::Items::table).toObject();
        if (!item.isEmpty()) {
            shown.itemName = shownOrDash(records::textOf(item.value(backend::columns::Items::name)));
            shown.sku = shownOrDash(records::textOf(item.value(backend::columns::Items::sku)));
            shown.size = shownOrDash(records::textOf(item.value(backend::columns::Items::size)));
            shown.hsn = shownOrDash(records::textOf(item.value(backend::columns::Items::hsnCode)));
        }
        lines.append(shown);
    }
    co_return lines;
}

PurchaseDetailBill PurchaseDetailBill::fromRecord(const backend::Record &row)
{
    return documents::shownHeaderOf<PurchaseDetailBill>(row, purchaseSupplierName(row));
}

QCoro::Task<std::optional<PurchaseDetailBill>> fetchStoredPurchaseBill(QString billId)
{
    return documents::fetchShownHeader<PurchaseDetailBill>(PurchaseDetailColumns::table, billId);
}

pdf::PurchaseBillPdfRequest purchaseDetailPdf(
    const PurchaseDetailBill &shown, const PurchaseDetailLines &lines, const QString &businessCategory)
{
    const records::PurchaseBill &stored = shown.usableBill();
    pdf::PurchaseBillPdfRequest request;
    // Only the first ten characters are parsed, so a time after the date does no harm:
    // "2025-04-07T10:30:00" prints as "07/04/2025". A date that does not parse is printed as
    // stored, up to the "T".
    const QDate day = QDate::fromString(stored.billDate.left(10), Qt::ISODate);
    request.dateText = day.isValid() ? day.toString(QStringLiteral("dd/MM/")) + QString::number(day.year())
                                     : stored.billDate.section(QLatin1Char('T'), 0, 0);
    const bool clothing = categoryTraits(businessCategory).sizeVariations;
    // Both layouts have eight columns. The cells added in the loop below must keep the same order
    // and number, or values end up under the wrong heading.
    request.headers = clothing
        ? QStringList { QStringLiteral("Item"), QStringLiteral("SKU"), QStringLiteral("Size"),
              QStringLiteral("Qty"), QStringLiteral("Free"), QStringLiteral("Price"), QStringLiteral("Tax %"),
              QStringLiteral("Total") }
        : QStringList { QStringLiteral("Item"), QStringLiteral("HSN/SAC"), QStringLiteral("Batch"),
              QStringLiteral("Qty"), QStringLiteral("Free"), QStringLiteral("Price"), QStringLiteral("Tax %"),
              QStringLiteral("Total") };
    Money linesTotal;
    for (const PurchaseDetailLine &shownLine : lines) {
        const records::PurchaseLine &line = shownLine.line;
        // Summed from the same totals that are printed per line: lines of 100 and 50 give a
        // subtotal of 150.
        linesTotal += line.totalPrice;
        pdf::PdfRow row;
        row << shownLine.itemName;
        if (clothing)
            row << shownLine.sku << shownLine.size;
        else
            row << shownLine.hsn << shownOrDash(line.batchNo.value_or(QString()));
        row << pdf::PdfCell::number(line.quantity) << pdf::PdfCell::number(line.freeQuantity)
            << pdf::PdfCell::rupees(line.purchasePrice) << pdf::PdfCell::shortPercent(line.taxRate)
            << pdf::PdfCell::rupees(line.totalPrice);
        request.rows.append(row);
    }
    request.titleText = QStringLiteral("PURCHASE BILL #") + stored.billNumber;
    // A bill without a party passes an empty id.
    request.partyId = stored.partyId.value_or(QString());
    request.supplierName = shown.partyName;
    // Every printed column adds up: the lines make the subtotal.
    request.subtotal = linesTotal;
    // Discount, tax and total are taken as stored and not worked out again from the lines.
    request.discount = stored.discountAmount;
    request.tax = stored.taxAmount;
    request.totalDue = stored.totalAmount;
    return request;
}

} // namespace sorvik::purchases
