#pragma once

#include "backend/query.h"
#include "core/documents/shown_header.h"
#include "core/records/purchase_bill.h"
#include "shared/pdf/pdf_requests.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// What the purchase detail reads and prints: the stored bill, its lines
// with their items' display texts, and the bill's document.
namespace sorvik::purchases {

struct PurchaseDetailLine
{
    records::PurchaseLine line;
    QString itemName = QStringLiteral("-");
    QString sku = QStringLiteral("-");
    QString size = QStringLiteral("-");
    QString hsn = QStringLiteral("-");
};
using PurchaseDetailLines = QList<PurchaseDetailLine>;

// The bill's lines in one read, each with its item's name, SKU, size and
// HSN code ("-" where the item or the value is missing). Throws BackendError.
QCoro::Task<PurchaseDetailLines> fetchPurchaseDetailLines(QString billId);

// A stored bill as the detail shows it, with its supplier's name
// ("Walk-in Supplier" when it names none).
struct PurchaseDetailBill : documents::ShownHeader<records::PurchaseBill>
{
    // `row`: a `purchase_bills` row with `parties(party_name)`.
    static PurchaseDetailBill fromRecord(const backend::Record &row);
};

// The stored bill with the supplier's name; none when it is gone. Throws
// BackendError.
QCoro::Task<std::optional<PurchaseDetailBill>> fetchStoredPurchaseBill(QString billId);

// The bill's document. SUBTOTAL is the sum of the line totals, so that
// SUBTOTAL - DISCOUNT + TAX = TOTAL DUE as stored. Throws RecordValueError
// when a stored figure is no usable number.
pdf::PurchaseBillPdfRequest purchaseDetailPdf(
    const PurchaseDetailBill &shown, const PurchaseDetailLines &lines, const QString &businessCategory);

} // namespace sorvik::purchases
