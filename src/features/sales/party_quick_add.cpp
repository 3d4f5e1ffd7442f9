/*
 * Works out the opening balance and success message for a party added on the spot.
 */
#include "features/sales/party_quick_add.h"

#include "core/number_format.h"

#include <cmath>

namespace sorvik::sales {

// Suppliers get a negative balance whatever sign was typed: 500 and -500 both give -500. Other
// types keep the typed sign.
double PartyQuickAdd::openingBalance(const QString &partyType, const QString &balanceText)
{
    const double typed = fmt::parseNumber(balanceText.trimmed(), 0);
    if (partyType == QLatin1String("Supplier"))
        return -std::abs(typed);
    return typed;
}

QString PartyQuickAdd::successText(const QString &partyType, const QString &name)
{
    return partyType + QStringLiteral(" \"") + name + QStringLiteral("\" added & selected!");
}

} // namespace sorvik::sales
