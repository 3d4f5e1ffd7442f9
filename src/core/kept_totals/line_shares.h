#pragma once

#include "core/kept_totals/month_split.h"
#include "core/money.h"

#include <QString>

#include <map>
#include <utility>

// What a period's invoice lines charged less what its credit-note lines
// took back, by item and the rate charged. Every document is shared over
// its lines as its own totals were made (its lines keep those shares,
// documents/tax_shares.h), so a group's tax is the sum of the documents'
// shares and the groups add up to the documents to the paisa. The whole
// months are read from the totals kept of the shares per month, item and
// rate, the days outside them from the lines; a month that still holds
// lines without shares (saved before lines kept them) shares out those
// lines' documents from their rows.
namespace sorvik::kept {

struct ChargedShares
{
    Money taxable;
    Money tax;
};
// The item's id and the rate charged (the line's plus its bill's).
using ChargedKey = std::pair<QString, Decimal>;
using ChargedByItem = std::map<ChargedKey, ChargedShares>;

// The period's invoices less its credit notes, by item and rate charged.
QCoro::Task<ChargedByItem> chargedByItem(Period period);
// The same in all: the documents' shares add up to what they charged
// whichever way they are grouped, so the totals are read without groups.
QCoro::Task<ChargedShares> chargedInAll(Period period);

} // namespace sorvik::kept
