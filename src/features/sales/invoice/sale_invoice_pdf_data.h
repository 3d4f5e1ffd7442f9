#pragma once

#include "features/sales/common/sale_bill_draft.h"
#include "shared/pdf/pdf_requests.h"

#include <optional>

namespace sorvik::sales {

// The printed invoice: texts and the figures as values; the PDF layer
// formats them.
using SaleInvoicePdfData = pdf::InvoicePdfRequest;

// The printed invoice of the editor's state. `includeHsn` is the settings'
// HSN/SAC column flag; `businessCategory` picks the clothing columns. The
// payment QR asks for the grand total.
SaleInvoicePdfData buildSaleInvoicePdfData(const SaleBillDraft &draft, const QString &businessCategory,
    bool includeHsn, std::optional<Money> previousBalance);

} // namespace sorvik::sales
