#pragma once

#include "backend/query.h"
#include "features/sales/common/sale_pdf_args.h"
#include "features/sales/returns/sales_return_draft.h"

#include <QCoro/QCoroTask>

// The credit-note document, from the editor or reprinted from the list.
namespace sorvik::sales {

InvoicePdfArgs salesReturnEditorPdfArgs(const SalesReturnDraft &draft);

// The stored note's lines with items(name) and batches(batch_no). Throws BackendError.
QCoro::Task<backend::Records> fetchSalesReturnPrintLines(QString noteId);

// "2025-03-07T..." -> "07/03/2025"; a date part that is not three pieces stays as it is.
QString salesReturnListDateText(const QJsonValue &returnDate);

// Throws RecordValueError when a stored figure is no usable number.
InvoicePdfArgs salesReturnReprintArgs(const backend::Record &note, const backend::Records &lines);

} // namespace sorvik::sales
