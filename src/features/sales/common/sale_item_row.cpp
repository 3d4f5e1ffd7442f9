#include "features/sales/common/sale_item_row.h"

#include "core/records/record_fields.h"

namespace sorvik::sales {

const QList<double> &gstRateChoices()
{
    static const QList<double> rates{0, 5, 12, 18, 28};
    return rates;
}

std::optional<QString> itemHsn(const QJsonObject &item)
{
    for (const char *key : {"hsn_sac", "hsn", "hsn_code"}) {
        if (const auto text = records::optionalText(item.value(QLatin1String(key))))
            return text;
    }
    return std::nullopt;
}

} // namespace sorvik::sales
