#pragma once

#include "core/documents/document_numbers.h"
#include "features/purchases/purchase_item_row.h"

#include <QDateTime>

#include <optional>

namespace sorvik::purchases {

// The chosen supplier: a choice from the list, never typed text.
struct ChosenSupplier
{
    QString id;
    QString name;
};

// What the bill editor hands to the save: its state at the press of "Save",
// copied so the save does not depend on the screen staying open.
struct PurchaseBillDraft
{
    std::optional<QString> purchaseId; // none: a new bill
    std::optional<QString> companyId;
    std::optional<QString> userId;
    std::optional<ChosenSupplier> supplier;
    QString billNumber;
    // The editor's proposal: left as it was, the save moves it on to the next
    // free number instead of refusing it.
    std::optional<documents::ProposedNumber> proposedNumber;
    QDateTime billDate;
    Money discount;
    Decimal billTaxPercent;
    QString notes;
    bool discountEnabled = true;
    bool taxEnabled = true;
    QString businessCategory;
    QString inputProblem; // a typed figure the number reader refused
    PurchaseItemRows rows;
};

} // namespace sorvik::purchases
