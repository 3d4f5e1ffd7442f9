#pragma once

#include "backend/query.h"
#include "features/sales/common/sale_pdf_args.h"
#include "features/sales/returns/sales_return_draft.h"

// The credit-note document, from the editor or reprinted from the list.
namespace sorvik::sales {

InvoicePdfArgs salesReturnEditorPdfArgs(const SalesReturnDraft &draft);

// Throws RecordValueError when a stored figure is no usable number.
InvoicePdfArgs salesReturnReprintArgs(const backend::Record &note, const backend::Records &lines);

} // namespace sorvik::sales
