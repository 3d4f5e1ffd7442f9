#include "features/purchases/common/purchase_texts.h"

#include "core/documents/shown_header.h"
#include "core/number_format.h"
#include "core/records/record_fields.h"

namespace sorvik::purchases {

QString purchaseSupplierName(const backend::Record &bill)
{
    return documents::embeddedPartyName(bill, QStringLiteral("Walk-in Supplier"));
}

QString purchaseAmountText(const QJsonValue &value)
{
    // Painted in the list: a damaged cell shows 0.00 rather than ending the paint.
    try {
        return purchaseAmountText(Money::tryFromStored(records::numberOf(value)).value_or(Money()));
    } catch (const records::RecordValueError &) {
        return purchaseAmountText(Money());
    }
}

QString purchaseAmountText(const Money &amount)
{
    return QStringLiteral("₹") + fmt::grouped(amount);
}

} // namespace sorvik::purchases
