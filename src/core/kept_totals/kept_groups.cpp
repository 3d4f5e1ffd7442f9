/*
 * Sums one kind of row over a period by cutting it at month boundaries, then reading monthly
 * totals for the whole months and the rows themselves for the days left over. For 15 January to 10
 * March, February comes from the totals and both ends from the rows. keptSum asks for no keys and
 * adds up whatever groups come back.
 */
#include "core/kept_totals/kept_groups.h"

#include "backend/schema/totals_columns.h"
#include "core/kept_totals/kept_values.h"
#include "core/kept_totals/month_split.h"

namespace sorvik::kept {

using backend::columns::KeptTotals;

namespace {

const QString kGroupAmount = QStringLiteral("a");

QString groupColumns(const QStringList &keys, const QString &summed)
{
    QStringList columns = keys;
    // Keys "x" and "y" give "x, y, a:amount.sum()"; with no keys only the sum is left.
    columns << QStringLiteral("%1:%2.sum()").arg(kGroupAmount, summed);
    return columns.join(QStringLiteral(", "));
}

KeptGroup groupOf(const backend::Record &row, const QStringList &keys, Money amount)
{
    KeptGroup group;
    for (const QString &key : keys)
        group.keys.insert(key, row.value(key));
    group.amount = amount;
    return group;
}

} // namespace

QCoro::Task<QList<KeptGroup>> keptGroups(KeptRows rows, Period period, QStringList keys, KeptFilter filter)
{
    QList<KeptGroup> groups;
    const MonthSplit split = splitByMonths(period);
    if (split.months) {
        backend::Query totals = monthTotalsQuery(
            rows.monthTotals, period.companyId, split, groupColumns(keys, KeptTotals::amountPaise));
        if (filter)
            filter(totals);
        auto readTask = totals.execute();
        const backend::Records kept = co_await readTask;
        // The totals hold whole paise but the rows hold stored amounts, so each read needs its own
        // conversion.
        for (const backend::Record &row : kept)
            groups.append(groupOf(row, keys, paiseOf(row, kGroupAmount)));
    }
    // A period without a whole month comes as a single edge, read here alone.
    for (const DateBounds &edge : split.edges) {
        backend::Query days
            = edgeQuery(rows.table, period.companyId, edge, groupColumns(keys, rows.amount), rows.dateColumn);
        if (filter)
            filter(days);
        auto readTask = days.execute();
        const backend::Records read = co_await readTask;
        for (const backend::Record &row : read)
            groups.append(groupOf(row, keys, moneyOf(row, kGroupAmount)));
    }
    co_return groups;
}

QCoro::Task<Money> keptSum(KeptRows rows, Period period, KeptFilter filter)
{
    auto groupsTask = keptGroups(std::move(rows), std::move(period), {}, std::move(filter));
    const QList<KeptGroup> groups = co_await groupsTask;
    Money sum;
    for (const KeptGroup &group : groups)
        sum += group.amount;
    co_return sum;
}

} // namespace sorvik::kept
