#pragma once

#include "features/sales/common/sale_bill_draft.h"
#include "shared/pdf/pdf_requests.h"

#include <optional>

namespace sorvik::sales {

// The printed invoice of the editor's state. `includeHsn` is the settings'
// HSN/SAC column flag; `businessCategory` picks the clothing columns. The
// payment QR asks for the grand total.
pdf::InvoicePdfRequest buildSaleInvoicePdfData(const SaleBillDraft &draft, const QString &businessCategory,
    bool includeHsn, std::optional<Money> previousBalance);

} // namespace sorvik::sales
