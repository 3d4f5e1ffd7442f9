#include "features/reports/gst_reports.h"

#include "backend/backend_client.h"
#include "core/documents/document_totals.h"
#include "core/records/record_fields.h"
#include "features/reports/report_reads.h"
#include "features/reports/sale_totals.h"

#include <QJsonArray>
#include <QMap>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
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

// HSN summary: what one HSN and rate add up to. Lines of the period's
// common bills are summed by the backend and their tax rounded once per
// group; lines of other bills arrive with their share of their bill worked
// out already.
struct HsnGroup
{
    Money commonTaxable;
    Money ownTaxable;
    Money ownTax;
    Money taxable() const { return commonTaxable + ownTaxable; }
};
using HsnKey = std::pair<QString, Decimal>; // the HSN code, the rate the lines were charged
using HsnGroups = std::map<HsnKey, HsnGroup>;

Money hsnGroupTax(const HsnKey &key, const HsnGroup &group)
{
    return documents::lineTax({group.commonTaxable, key.second}) + group.ownTax;
}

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

// `amount` spread over weights to the paisa, adding up to it exactly: each
// share is the rounded running share less the one before it. Equal shares
// when the weights add up to nothing.
QList<Money> hsnSpread(Money amount, const QList<Exact> &weights)
{
    Exact whole;
    for (const Exact &weight : weights)
        whole = whole + weight;
    QList<Money> shares;
    Money given;
    Exact running;
    qsizetype counted = 0;
    for (const Exact &weight : weights) {
        running = running + weight;
        ++counted;
        const Exact part = whole.isZero() ? Exact::fraction(counted, weights.size()) : running / whole;
        const Money upTo = roundToPaisa(Exact(amount) * part);
        shares.append(upTo - given);
        given = upTo;
    }
    return shares;
}

// The bill tax percentage most of the period's bills carry (none is 0):
// the lines of those without a discount are summed as they stand, each at
// its rate plus this one. Any other bill is shared out bill by bill, and
// when there is none no bill is read.
struct BillTaxShape
{
    Decimal common;
    bool othersExist = false;
};

QCoro::Task<BillTaxShape> billTaxShape(ReportPeriod period)
{
    auto readTask = billGroups(period);
    const QList<BillGroup> groups = co_await readTask;
    QMap<Decimal, qint64> bills;
    BillTaxShape shape;
    for (const BillGroup &group : groups) {
        bills[group.taxPercentage.value_or(Decimal())] += group.bills;
        // Only sums are kept: any discount at all sends the bills to be shared out one by one.
        if (!group.discount.isZero())
            shape.othersExist = true;
    }
    qint64 most = 0;
    for (auto it = bills.cbegin(); it != bills.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            shape.common = it.key();
        }
    }
    shape.othersExist = shape.othersExist || bills.size() > 1;
    co_return shape;
}

// One line group of a bill shared out on its own.
struct HsnBillLine
{
    QString itemId;
    Decimal rate;
    Money amount;
};

// A bill with its own discount or its own bill tax, shared over its lines as
// its totals were made: the taxable amount (total less tax) in proportion to
// the lines' amounts, the tax in proportion to each line's GST on its share
// (its rate plus the bill's). The shares add up to the bill to the paisa.
void shareOutBill(const backend::Record &bill, const QList<HsnBillLine> &lines, const QHash<QString, QString> &codes,
                  HsnGroups &common, HsnGroups &own)
{
    const Money tax = moneyOf(bill, kTax);
    const Money taxable = moneyOf(bill, kTotalAmount) - tax;
    const Decimal billRate = records::optionalDecimalField(bill, QStringLiteral("tax_percentage")).value_or(Decimal());
    QList<Exact> amounts;
    for (const HsnBillLine &line : lines)
        amounts.append(Exact(line.amount));
    const QList<Money> taxables = hsnSpread(taxable, amounts);
    QList<Exact> charges;
    for (qsizetype i = 0; i < lines.size(); ++i)
        charges.append(Exact(taxables.at(i)) * Exact(lines.at(i).rate + billRate));
    const QList<Money> taxes = hsnSpread(tax, charges);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const HsnBillLine &line = lines.at(i);
        // Its lines leave the common sums, which counted every line.
        common[{codes.value(line.itemId), line.rate}].commonTaxable -= line.amount;
        HsnGroup &charged = own[{codes.value(line.itemId), line.rate + billRate}];
        charged.ownTaxable += taxables.at(i);
        charged.ownTax += taxes.at(i);
    }
}

// Bills shared out on their own, read a window at a time.
constexpr int kOwnBillsPerRead = 200;

