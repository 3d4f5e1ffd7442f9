/*
 * Supplies the five GST percentages, built on the first call and shared by reference after that.
 */
#include "core/documents/typed_line.h"

namespace sorvik::documents {

const QList<Decimal> &lineGstRates()
{
    static const QList<Decimal> rates { Decimal::fromInt(0), Decimal::fromInt(5), Decimal::fromInt(12),
        Decimal::fromInt(18), Decimal::fromInt(28) };
    return rates;
}

} // namespace sorvik::documents
