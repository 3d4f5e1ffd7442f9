#pragma once

#include "core/kept_totals/month_split.h"
#include "core/money.h"

#include <QList>
#include <QString>

#include <optional>

// What a period's sale bills add up to, read from the totals the database
// keeps per month and from the rows of the days outside whole months; and
// the sale and credit-note lines of all time by item, from their kept totals.
namespace sorvik::kept {

struct SoldGroup
{
    QString itemId;
    Decimal quantity;
    Decimal free;
    Money amount;
};

// Every sale line of the company added up per item, one entry per item
// ever sold (an item whose lines all went adds up to nothing).
QCoro::Task<QList<SoldGroup>> soldByItem(QString companyId);
// Every credit-note line of the company added up per item alike, positive
// as stored (a note keeps no free quantity).
QCoro::Task<QList<SoldGroup>> returnedByItem(QString companyId);

struct BillGroup
{
    std::optional<Decimal> taxPercentage;
    qint64 bills = 0;
    Money total;
    Money tax;
    Money discount;

    // Adds the other group's count and sums; the percentage stays.
    BillGroup &operator+=(const BillGroup &other)
    {
        bills += other.bills;
        total += other.total;
        tax += other.tax;
        discount += other.discount;
        return *this;
    }
};

// The period's sale bills added up per bill tax percentage.
QCoro::Task<QList<BillGroup>> billGroups(Period period);
// All the groups as one.
BillGroup allBills(const QList<BillGroup> &groups);
// The period's sale bills added up, from the kept totals as above.
QCoro::Task<BillGroup> saleBillSums(Period period);

} // namespace sorvik::kept
