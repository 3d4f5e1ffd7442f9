#pragma once

#include "shared/pdf/pdf_document_model.h"
#include "shared/pdf/pdf_page_flow.h"

namespace sorvik::pdf {

// The first theme: accent-coloured header, badge, totals box, UPI QR symbol.
// Throws PdfBuildError when the brand colour is malformed.
FlowDocument layoutInvoiceTheme1(const InvoiceDocument &document);

// The second theme: the boxed tax-invoice form.
FlowDocument layoutInvoiceTheme2(const InvoiceDocument &document);

// The theme the print settings choose.
FlowDocument layoutInvoice(const InvoiceDocument &document);

// The landscape table document.
FlowDocument layoutTableDocument(const TableDocument &document);

} // namespace sorvik::pdf