QCoro::Task<void> shareOutOtherBills(ReportPeriod period, Decimal commonRate, QHash<QString, QString> codes,
                                     HsnGroups &common, HsnGroups &own)
{
    const QString discount = QStringLiteral("discount_amount");
    const QString percent = QStringLiteral("tax_percentage");
    QList<backend::Filter> other{{discount, backend::FilterOp::Gt, 0, false, {}}, {percent, backend::FilterOp::Neq, commonRate.toStored(), false, {}}};
    if (!commonRate.isZero())
        other.append({percent, backend::FilterOp::Is, QJsonValue::Null, false, {}});
    backend::Query bills = periodQuery(kSaleBills, period, QStringLiteral("id, total_amount, tax_amount, tax_percentage"));
    bills.anyOf(other).order(QStringLiteral("id"));
    for (int offset = 0;; offset += kOwnBillsPerRead) {
        backend::Query window = bills;
        window.range(offset, offset + kOwnBillsPerRead - 1);
        auto billsTask = window.execute();
        const backend::Records read = co_await billsTask;
        if (read.isEmpty())
            co_return;
        QJsonArray ids;
        for (const backend::Record &bill : read)
            ids.append(records::textField(bill, QStringLiteral("id")));
        auto linesTask = backend::backend()
                             .from(QStringLiteral("sale_bill_items"))
                             .select(QStringLiteral("sale_bill_id, item_id, tax_rate, amount:total_price.sum()"))
                             .eq(QStringLiteral("company_id"), period.companyId)
                             .in(QStringLiteral("sale_bill_id"), ids)
                             .execute();
        const backend::Records lineSums = co_await linesTask;
        QHash<QString, QList<HsnBillLine>> linesOf;
        for (const backend::Record &sum : lineSums)
            linesOf[records::textField(sum, QStringLiteral("sale_bill_id"))].append(
                {records::textField(sum, QStringLiteral("item_id")),
                 records::optionalDecimalField(sum, QStringLiteral("tax_rate")).value_or(Decimal()),
                 moneyOf(sum, QStringLiteral("amount"))});
        for (const backend::Record &bill : read) {
            const auto lines = linesOf.constFind(records::textField(bill, QStringLiteral("id")));
            if (lines != linesOf.constEnd())
                shareOutBill(bill, *lines, codes, common, own);
        }
        if (read.size() < kOwnBillsPerRead)
            co_return;
    }
}

// The period's sale lines summed by item and rate (kept totals: as many
// rows as items sold per month, whatever the number of bills), then by HSN and
// the rate charged (the line's plus its bill's tax). A bill-level discount
// or tax thus lands on the lines it was charged with, and each bill's
// lines add up to the bill.
QCoro::Task<HsnGroups> hsnGroups(ReportPeriod period)
{
    auto sumsTask = soldGroups(period, SoldByItem | SoldByRate);
    const QList<SoldGroup> sums = co_await sumsTask;
    QStringList itemIds;
    for (const SoldGroup &sum : sums)
        itemIds.append(sum.itemId);
    itemIds.removeDuplicates();
    itemIds.removeAll(QString());
    auto codesTask = hsnCodes(period.companyId, itemIds);
    const QHash<QString, QString> codes = co_await codesTask;
    auto shapeTask = billTaxShape(period);
    const BillTaxShape shape = co_await shapeTask;
    const Decimal commonRate = shape.common;
    HsnGroups lineGroups;
    for (const SoldGroup &sum : sums)
        lineGroups[{codes.value(sum.itemId), sum.rate.value_or(Decimal())}].commonTaxable += sum.amount;
    HsnGroups groups;
    if (shape.othersExist) {
        auto otherTask = shareOutOtherBills(period, commonRate, codes, lineGroups, groups);
        co_await otherTask;
    }
    // The common bills' lines are charged their rate plus the common bill tax.
    for (const auto &[key, group] : lineGroups)
        groups[{key.first, key.second + commonRate}].commonTaxable += group.commonTaxable;
    std::erase_if(groups, [](const auto &entry) {
        return entry.second.commonTaxable.isZero() && entry.second.ownTaxable.isZero() && entry.second.ownTax.isZero();
    });
    co_return groups;
}

// One open of the summary reads the groups once: the reader made for a
// load takes the groups its total read, and keeps them for its later
// windows (an export reads every window).
struct HsnReader
{
    ReportPeriod period;
    std::optional<HsnGroups> groups;
};
struct HsnShare
{
    std::weak_ptr<HsnReader> waiting; // the newest reader that has not read yet
};

bool samePeriod(const ReportPeriod &a, const ReportPeriod &b)
{
    return a.companyId == b.companyId && a.startIso == b.startIso && a.endIso == b.endIso;
}

QCoro::Task<ReportValue> hsnTax(std::shared_ptr<HsnShare> share, ReportPeriod period)
{
    auto groupsTask = hsnGroups(period);
    HsnGroups groups = co_await groupsTask;
    Money tax;
    for (const auto &[key, group] : groups)
        tax += hsnGroupTax(key, group);
    if (const auto reader = share->waiting.lock(); reader && !reader->groups && samePeriod(reader->period, period))
        reader->groups = std::move(groups);
    share->waiting.reset();
    co_return tax;
}

QCoro::Task<SourceWindow> hsnWindow(std::shared_ptr<HsnReader> reader, int offset, int count)
{
    if (!reader->groups) {
        auto groupsTask = hsnGroups(reader->period);
        reader->groups = co_await groupsTask;
    }
    const HsnGroups &groups = *reader->groups;
    SourceWindow window;
    int index = 0;
    for (const auto &[key, group] : groups) {
        if (index++ < offset)
            continue;
        if (window.rows.size() == count)
            break;
        const Money tax = hsnGroupTax(key, group);
        window.rows.append({{key.first, key.second.toText() + QStringLiteral("%"), group.taxable(), tax,
                             group.taxable() + tax}});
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
    const auto share = std::make_shared<HsnShare>();
    report.total = [share](ReportPeriod period) { return hsnTax(share, period); };
    report.rows = [share](ReportPeriod period) {
        auto reader = std::make_shared<HsnReader>(HsnReader{std::move(period), std::nullopt});
        share->waiting = reader;
        return windowedRows([reader](int offset, int count) { return hsnWindow(reader, offset, count); });
    };
    return report;
}

} // namespace sorvik::reports
