/*
 * Builds the UPI payment link from percent-encoded payee fields, the amount and a fixed currency.
 */
#include "shared/pdf/upi_payload.h"

#include <QUrl>

namespace sorvik::pdf {

QString uriComponent(const QString &text)
{
    // toPercentEncoding keeps letters, digits and - . _ ~ already.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()")));
}

QString upiPaymentPayload(const QString &payeeAddress, const std::optional<QString> &payeeName, Money amount)
{
    // "shop@bank" becomes "shop%40bank". The fallback name replaces only an absent name; a present
    // but empty one leaves "pn=" empty.
    return QStringLiteral("upi://pay?pa=") + uriComponent(payeeAddress) + QStringLiteral("&pn=")
        + uriComponent(payeeName.value_or(QStringLiteral("Business"))) + QStringLiteral("&am=")
        + amount.toPlainText() + QStringLiteral("&cu=INR");
}

} // namespace sorvik::pdf
