#include "features/sales/sale_invoice_printer.h"

#include <QWidget>

namespace sorvik::sales {

// The document builder is not part of the program yet: printing does nothing.
QCoro::Task<void> printSaleInvoice(QWidget *context, SaleInvoicePdfData data)
{
    Q_UNUSED(context);
    Q_UNUSED(data);
    co_return;
}

} // namespace sorvik::sales
