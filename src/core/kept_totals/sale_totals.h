#pragma once

#include "core/kept_totals/month_split.h"
#include "core/money.h"

#include <QList>
#include <QString>

#include <optional>

// What a period's sale lines and bills add up to, read from the totals the
// database keeps (per month, and the lines per item and batch over all
// time) and from the rows of the days outside whole months.
namespace sorvik::kept {

// The groups a caller asks for; the others stay empty in the answer.
enum SoldBy : unsigned { SoldByItem = 1, SoldByBatch = 2, SoldByRate = 4 };

struct SoldGroup
{
    QString itemId;
    QString batchId;
    std::optional<Decimal> rate;
    Decimal quantity;
    Decimal free;
    Money amount;
};

// The period's sale lines added up per asked group, one entry per group.
QCoro::Task<QList<SoldGroup>> soldGroups(Period period, unsigned by);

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
