#pragma once

#include "features/sales/common/sale_bill_draft.h"

#include <QStringList>

#include <optional>

namespace sorvik::sales {

// Everything the printed invoice is made of, as texts.
struct SaleInvoicePdfData
{
    QString partyName;
    QList<QStringList> rows;
    QString totalDue;
    QStringList headers;
    QString dateText;
    QString partyId;
    QString subtotal;
    QString title;
    QString discount;
    QString tax;
    std::optional<double> previousBalance;
    Money grandTotal; // what the payment QR asks for
};

// The printed invoice of the editor's state. `includeHsn` is the settings'
// HSN/SAC column flag; `businessCategory` picks the clothing columns.
SaleInvoicePdfData buildSaleInvoicePdfData(const SaleBillDraft &draft, const QString &businessCategory,
                                           bool includeHsn, std::optional<double> previousBalance);

} // namespace sorvik::sales
