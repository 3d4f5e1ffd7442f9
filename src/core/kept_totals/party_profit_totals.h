#pragma once

#include "core/kept_totals/month_split.h"
#include "core/money.h"

#include <QHash>
#include <QStringList>

// What a period's invoices or credit notes add up to, each document's
// figures as stored (its cost of goods rounded per document): the whole
// months from the totals kept per month (per month and party, by party),
// the days outside them from the documents.
namespace sorvik::kept {

struct ProfitSide
{
    QString monthTotals; // the kept totals per month
    QString totals; // the kept totals per month and party
    QString documents;
    QString dateColumn;
};
const ProfitSide &invoiceProfits();
const ProfitSide &creditNoteProfits();

struct ProfitFigures
{
    Money amount;
    Money tax;
    Money cost;

    // Tax collected is owed, not earned.
    Money revenue() const { return amount - tax; }
    Money profit() const { return revenue() - cost; }
    ProfitFigures &operator+=(const ProfitFigures &other)
    {
        amount += other.amount;
        tax += other.tax;
        cost += other.cost;
        return *this;
    }
};

// The period's documents of the side added up.
QCoro::Task<ProfitFigures> periodProfitFigures(ProfitSide side, Period period);
// The same for each of these parties, by party id (a party without
// documents in the period has no entry).
QCoro::Task<QHash<QString, ProfitFigures>> partyProfitFigures(
    ProfitSide side, Period period, QStringList partyIds);

// Each of these parties' invoices less its credit notes in the period, by
// party id.
QCoro::Task<QHash<QString, Money>> partySalesNet(Period period, QStringList partyIds);

} // namespace sorvik::kept
