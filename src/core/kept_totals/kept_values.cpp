#include "core/kept_totals/kept_values.h"

#include "core/records/record_fields.h"

namespace sorvik::kept {

Money moneyOf(const backend::Record &row, const QString &column)
{
    return records::optionalMoneyField(row, column).value_or(Money());
}

Money paiseOf(const backend::Record &row, const QString &column)
{
    // A whole number of paise arrives as a JSON number: exact up to 2^53.
    return Money::fromPaise(qRound64(records::numberField(row, column)));
}

} // namespace sorvik::kept
