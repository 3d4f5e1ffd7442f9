#pragma once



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
    std::optional<double> mrp;
    std::optional<double> salePrice;
    std::optional<double> purchasePrice;
    double batchStock = 0; // missing counts 0
    std::optional<QString> expiryDate;

    static Batch fromRecord(const QJsonObject &row);
    QJsonObject toRecord() const;
};

} // namespace sorvik::records
