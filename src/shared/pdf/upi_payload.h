#pragma once

#include "core/money.h"

#include <QString>

#include <optional>

namespace sorvik::pdf {

// The UPI payment link a QR symbol carries:
// upi://pay?pa=<address>&pn=<name>&am=<amount>&cu=INR. The payee address and
// name are both percent-encoded as URI components; the name is "Business"
// when the company has none; the amount is the money value with two
// decimals (1118.00).
QString upiPaymentPayload(const QString &payeeAddress, const std::optional<QString> &payeeName, Money amount);

// encodeURIComponent: UTF-8, letters, digits and - _ . ! ~ * ' ( ) kept.
QString uriComponent(const QString &text);

} // namespace sorvik::pdf
