#include "features/reports/gst_reports.h"

#include "backend/backend_client.h"
#include "core/documents/document_totals.h"
#include "core/records/record_fields.h"
#include "features/reports/report_reads.h"

#include <QJsonArray>

#include <map>
#include <utility>

namespace sorvik::reports {

namespace {

const QString kTax = QStringLiteral("tax_amount");
const QString kNetLabel = QStringLiteral("NET GST PAYABLE (Sales - Purchase)");

struct Sides
{
    bool sales = true;
    bool purchases = true;
};

Sides sidesOf(const QString &title)
{
    return {title != QStringLiteral("GSTR-2"), title != QStringLiteral("GSTR-1")};
}

ReportRow gstRow(const backend::Record &bill, const QString &type)
{
    const QString date = records::textField(bill, QStringLiteral("bill_date"));
    const Money total = moneyOf(bill, QStringLiteral("total_amount"));
    const Money tax = moneyOf(bill, kTax);
    return {{date, type, records::textField(bill, QStringLiteral("bill_number")), embeddedPartyName(bill), total - tax,
             tax, total},
            sortKeyOf(date)};
}

ReportRow saleRow(const backend::Record &bill)
{
    return gstRow(bill, QStringLiteral("Sale"));
}

ReportRow purchaseRow(const backend::Record &bill)
{
    return gstRow(bill, QStringLiteral("Purchase"));
}

RowReader billsOf(const QString &table, const ReportPeriod &period, RowMaker toRow)
{
    backend::Query bills = periodQuery(
        table, period, QStringLiteral("bill_number, bill_date, total_amount, tax_amount, party_id, parties(party_name)"));
    bills.order(QStringLiteral("bill_date"), false, false);
    return windowedRows([bills, toRow](int offset, int count) { return queryWindow(bills, offset, count, toRow); });
}

QCoro::Task<ReportValue> netTax(Sides sides, ReportPeriod period)
{
    Money net;
    if (sides.sales) {
        auto salesTask = sumOf(periodQuery(kSaleBills, period, kTax), kTax);
        net += co_await salesTask;
    }
    if (sides.purchases) {
        auto purchasesTask = sumOf(periodQuery(kPurchaseBills, period, kTax), kTax);
        net -= co_await purchasesTask;
    }
    co_return net;
}

// HSN summary: what one HSN and rate add up to.
struct HsnGroup
{
    Money taxable;
    Money tax;
};
using HsnKey = std::pair<QString, Decimal>;
using HsnGroups = std::map<HsnKey, HsnGroup>;

// Items per read of their HSN codes, so a filter never grows with the catalogue.
constexpr qsizetype kItemsPerRead = 500;

QCoro::Task<QHash<QString, QString>> hsnCodes(QString companyId, QStringList itemIds)
{
    QHash<QString, QString> codes;
    for (qsizetype from = 0; from < itemIds.size(); from += kItemsPerRead) {
        auto readTask = backend::backend()
                            .from(QStringLiteral("items"))
                            .select(QStringLiteral("id, hsn_code"))
                            .eq(QStringLiteral("company_id"), companyId)
                            .in(QStringLiteral("id"), QJsonArray::fromStringList(itemIds.mid(from, kItemsPerRead)))
                            .execute();
        const backend::Records items = co_await readTask;
        for (const backend::Record &item : items)
            codes.insert(records::textField(item, QStringLiteral("id")),
                         records::textField(item, QStringLiteral("hsn_code")).trimmed());
    }
    co_return codes;
}

// The period's sale lines summed by item and rate (one grouped read: as
// many rows as items sold, whatever the number of bills), then by HSN.
QCoro::Task<HsnGroups> hsnGroups(ReportPeriod period)
{
    auto sumsTask = periodQuery(QStringLiteral("sale_bill_items"), period,
                                QStringLiteral("item_id, tax_rate, taxable:total_price.sum()"))
                        .execute();
    const backend::Records sums = co_await sumsTask;
    QStringList itemIds;
    for (const backend::Record &sum : sums)
        itemIds.append(records::textField(sum, QStringLiteral("item_id")));
    itemIds.removeDuplicates();
    itemIds.removeAll(QString());
    auto codesTask = hsnCodes(period.companyId, itemIds);
    const QHash<QString, QString> codes = co_await codesTask;
    HsnGroups groups;
    for (const backend::Record &sum : sums) {
        const QString hsn = codes.value(records::textField(sum, QStringLiteral("item_id")));
        const Decimal rate = records::optionalDecimalField(sum, QStringLiteral("tax_rate")).value_or(Decimal());
        groups[{hsn, rate}].taxable += moneyOf(sum, QStringLiteral("taxable"));
    }
    // The tax of each group is rounded once, on its whole taxable value.
    for (auto &[key, group] : groups)
        group.tax = documents::lineTax({group.taxable, key.second});
    co_return groups;
}

QCoro::Task<ReportValue> hsnTax(ReportPeriod period)
{
    auto groupsTask = hsnGroups(period);
    const HsnGroups groups = co_await groupsTask;
    Money tax;
    for (const auto &[key, group] : groups)
        tax += group.tax;
    co_return tax;
}

QCoro::Task<SourceWindow> hsnWindow(ReportPeriod period, int offset, int count)
{
    // The groups are few (one per HSN and rate); each window reads them again.
    auto groupsTask = hsnGroups(period);
    const HsnGroups groups = co_await groupsTask;
    SourceWindow window;
    int index = 0;
    for (const auto &[key, group] : groups) {
        if (index++ < offset)
            continue;
        if (window.rows.size() == count)
            break;
        window.rows.append({{key.first, key.second.toText() + QStringLiteral("%"), group.taxable, group.tax,
                             group.taxable + group.tax}});
    }
    window.exhausted = offset + count >= int(groups.size());
    co_return window;
}

} // namespace

ReportDefinition gstBillReport(const QString &title)
{
    const Sides sides = sidesOf(title);
    ReportDefinition report;
    report.title = title;
    report.columns = {{QStringLiteral("Date"), ValueFormat::Date},
                      {QStringLiteral("Type"), ValueFormat::Text},
                      {QStringLiteral("Bill No"), ValueFormat::Text},
                      {QStringLiteral("Party Name"), ValueFormat::Text},
                      {QStringLiteral("Taxable Amt"), ValueFormat::Money},
                      {QStringLiteral("Tax Amt"), ValueFormat::Money},
                      {QStringLiteral("Total Amt"), ValueFormat::Money}};
    report.totalLabel = kNetLabel;
    report.total = [sides](ReportPeriod period) { return netTax(sides, period); };
    report.rows = [sides](ReportPeriod period) {
        QList<RowReader> readers;
        if (sides.sales)
            readers.append(billsOf(kSaleBills, period, saleRow));
        if (sides.purchases)
            readers.append(billsOf(kPurchaseBills, period, purchaseRow));
        return newestFirst(readers);
    };
    return report;
}

ReportDefinition saleSummaryByHsn()
{
    ReportDefinition report;
    report.title = QStringLiteral("Sale Summary by HSN");
    report.columns = {{QStringLiteral("HSN"), ValueFormat::Text},
                      {QStringLiteral("GST Rate"), ValueFormat::Text},
                      {QStringLiteral("Taxable Value"), ValueFormat::Money},
                      {QStringLiteral("Tax"), ValueFormat::Money},
                      {QStringLiteral("Total"), ValueFormat::Money}};
    report.totalLabel = kNetLabel;
    report.total = hsnTax;
    report.rows = [](ReportPeriod period) {
        return windowedRows([period](int offset, int count) { return hsnWindow(period, offset, count); });
    };
    return report;
}

} // namespace sorvik::reports
