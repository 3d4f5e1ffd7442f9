#pragma once

#include "features/reports/report_definition.h"

#include <QString>

#include <variant>

namespace sorvik::test {

// What a report's shown rows add up to in the figure its total states:
// the money column the total sums; the GST bill reports take the purchase
// side's tax off the sales side's, as their label says.
inline Money shownRowsSum(const QString &report, const reports::ReportRows &rows)
{
    int column = 3; // "Sale Report", "Purchase Report", "Sale Summary by HSN"
    if (report == QLatin1String("Discount Report"))
        column = 4;
    else if (report.startsWith(QLatin1String("GSTR")))
        column = 5;
    else if (report == QLatin1String("Bill Wise Profit"))
        column = 5;
    else if (report == QLatin1String("Item Wise Profit & Loss"))
        column = 4;
    Money sum;
    for (const reports::ReportRow &row : rows) {
        const auto *figure = std::get_if<Money>(&row.cells.at(column));
        if (!figure)
            continue; // an information row (a purchase in Bill Wise Profit)
        const auto *type = std::get_if<QString>(&row.cells.at(1));
        const bool purchaseSide = report.startsWith(QLatin1String("GSTR")) && type
            && (*type == QLatin1String("Purchase") || *type == QLatin1String("Debit Note"));
        sum += purchaseSide ? -*figure : *figure;
    }
    return sum;
}

inline Money moneyTotal(const reports::ReportValue &total)
{
    const auto *money = std::get_if<Money>(&total);
    return money ? *money : Money();
}

} // namespace sorvik::test
