#pragma once

#include "core/money.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace sorvik::records {

// A row of `sale_bills`: the header of a sales invoice. Its figures are the
// rounded amounts the invoice printed; `totalAmount` is what the customer's
// balance took.
struct SaleBill
{
    QString id; // "" before it is stored
    std::optional<QString> companyId; // written on insert only
    std::optional<QString> userId; // written on insert only
    std::optional<QString> partyId;
    QString billNumber;
    QString billDate; // local ISO date-time text as stored
    Money totalAmount;
    Money taxAmount;
    Decimal taxPercentage;
    Money discountAmount;
    QString notes;

    // Throws RecordValueError when a figure is no usable number.
    static SaleBill fromRecord(const QJsonObject &row);
    // The columns above; `id`, `company_id` and `user_id` only when set.
    QJsonObject toRecord() const;

    bool operator==(const SaleBill &) const = default;
};

// A row of `sale_bill_items`: one line of an invoice.
struct SaleLine
{
    QString id; // "" before it is stored
    QString saleBillId;
    std::optional<QString> itemId;
    std::optional<QString> batchId;
    Decimal quantity;
    Decimal freeQuantity;
    std::optional<Decimal> salePrice; // none: the batch's price applies
    Decimal taxRate;
    Money totalPrice; // as charged; free units are never charged

    // The units the line takes out of stock: paid and free.
    Decimal units() const { return quantity + freeQuantity; }

    // Throws RecordValueError when a figure is no usable number.
    static SaleLine fromRecord(const QJsonObject &row);
    // The columns above; `id` only when set.
    QJsonObject toRecord() const;

    bool operator==(const SaleLine &) const = default;
};

using SaleLines = QList<SaleLine>;

} // namespace sorvik::records
