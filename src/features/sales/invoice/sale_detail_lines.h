#pragma once

#include "backend/query.h"
#include "core/documents/shown_header.h"
#include "core/records/sale_bill.h"
#include "shared/pdf/pdf_requests.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// The invoice detail's header, lines and document, without a window.
namespace sorvik::sales {

// A stored invoice as the detail shows and prints it, with its customer's
// name ("Walk-in Customer" when it names none or the customer is gone).
struct SaleDetailBill : documents::ShownHeader<records::SaleBill>
{
    // The customer's balance kept at the save, which the invoice was printed
    // against; none for bills saved before it was kept.
    std::optional<Money> balanceBefore;

    // `row`: a `sale_bills` row with `parties(party_name)`.
    static SaleDetailBill fromRecord(const backend::Record &row);
};

// One stored line with its item's and batch's texts ("-" where the item,
// the batch or the value is missing).
struct SaleDetailLine
{
    records::SaleLine line;
    QString itemName = QStringLiteral("-");
    QString hsn = QStringLiteral("-");
    QString batchNo = QStringLiteral("-");
    std::optional<QString> expiry; // MM/YY; none without a batch or its date
    Decimal mrp; // the batch's; zero without one

    // `row`: a `sale_bill_items` row with `items(*)` and `batches(batch_no,
    // expiry_date, mrp)`. Throws RecordValueError for a damaged figure.
    static SaleDetailLine fromRecord(const backend::Record &row);
};

// The select list of such rows: every line column, its item, and the batch
// columns the detail and the editor show.
QString saleLineSelect();
using SaleDetailLines = QList<SaleDetailLine>;

// The invoice's lines in one read, items and batches embedded, in the order
// they arrive. Throws BackendError.
QCoro::Task<SaleDetailLines> fetchSaleDetailLines(QString saleId);

// The stored invoice with its customer's name; none when it is gone.
// Throws BackendError.
QCoro::Task<std::optional<SaleDetailBill>> fetchStoredSaleBill(QString saleId);

// "DD/MM/YYYY" of the bill date, or its text before "T" when it is no date.
QString saleDetailDateText(const QString &billDate);

// The ten column headers of the invoice document.
QStringList saleDetailPdfHeaders();

// The invoice's document; `previousBalance` is the customer's balance the
// invoice was printed against (saleDetailPreviousBalance). Throws
// RecordValueError when a stored figure is no usable number.
pdf::InvoicePdfRequest saleDetailPdf(
    const SaleDetailBill &sale, const SaleDetailLines &lines, std::optional<Money> previousBalance);

// The customer's balance the document was printed against: the one kept at
// its save, else (older bills) today's balance less the bill; none without a
// customer or a stored row; failures are logged and give none.
QCoro::Task<std::optional<Money>> saleDetailPreviousBalance(SaleDetailBill sale);

} // namespace sorvik::sales
