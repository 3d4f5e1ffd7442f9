#pragma once

#include "core/money.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace sorvik::records {

// A row of `sales_returns`: the header of a credit note. Its figures are the
// rounded amounts the note printed; `totalAmount` is what came off the
// customer's balance.
struct SalesReturn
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
    static SalesReturn fromRecord(const QJsonObject &row);
    // The columns above; `id` and `company_id` only when set.
    QJsonObject toRecord() const;

    bool operator==(const SalesReturn &) const = default;
};

// A row of `sales_return_items`: one returned line.
struct SalesReturnItem
{
    QString id; // "" before it is stored
    QString returnId;
    std::optional<QString> itemId;
    std::optional<QString> batchId; // none when the product had no batch
    Decimal quantity;
    Decimal salePrice;
    Decimal taxRate;
    Money taxAmount; // the line's tax before the discount
    std::optional<Money> totalAmount; // none: quantity x price applies

    // Throws RecordValueError when a figure is no usable number.
    static SalesReturnItem fromRecord(const QJsonObject &row);
    // The columns above; `id` only when set.
    QJsonObject toRecord() const;

    bool operator==(const SalesReturnItem &) const = default;
};

using SalesReturnItems = QList<SalesReturnItem>;

} // namespace sorvik::records
