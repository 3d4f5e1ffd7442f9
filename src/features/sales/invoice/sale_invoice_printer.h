#pragma once

#include "features/sales/invoice/sale_invoice_pdf_data.h"

#include <QCoro/QCoroTask>

class QWidget;

namespace sorvik::sales {

// Builds the invoice PDF and offers it through the share service; the
// document builder reports its own failures.
QCoro::Task<void> printSaleInvoice(QWidget *context, pdf::InvoicePdfRequest data);

} // namespace sorvik::sales
