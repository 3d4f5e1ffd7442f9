#pragma once

#include "core/money.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace sorvik::records {

// A row of `purchase_returns`: the header of a debit note. Its figures are the
// rounded amounts the note printed; `totalAmount` is what the supplier's
// balance was raised by.
struct PurchaseReturn
{
    QString id; // "" before it is stored
    std::optional<QString> companyId; // written on insert only
    QString returnNumber;
    std::optional<QString> partyId;
    QString returnDate; // local ISO date-time text as stored
    Money totalAmount;
    std::optional<Money> subTotal; // older notes may lack it
    Money taxAmount;
    Decimal taxPercentage;
    Money discountAmount;
    QString notes;

    // Throws RecordValueError when a figure is no usable number.
    static PurchaseReturn fromRecord(const QJsonObject &row);
    // The columns above; `id` and `company_id` only when set.
    QJsonObject toRecord() const;

    bool operator==(const PurchaseReturn &) const = default;
};

// A row of `purchase_return_items`: one returned line.
struct PurchaseReturnItem
{
    QString id; // "" before it is stored
    QString returnId;
    std::optional<QString> itemId;
    std::optional<QString> batchId; // none when the item had no batch in stock
    Decimal quantity;
    Decimal purchasePrice;
    Decimal taxRate;
    Money taxAmount; // the line's tax before the discount
    std::optional<Money> totalAmount; // none: quantity x price applies

    // Throws RecordValueError when a figure is no usable number.
    static PurchaseReturnItem fromRecord(const QJsonObject &row);
    // The columns above; `id` only when set.
    QJsonObject toRecord() const;

    bool operator==(const PurchaseReturnItem &) const = default;
};

using PurchaseReturnItems = QList<PurchaseReturnItem>;

} // namespace sorvik::records
