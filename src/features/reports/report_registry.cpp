/*
 * Keeps the one list of reports, each with its category and either a builder for a tabular report
 * or the route of a screen of its own. The catalogue walks the list in order to make its cards,
 * and opening a report looks its name up here. Builders are stored and not run, so a definition is
 * made afresh whenever one is asked for. The list is built on first use and then stays unchanged,
 * which lets lookups hand out pointers into it.
 */
#include "features/reports/report_registry.h"

#include "features/reports/bill_reports.h"
#include "features/reports/cash_reports.h"
#include "features/reports/gst_reports.h"
#include "features/reports/party_reports.h"
#include "features/reports/profit_reports.h"
#include "features/reports/stock_reports.h"
#include "shared/desktop/screen_routes.h"
#include "shared/desktop/session/app_globals.h"

namespace sorvik::reports {

namespace {

using Builder = std::function<ReportDefinition()>;

// A report whose definition takes its own name (one builder serves several).
Builder named(ReportDefinition (*builder)(const QString &), const QString &name)
{
    // The name is held by value, since the builder runs after the caller's string may be gone.
    return [builder, name] { return builder(name); };
}

// The order of the calls is the order shown, and a category's entries must follow one another to
// share a card. Each name is also the lookup key, so it must be unique: a second entry of the same
// name would be listed but never found.
QList<ReportEntry> buildRegistry()
{
    const QString transaction = QStringLiteral("Transaction");
    const QString party = QStringLiteral("Party reports");
    const QString gst = QStringLiteral("GST reports");
    const QString stock = QStringLiteral("Item/Stock reports");
    const QString status = QStringLiteral("Business status");
    const QString expense = QStringLiteral("Expense reports");

    QList<ReportEntry> entries;
    // The two helpers fill opposite fields: a tabular entry has a builder and an empty route, a
    // screen entry a route and no builder. findReport and reportRoute tell the kinds apart by
    // that, so a new entry should fill just one of them.
    const auto tabular = [&entries](const QString &category, const QString &name, Builder definition) {
        entries.append({ name, category, std::move(definition), {} });
    };
    const auto screen = [&entries](const QString &category, const QString &name, const QString &route) {
        entries.append({ name, category, {}, route });
    };
    // One builder shared by several reports, each called with its own name.
    const auto byName = [&tabular](const QString &category, const QString &name,
                            ReportDefinition (*builder)(const QString &)) {
        tabular(category, name, named(builder, name));
    };

    tabular(transaction, QStringLiteral("Sale Report"), saleReport);
    tabular(transaction, QStringLiteral("Purchase Report"), purchaseReport);
    // Both names run the same builder, so whatever sets the two reports apart has to come from the
    // name it is handed.
    byName(transaction, QStringLiteral("Day Book"), dayBookReport);
    byName(transaction, QStringLiteral("All Transactions"), dayBookReport);
    tabular(transaction, QStringLiteral("Bill Wise Profit"), billWiseProfitReport);
    screen(transaction, QStringLiteral("Profit & Loss"), routes::kProfitAndLoss);
    tabular(transaction, QStringLiteral("Cashflow"), cashflowReport);
    screen(transaction, QStringLiteral("Balance Sheet"), routes::kBalanceSheet);

    screen(party, QStringLiteral("Party Statement"), routes::kPartyStatement);
    // This builder is not handed the entry's name, so the title is written out again inside it;
    // renaming the report means changing both.
    tabular(party, QStringLiteral("Party Wise Profit & Loss"), [] {
        return partyAggregates(
            QStringLiteral("Party Wise Profit & Loss"), QStringLiteral("PARTY WISE VOLUME"));
    });
    tabular(party, QStringLiteral("All Parties Report"), allPartiesReport);
    tabular(party, QStringLiteral("Party Report by Items"), partyReportByItems);
    tabular(party, QStringLiteral("Sale/Purchase by Party"), [] {
        return partyAggregates(QStringLiteral("Sale/Purchase by Party"), QStringLiteral("TOTAL VOLUME"));
    });

    // The sides a GST report covers are its kind, named here beside it.
    const auto gstBills = [&tabular, &gst](const QString &name, GstSides sides) {
        // The name and sides are copied into the stored builder, which outlives this call. The
        // category and helper are held by reference, which is enough because gstBills is called
        // only while the registry is being built.
        tabular(gst, name, [name, sides] { return gstBillReport(name, sides); });
    };
    gstBills(QStringLiteral("GSTR-1"), GstSides::Sales);
    gstBills(QStringLiteral("GSTR-2"), GstSides::Purchases);
    for (const char *name : { "GSTR-3B", "GST Transaction report", "GSTR-9" })
        gstBills(QString::fromLatin1(name), GstSides::Both);
    tabular(gst, QStringLiteral("Sale Summary by HSN"), saleSummaryByHsn);
    // Left out of the loop above because it stands after the HSN summary; in the loop it would
    // move up the card.
    gstBills(QStringLiteral("SAC Report"), GstSides::Both);

    byName(stock, QStringLiteral("Stock Summary Report"), stockSummaryReport);
    tabular(stock, QStringLiteral("Item Report by Party"), itemReportByParty);
    tabular(stock, QStringLiteral("Item Wise Profit & Loss"), itemWiseProfitReport);
    tabular(stock, QStringLiteral("Low Stock Summary Report"), lowStockReport);
    tabular(stock, QStringLiteral("Item Detail Report"), itemDetailReport);
    byName(stock, QStringLiteral("Stock Detail Report"), stockSummaryReport);
    byName(stock, QStringLiteral("Sale/Purchase By Item Category"), stockByCategoryReport);
    byName(stock, QStringLiteral("Stock summary By Item Category"), stockByCategoryReport);
    // The shop's kind is read when the report opens: a company switch changes it.
    for (const char *name : { "Item Batch Report", "Item Serial Report" }) {
        const QString title = QString::fromLatin1(name);
        // The title is copied into the builder because the loop's string ends with each turn.
        tabular(stock, title, [title] { return batchReport(title, AppGlobals::currentBusinessCategory); });
    }
    // Shares its builder with "Discount Report" in another category, so a change to discountReport
    // reaches both.
    byName(stock, QStringLiteral("Item Wise Discount"), discountReport);

    tabular(status, QStringLiteral("Bank Statement"), bankStatementReport);
    byName(status, QStringLiteral("Discount Report"), discountReport);

    byName(expense, QStringLiteral("Expense Transaction Report"), expenseReport);
    tabular(expense, QStringLiteral("Expense Category Report"), expenseCategoryReport);
    byName(expense, QStringLiteral("Expense Item Report"), expenseReport);
    return entries;
}

} // namespace

const QList<ReportEntry> &reportRegistry()
{
    // Set up once, on the first call, even when several threads arrive together; later calls
    // return the same list.
    static const QList<ReportEntry> registry = buildRegistry();
    return registry;
}

const ReportEntry *findReportEntry(const QString &name)
{
    // An exact match that minds case: "Day Book" is found, "day book" is not. The pointer reaches
    // into the static list, so it stays valid while the program runs and the caller does not own
    // it.
    for (const ReportEntry &entry : reportRegistry())
        if (entry.name == name)
            return &entry;
    return nullptr;
}

} // namespace sorvik::reports
