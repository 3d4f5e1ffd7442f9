#include "features/reports/report_catalogue.h"

namespace sorvik::reports {

const QList<ReportCategory> &reportCatalogue()
{
    static const QList<ReportCategory> catalogue{
        {QStringLiteral("Transaction"),
         {QStringLiteral("Sale Report"), QStringLiteral("Purchase Report"), QStringLiteral("Day Book"),
          QStringLiteral("All Transactions"), QStringLiteral("Bill Wise Profit"), QStringLiteral("Profit & Loss"),
          QStringLiteral("Cashflow"), QStringLiteral("Balance Sheet")}},
        {QStringLiteral("Party reports"),
         {QStringLiteral("Party Statement"), QStringLiteral("Party Wise Profit & Loss"),
          QStringLiteral("All Parties Report"), QStringLiteral("Party Report by Items"),
          QStringLiteral("Sale/Purchase by Party")}},
        {QStringLiteral("GST reports"),
         {QStringLiteral("GSTR-1"), QStringLiteral("GSTR-2"), QStringLiteral("GSTR-3B"),
          QStringLiteral("GST Transaction report"), QStringLiteral("GSTR-9"), QStringLiteral("Sale Summary by HSN"),
          QStringLiteral("SAC Report")}},
        {QStringLiteral("Item/Stock reports"),
         {QStringLiteral("Stock Summary Report"), QStringLiteral("Item Report by Party"),
          QStringLiteral("Item Wise Profit & Loss"), QStringLiteral("Low Stock Summary Report"),
          QStringLiteral("Item Detail Report"), QStringLiteral("Stock Detail Report"),
          QStringLiteral("Sale/Purchase By Item Category"), QStringLiteral("Stock summary By Item Category"),
          QStringLiteral("Item Batch Report"), QStringLiteral("Item Serial Report"),
          QStringLiteral("Item Wise Discount")}},
        {QStringLiteral("Business status"), {QStringLiteral("Bank Statement"), QStringLiteral("Discount Report")}},
        {QStringLiteral("Expense reports"),
         {QStringLiteral("Expense Transaction Report"), QStringLiteral("Expense Category Report"),
          QStringLiteral("Expense Item Report")}},
    };
    return catalogue;
}

Route reportRoute(const QString &name)
{
    if (name == QStringLiteral("Profit & Loss"))
        return {routes::kProfitAndLoss};
    if (name == QStringLiteral("Balance Sheet"))
        return {routes::kBalanceSheet};
    if (name == QStringLiteral("Party Statement"))
        return {routes::kPartyStatement};
    return {routes::kReportViewer, name};
}

} // namespace sorvik::reports
