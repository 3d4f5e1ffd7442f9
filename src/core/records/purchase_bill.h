#pragma once

#include "core/money.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace sorvik::records {

// A row of `purchase_bills`: goods received against a supplier's bill. Its
// total is what the supplier's balance took (lowered by it).
struct PurchaseBill
{
    QString id; // "" before it is stored
    std::optional<QString> companyId; // written on insert only
    std::optional<QString> userId; // written on insert only
    std::optional<QString> partyId;
    QString billNumber;
    QString billDate; // the date alone: 2025-03-15
    Money totalAmount;
    Money taxAmount;
    Decimal taxPercentage;
    Money discountAmount;
    QString notes;

    // Throws RecordValueError when a figure is no usable number.
    static PurchaseBill fromRecord(const QJsonObject &row);
    // The columns above; `id`, `company_id` and `user_id` only when set.
    QJsonObject toRecord() const;

    bool operator==(const PurchaseBill &) const = default;
};

// A row of `purchase_bill_items`: one received line, with the batch its save
// made for it.
struct PurchaseLine
{
    QString id; // "" before it is stored
    std::optional<QString> companyId;
    QString purchaseBillId;
    std::optional<QString> itemId;
    std::optional<QString> batchId;
    std::optional<QString> batchNo; // as typed; the batch may carry another
    Decimal quantity; // paid
    Decimal freeQuantity; // received on top, never charged
    Decimal purchasePrice;
    Decimal taxRate;
    Money totalPrice; // paid quantity x price
    std::optional<QString> expiryDate;

    // The units the line brings into stock.
    Decimal units() const { return quantity + freeQuantity; }

    // Throws RecordValueError when a figure is no usable number.
    static PurchaseLine fromRecord(const QJsonObject &row);
    // The columns above; `id` and `company_id` only when set.
    QJsonObject toRecord() const;

    bool operator==(const PurchaseLine &) const = default;
};

using PurchaseLines = QList<PurchaseLine>;

} // namespace sorvik::records
