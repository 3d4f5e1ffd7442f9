/*
 * Applies a kind's data to figures: a sign keeps or negates an amount, and a kind without a
 * payment QR yields no amount.
 */
#include "core/documents/document_kind.h"

namespace sorvik::documents {

Decimal applied(Sign sign, Decimal amount)
{
    return sign == Sign::Plus ? amount : -amount;
}

Money applied(Sign sign, Money amount)
{
    return sign == Sign::Plus ? amount : -amount;
}

std::optional<Money> paymentQrAmount(const DocumentKind &kind, Money total)
{
    if (!kind.carriesPaymentQr)
        return std::nullopt;
    return total;
}

} // namespace sorvik::documents
