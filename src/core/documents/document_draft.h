#pragma once

#include "core/documents/document_numbers.h"
#include "core/money.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// A document as every kind hands it to the one save: what an editor holds at
// the press of "Save", copied so the save does not depend on the screen.
namespace sorvik::documents {

struct DocumentLine
{
    QString itemId; // "" when the line names no product
    std::optional<QString> batchId; // none: the item's own stock moves
    Decimal quantity; // paid (or returned) units
    Decimal freeQuantity; // units on top, never charged
    Decimal unitPrice;
    Decimal gstRate; // percent
    Money total; // as charged: lineTotal(quantity, unitPrice) when made

    // The units the line moves in stock.
    Decimal units() const { return quantity + freeQuantity; }
};

// What a received line brings besides its figures: the product it names
// (by the line's item id, else by this name) and the batch the save makes
// for it.
struct ReceivedBatch
{
    QString itemName;
    QString sku; // "" when none
    QString size; // "" when none
    std::optional<QString> batchNo; // as typed; none: generated where the category generates numbers
    std::optional<QString> expiryDate; // local ISO date-time text
    QString hsn; // "" when none
    Decimal mrp;
    Decimal salePrice;
};

struct DocumentDraft
{
    std::optional<QString> id; // set: the stored document is rewritten
    std::optional<QString> companyId; // written by the insert only
    std::optional<QString> userId; // written by the insert, where the kind keeps it
    QString partyId; // "" when none
    QString number;
    // The number the editor proposed: left as it was, the save moves it on
    // to the next free one instead of refusing it.
    std::optional<ProposedNumber> proposedNumber;
    QDateTime date;
    QString notes;
    Money discount;
    Decimal billTaxPercent; // percent
    QList<DocumentLine> lines;

    // Settings that switch a figure off: the discount, or every tax, counts 0.
    bool discountEnabled = true;
    bool taxEnabled = true;
    // Kinds whose lines receive goods: one per line, and the business
    // category new items and generated batch numbers follow.
    QList<ReceivedBatch> received;
    QString businessCategory;
};

} // namespace sorvik::documents
