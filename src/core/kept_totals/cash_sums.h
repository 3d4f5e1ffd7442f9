#pragma once

#include "core/kept_totals/document_sums.h"
#include "core/kept_totals/month_split.h"
#include "core/money.h"

#include <QString>

// What a period's money moved: its payments, its bills paid on the spot
// and its cash and bank entries, read from the totals the database keeps
// per month (kept_groups.h) and from the rows of the days outside whole
// months, so a year or the whole history costs a few totals rows.
namespace sorvik::kept {

struct PaymentSums
{
    Money in;
    Money out;
};

// The period's payments that moved money: an uncleared one moves none
// until it is completed.
QCoro::Task<PaymentSums> movedPayments(Period period);

// The period's bills of one kind (keptSaleBills, keptPurchaseBills)
// without a party: they were paid on the spot, where a party's bills move
// money through that party's payments instead.
QCoro::Task<Money> walkInTotal(KeptDocuments bills, Period period);

// Money in less money out of the period's cash and bank entries added by
// hand: no payment or expense made them.
QCoro::Task<Money> manualEntriesNet(Period period);
// Money in less money out of the period's entries of one account ("cash"
// or "bank"), whatever made them.
QCoro::Task<Money> accountEntriesNet(QString account, Period period);

} // namespace sorvik::kept
