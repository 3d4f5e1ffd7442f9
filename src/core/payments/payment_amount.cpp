/*
 * Reads typed text as money, then holds it to the payment range.
 */
#include "core/payments/payment_amount.h"

#include "core/number_reader.h"
#include "core/payments/payment_writes.h"

namespace sorvik::payments {

std::optional<Money> readPaymentAmount(const QString &text)
{
    NumberField field;
    field.name = QStringLiteral("Amount");
    field.maxDecimals = 2;
    const MoneyReading reading = readMoney(text, field);
    // ok() is tested first, so the value is dereferenced only when the reading succeeded.
    if (!reading.ok() || *reading.value <= Money() || *reading.value > kMaxPaymentAmount)
        return std::nullopt;
    return reading.value;
}

} // namespace sorvik::payments
