#pragma once

#include "core/documents/document_numbers.h"
#include "core/records/party.h"
#include "features/sales/common/sale_item_row.h"

#include <QDateTime>

#include <optional>

namespace sorvik::sales {

// What the invoice editor hands to the save: its state at the press of
// "Save", copied so the save does not depend on the screen staying open.
struct SaleBillDraft
{
    std::optional<QString> saleId; // none: a new invoice
    std::optional<QString> companyId;
    std::optional<QString> userId;
    std::optional<records::Party> customer; // a nameless one prints as "Unknown Customer"
    QString billNumber;
    std::optional<documents::ProposedNumber> proposedNumber; // what the editor proposed, if anything
    QDateTime billDate;
    Money discount;
    QString inputProblem; // a typed figure the number reader refused
    Decimal billTaxPercent; // percent
    QString notes;
    SaleItemRows lines;
};

} // namespace sorvik::sales
