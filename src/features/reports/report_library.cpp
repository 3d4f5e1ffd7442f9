#include "features/reports/report_library.h"

#include "features/reports/bill_reports.h"
#include "features/reports/gst_reports.h"
#include "features/reports/party_reports.h"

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
    };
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
