#pragma once

#include "features/parties/party_balance.h"

#include <QColor>
#include <QString>

// Accents of the party screens: green for customers and money to receive,
// orange for suppliers, red for money to pay, grey for a settled balance.
namespace sorvik::parties {

inline QColor receiveGreen() { return QColor(0x2e, 0x7d, 0x32); }
inline QColor supplierOrange() { return QColor(0xef, 0x6c, 0x00); }
inline QColor payRed() { return QColor(0xc6, 0x28, 0x28); }
inline QColor settledGrey() { return QColor(0x75, 0x75, 0x75); }

inline QColor toneColor(BalanceTone tone)
{
    switch (tone) {
    case BalanceTone::Receive:
        return receiveGreen();
    case BalanceTone::Pay:
        return payRed();
    case BalanceTone::Settled:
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
