#pragma once

#include "core/money.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace sorvik::records {

// A row of `batches`: stock held under one item.
struct Batch
{
    QString id;
    QString companyId;
    QString itemId;
    QString batchNo;
    std::optional<Decimal> mrp;
    std::optional<Decimal> salePrice;
    std::optional<Decimal> purchasePrice;
    Decimal batchStock; // missing counts 0
    std::optional<QString> expiryDate;
    std::optional<QString> size; // clothing variations
    std::optional<QString> color;

    static Batch fromRecord(const QJsonObject &row);
    QJsonObject toRecord() const;
};

} // namespace sorvik::records
