#pragma once

#include "backend/query.h"
#include "core/kept_totals/month_split.h"
#include "core/money.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// A period's sums of one kind of row, grouped by a few of its columns, read
// from the totals the database keeps per month for the whole months and from
// the rows of the days outside them (month_split.h): a year or the whole
// history costs a few totals rows whatever the rows' count.
namespace sorvik::kept {

// Rows whose amounts the database keeps per month, in a totals table whose
// keys name the rows' columns alike.
struct KeptRows
{
    QString table;
    QString dateColumn; // the month the totals are kept by
    QString amount; // the rows' column the totals add up
    QString monthTotals;
};

// One group's keys (the columns asked for, as stored) and amount. The same
// keys may come more than once (from the totals and from an edge's rows):
// callers add groups up, never look one up.
struct KeptGroup
{
    backend::Record keys;
    Money amount;
};

// A filter both the totals and the rows take alike: it names key columns only.
using KeptFilter = std::function<void(backend::Query &)>;

QCoro::Task<QList<KeptGroup>> keptGroups(
    KeptRows rows, Period period, QStringList keys, KeptFilter filter = {});

// The period's amount of the rows the filter keeps.
QCoro::Task<Money> keptSum(KeptRows rows, Period period, KeptFilter filter = {});

} // namespace sorvik::kept
