#pragma once

#include "core/money.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace sorvik::records {

// A row of `parties`. Above zero the balance is owed to the business.
struct Party
{
    QString id {};
    QString companyId {};
    QString partyName {};
    QString partyType {}; // "Customer" or "Supplier"
    std::optional<QString> phoneNumber {};
    std::optional<QString> address {};
    std::optional<QString> gstin {};
    Money balance {}; // missing counts 0

    static Party fromRecord(const QJsonObject &row);
    // As fromRecord, but a balance that is no number reads 0: for a party a
    // picker offers, from which nothing is written.
    static Party offeredFrom(QJsonObject row);
    QJsonObject toRecord() const;
};

} // namespace sorvik::records
