#pragma once

#include "backend/query.h"
#include "features/sales/common/sale_pdf_args.h"

#include <QCoro/QCoroTask>

#include <optional>

// The invoice detail's lines and its document, without a window.
namespace sorvik::sales {

// A stored line with its item and batch embedded, made into a detail line:
// the stored columns plus item_name, hsn, batch_no, expiry_date (MM/YY or
// null) and mrp.
backend::Record saleDetailLine(backend::Record stored);

// The invoice's lines in one read, items and batches embedded, in the order
// they arrive. Throws BackendError.
QCoro::Task<backend::Records> fetchSaleDetailLines(QString saleId);

// The stored invoice header with its customer's name embedded, as the sales
// list reads it; none when the row is gone. Throws BackendError.
QCoro::Task<std::optional<backend::Record>> fetchSaleDetailHeader(QString saleId);

// The customer's name on the detail and its document.
QString saleDetailPartyName(const backend::Record &sale);

// "DD/MM/YYYY" of the bill date, or its text before "T" when it is no date.
QString saleDetailDateText(const QJsonValue &billDate);

// The ten column headers of the invoice document.
QStringList saleDetailPdfHeaders();

// The document's arguments; `previousBalance` is the customer's stored
// balance less this invoice's total, when there is a customer.
InvoicePdfArgs saleDetailPdfArgs(
    const backend::Record &sale, const backend::Records &lines, std::optional<Money> previousBalance);

// The customer's balance the document was printed against: the one kept at
// its save, else (older bills) today's balance less the bill; none without a
// customer or a stored row; failures are logged and give none.
QCoro::Task<std::optional<Money>> saleDetailPreviousBalance(backend::Record sale);

} // namespace sorvik::sales
