#pragma once

#include "core/kept_totals/month_split.h"
#include "core/money.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <variant>

// The report kit. A tabular report is a description: its title, its typed
// columns, its total and two loads over a period, both through the backend's
// aggregates or a bounded read (rows a window at a time), never every row at
// once. The viewer, the PDF export, the tests and the benchmarks all run the
// same description; none of them needs a window.
namespace sorvik::reports {

// How a value is shown, and so how its column is aligned.
enum class ValueFormat {
    Text, // as given
    Date, // a stored ISO text, shown up to its first "T"
    Money, // "₹" with two decimals
    Quantity, // a decimal as stored ("2", "2.5")
    Count, // a whole number
};

// An amount taken off the figures above it (the cashflow's payments out and
// expenses): shown "-₹30.00", in the colour of money going out.
struct Deduction
{
    Money amount;
    bool operator==(const Deduction &) const = default;
};

// One cell or figure. An empty value shows as "-".
using ReportValue = std::variant<std::monostate, QString, Money, Decimal, qint64, Deduction>;

// Which way the money of a column moved, so its filled cells show it by colour.
enum class MoneyFlow { None, In, Out };

struct ReportColumn
{
    QString title;
    ValueFormat format = ValueFormat::Text;
    MoneyFlow flow = MoneyFlow::None;
};

struct ReportRow
{
    QList<ReportValue> cells; // in column order
    QString sortKey = {}; // what merged sources order by (a stored date); never shown
};
using ReportRows = QList<ReportRow>;

// The company and the range a load covers: local ISO bounds, both included;
// empty bounds cover all time (core/kept_totals/month_split.h).
using ReportPeriod = kept::Period;

// The next rows of a load, at most `count`; fewer means there are no more.
using RowReader = std::function<QCoro::Task<ReportRows>(int count)>;

struct ReportDefinition
{
    QString title;
    QList<ReportColumn> columns;
    QString totalLabel;
    ValueFormat totalFormat = ValueFormat::Money;
    // The total over the whole period, from the backend's aggregates.
    std::function<QCoro::Task<ReportValue>(ReportPeriod)> total;
    // A fresh reader of the period's rows, in the order shown.
    std::function<RowReader(ReportPeriod)> rows;
};

// The row's cell of that column; none when the row has fewer cells.
ReportValue cellAt(const ReportRow &row, qsizetype column);
// The text a value shows in a cell of this format.
QString valueText(const ReportValue &value, ValueFormat format);
// A row's cells as shown and exported, in column order ("-" for none).
QStringList rowTexts(const ReportRow &row, const QList<ReportColumn> &columns);
// Money, quantities and counts are figures: right-aligned and bold.
bool isFigure(ValueFormat format);
// Below zero (money, quantity or count); texts never are.
bool isNegative(const ReportValue &value);
// The absolute value, as the total bar shows it (the sign is its colour).
ReportValue absoluteValue(const ReportValue &value);
// Which way a cell's money moved: a deduction went out; a filled cell of a
// column of money in or out went that way; anything else says nothing.
MoneyFlow cellFlow(const ReportColumn &column, const ReportValue &value);

} // namespace sorvik::reports
