#pragma once

#include "core/money.h"

#include <QList>
#include <QString>

namespace sorvik::documents {

// What every line sheet's common fields hold before the line is read: the
// paid and free quantities, the unit price, the HSN / SAC and the GST rate
// chosen.
struct TypedLine
{
    QString paid {};
    QString free {};
    QString price {};
    QString hsn {};
    Decimal gstRate {}; // percent
};

// The GST rates a line offers, in percent.
const QList<Decimal> &lineGstRates();

} // namespace sorvik::documents
