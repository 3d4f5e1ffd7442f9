#include "core/kept_totals/sale_totals.h"

#include "backend/backend_client.h"
#include "backend/schema/sales_columns.h"
#include "backend/schema/totals_columns.h"
#include "core/kept_totals/kept_values.h"
#include "core/kept_totals/month_split.h"
#include "core/records/record_fields.h"

#include <QHash>

namespace sorvik::kept {

using backend::columns::SaleBillItems;
using backend::columns::SaleBillMonthTotals;
using backend::columns::SaleLineMonthTotals;
using backend::columns::SaleLineTotals;

namespace {

const QString kLines = SaleBillItems::table;
const QString kLineTotals = SaleLineTotals::table;
const QString kLineMonthTotals = SaleLineMonthTotals::table;
const QString kBillMonthTotals = SaleBillMonthTotals::table;
const QString kItem = SaleLineTotals::itemId;
const QString kBatch = SaleLineTotals::batchId;
const QString kRate = SaleLineMonthTotals::taxRate;
const QString kPercentage = SaleBillMonthTotals::taxPercentage;

QStringList groupColumns(unsigned by)
{
    QStringList columns;
    if (by & SoldByItem)
        columns << kItem;
    if (by & SoldByBatch)
        columns << kBatch;
    if (by & SoldByRate)
        columns << kRate;
    return columns;
}

// A sale line's quantities and amount, kept in millionths and paise.
const QList<KeptFigure> &soldFigures()
{
    static const QList<KeptFigure> figures { { QStringLiteral("q"), SaleLineTotals::quantityMicros,
                                                 SaleBillItems::quantity },
        { QStringLiteral("f"), SaleLineTotals::freeQuantityMicros, SaleBillItems::freeQuantity },
        { QStringLiteral("a"), SaleLineTotals::amountPaise, SaleBillItems::totalPrice } };
    return figures;
}

// A sale bill's count and figures.
const QList<KeptFigure> &billFigures()
{
    using backend::columns::SaleBills;
    static const QList<KeptFigure> figures { { QStringLiteral("n"), SaleBillMonthTotals::rowCount, {} },
        { QStringLiteral("a"), SaleBillMonthTotals::amountPaise, SaleBills::totalAmount },
        { QStringLiteral("t"), SaleBillMonthTotals::taxPaise, SaleBills::taxAmount },
        { QStringLiteral("d"), SaleBillMonthTotals::discountPaise, SaleBills::discountAmount } };
    return figures;
}

QString rateKey(const std::optional<Decimal> &rate)
{
    return rate ? rate->toText() : QStringLiteral("-");
}

// Groups met in several reads are added up into one.
class SoldMerge
{
public:
    void add(SoldGroup group)
    {
        const QString key
            = group.itemId + QLatin1Char('|') + group.batchId + QLatin1Char('|') + rateKey(group.rate);
        const auto found = m_index.constFind(key);
        if (found == m_index.constEnd()) {
            m_index.insert(key, m_groups.size());
            m_groups.append(std::move(group));
            return;
        }
        SoldGroup &kept = m_groups[*found];
        kept.quantity = kept.quantity + group.quantity;
        kept.free = kept.free + group.free;
        kept.amount += group.amount;
    }
    QList<SoldGroup> groups() const { return m_groups; }

private:
    QHash<QString, qsizetype> m_index;
    QList<SoldGroup> m_groups;
};

SoldGroup keysOf(const backend::Record &row, unsigned by)
{
    SoldGroup group;
    if (by & SoldByItem)
        group.itemId = records::textField(row, kItem);
    if (by & SoldByBatch)
        group.batchId = records::textField(row, kBatch);
    if (by & SoldByRate)
        group.rate = records::optionalDecimalField(row, kRate);
    return group;
}

qint64 wholeUnits(const backend::Record &row, const QString &column)
{
    return qRound64(records::numberField(row, column));
}

} // namespace

QCoro::Task<QList<SoldGroup>> soldGroups(Period period, unsigned by)
{
    const QStringList groups = groupColumns(by);
    const MonthSplit split = splitByMonths(period);
    SoldMerge merged;
    bool lessOutside = false;
    if (split.months) {
        // Without rates the all-time totals serve (one row per item and
        // batch): the whole history, or most of it less the months outside.
        const bool allTime = split.firstMonth.isEmpty() && split.lastMonth.isEmpty() && !(by & SoldByRate);
        if (!(by & SoldByRate)) {
            auto choiceTask = fewerRowsFromAllTime(kLineMonthTotals, period.companyId, split);
            lessOutside = co_await choiceTask;
        }
        const QString sums = keptSums(groups, soldFigures());
        const auto add = [&merged, by](const backend::Records &rows, qint64 sign) {
            for (const backend::Record &row : rows) {
                SoldGroup group = keysOf(row, by);
                group.quantity = Decimal::fromUnits(sign * wholeUnits(row, QStringLiteral("q")));
                group.free = Decimal::fromUnits(sign * wholeUnits(row, QStringLiteral("f")));
                group.amount = Money::fromPaise(sign * paiseOf(row, QStringLiteral("a")).paise());
                merged.add(std::move(group));
            }
        };
        auto readTask = monthTotalsQuery(allTime || lessOutside ? kLineTotals : kLineMonthTotals,
            period.companyId, lessOutside ? MonthSplit { true, {}, {}, {} } : split, sums)
                            .execute();
        add(co_await readTask, 1);
        if (lessOutside) {
            for (backend::Query &query :
                outsideMonthsQueries(kLineMonthTotals, period.companyId, split, sums)) {
                auto outsideTask = query.execute();
                add(co_await outsideTask, -1);
            }
        }
    }
    for (const DateBounds &edge : split.edges) {
        static const LinesOf invoiceLines { backend::columns::SaleBills::table,
            backend::columns::SaleBills::billDate, kLines, SaleBillItems::saleBillId };
        auto readTask
            = edgeLinesQuery(invoiceLines, period.companyId, edge, rowSums(groups, soldFigures())).execute();
        const backend::Records rows = co_await readTask;
        for (const backend::Record &row : rows) {
            SoldGroup group = keysOf(row, by);
            group.quantity = records::decimalField(row, QStringLiteral("q"));
            group.free = records::decimalField(row, QStringLiteral("f"));
            group.amount = moneyOf(row, QStringLiteral("a"));
            merged.add(std::move(group));
        }
    }
    QList<SoldGroup> sold = merged.groups();
    if (lessOutside) // a group sold only outside the period nets to nothing
        sold.removeIf([](const SoldGroup &group) {
            return group.quantity.isZero() && group.free.isZero() && group.amount.isZero();
        });
    co_return sold;
}

QCoro::Task<QList<BillGroup>> billGroups(Period period)
{
    const MonthSplit split = splitByMonths(period);
    QMap<QString, BillGroup> byPercentage;
    const auto add = [&byPercentage](const BillGroup &figures) {
        BillGroup &group = byPercentage[rateKey(figures.taxPercentage)];
        group.taxPercentage = figures.taxPercentage;
        group += figures;
    };
    if (split.months) {
        auto readTask = monthTotalsQuery(
            kBillMonthTotals, period.companyId, split, keptSums({ kPercentage }, billFigures()))
                            .execute();
        const backend::Records rows = co_await readTask;
        for (const backend::Record &row : rows)
            add({ records::optionalDecimalField(row, kPercentage), wholeUnits(row, QStringLiteral("n")),
                paiseOf(row, QStringLiteral("a")), paiseOf(row, QStringLiteral("t")),
                paiseOf(row, QStringLiteral("d")) });
    }
    for (const DateBounds &edge : split.edges) {
        auto readTask = edgeQuery(backend::columns::SaleBills::table, period.companyId, edge,
            rowSums({ kPercentage }, billFigures()))
                            .execute();
        const backend::Records rows = co_await readTask;
        for (const backend::Record &row : rows)
            add({ records::optionalDecimalField(row, kPercentage), wholeUnits(row, QStringLiteral("n")),
                moneyOf(row, QStringLiteral("a")), moneyOf(row, QStringLiteral("t")),
                moneyOf(row, QStringLiteral("d")) });
    }
    co_return byPercentage.values();
}

BillGroup allBills(const QList<BillGroup> &groups)
{
    BillGroup all;
    for (const BillGroup &group : groups)
        all += group;
    return all;
}

QCoro::Task<BillGroup> saleBillSums(Period period)
{
    auto groupsTask = billGroups(period);
    const QList<BillGroup> groups = co_await groupsTask;
    co_return allBills(groups);
}

} // namespace sorvik::kept
