#include "features/reports/report_library.h"

#include "features/reports/bill_reports.h"
#include "features/reports/cash_reports.h"
#include "features/reports/gst_reports.h"
#include "features/reports/party_reports.h"
#include "features/reports/profit_reports.h"
#include "features/reports/stock_reports.h"

#include "core/app_globals.h"

#include <QHash>

namespace sorvik::reports {

namespace {

using Builder = std::function<ReportDefinition()>;

QHash<QString, Builder> buildLibrary()
{
    QHash<QString, Builder> library{
        {QStringLiteral("Sale Report"), saleReport},
        {QStringLiteral("Purchase Report"), purchaseReport},
        {QStringLiteral("Sale/Purchase by Party"),
         [] { return partyAggregates(QStringLiteral("Sale/Purchase by Party"), QStringLiteral("TOTAL VOLUME")); }},
        {QStringLiteral("Party Wise Profit & Loss"),
         [] { return partyAggregates(QStringLiteral("Party Wise Profit & Loss"), QStringLiteral("PARTY WISE VOLUME")); }},
        {QStringLiteral("All Parties Report"), allPartiesReport},
        {QStringLiteral("Party Report by Items"), partyReportByItems},
        {QStringLiteral("Item Report by Party"), itemReportByParty},
        {QStringLiteral("Sale Summary by HSN"), saleSummaryByHsn},
        {QStringLiteral("Low Stock Summary Report"), lowStockReport},
        {QStringLiteral("Item Detail Report"), itemDetailReport},
        {QStringLiteral("Cashflow"), cashflowReport},
        {QStringLiteral("Bill Wise Profit"), billWiseProfitReport},
        {QStringLiteral("Item Wise Profit & Loss"), itemWiseProfitReport},
        {QStringLiteral("Bank Statement"), bankStatementReport},
        {QStringLiteral("Expense Category Report"), expenseCategoryReport},
    };
    for (const char *name : {"Day Book", "All Transactions"})
        library.insert(QString::fromLatin1(name), [name] { return dayBookReport(QString::fromLatin1(name)); });
    for (const char *name : {"Expense Transaction Report", "Expense Item Report"})
        library.insert(QString::fromLatin1(name), [name] { return expenseReport(QString::fromLatin1(name)); });
    for (const char *name : {"Stock Summary Report", "Stock Detail Report"})
        library.insert(QString::fromLatin1(name), [name] { return stockSummaryReport(QString::fromLatin1(name)); });
    for (const char *name : {"Stock summary By Item Category", "Sale/Purchase By Item Category"})
        library.insert(QString::fromLatin1(name), [name] { return stockByCategoryReport(QString::fromLatin1(name)); });
    // The shop's kind is read when the report opens: a company switch changes it.
    for (const char *name : {"Item Batch Report", "Item Serial Report"})
        library.insert(QString::fromLatin1(name),
                       [name] { return batchReport(QString::fromLatin1(name), AppGlobals::currentBusinessCategory); });
    for (const char *name : {"Discount Report", "Item Wise Discount"})
        library.insert(QString::fromLatin1(name), [name] { return discountReport(QString::fromLatin1(name)); });
    for (const char *name : {"GSTR-1", "GSTR-2", "GSTR-3B", "GST Transaction report", "GSTR-9", "SAC Report"})
        library.insert(QString::fromLatin1(name), [name] { return gstBillReport(QString::fromLatin1(name)); });
    return library;
}

} // namespace

std::optional<ReportDefinition> findReport(const QString &name)
{
    static const QHash<QString, Builder> library = buildLibrary();
    const auto found = library.constFind(name);
    if (found == library.constEnd())
        return std::nullopt;
    return (*found)();
}

QList<ReportColumn> pendingColumns()
{
    return {{QStringLiteral("Status"), ValueFormat::Text}, {QStringLiteral("Message"), ValueFormat::Text}};
}

ReportRows pendingRows(const QString &name)
{
    return {{{QStringLiteral("Pending"), QStringLiteral("Module '%1' is under construction.").arg(name)}}};
}

} // namespace sorvik::reports
