#pragma once

#include "core/party_balance_words.h"
#include "shared/desktop/app_theme.h"

#include <QColor>
#include <QString>

// Accents of the party screens: green for customers and money to receive,
// orange for suppliers, red for money to pay, grey for a settled balance.
namespace sorvik::parties {

inline QColor receiveGreen()
{
    return theme::success;
}
inline QColor supplierOrange()
{
    return theme::warning;
}
inline QColor payRed()
{
    return theme::dangerStrong;
}
inline QColor settledGrey()
{
    return theme::mutedText;
}

inline QColor toneColor(balances::BalanceTone tone)
{
    switch (tone) {
    case balances::BalanceTone::Receive:
        return receiveGreen();
    case balances::BalanceTone::Pay:
        return payRed();
    case balances::BalanceTone::Settled:
        break;
    }
    return settledGrey();
}

// A customer's accent is green, anything else's orange.
inline QColor partyAccent(const QString &partyType)
{
    return partyType == QStringLiteral("Customer") ? receiveGreen() : supplierOrange();
}

} // namespace sorvik::parties
