#include "features/purchases/common/purchase_texts.h"

#include "backend/schema/party_columns.h"

#include "core/number_format.h"
#include "core/records/record_fields.h"

namespace sorvik::purchases {

QString purchaseSupplierName(const backend::Record &bill)
{
    const QString name
        = records::embeddedText(bill, backend::columns::Parties::table, backend::columns::Parties::partyName);
    return name.isEmpty() ? QStringLiteral("Walk-in Supplier") : name;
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
