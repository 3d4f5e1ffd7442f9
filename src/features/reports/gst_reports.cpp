#include "features/reports/gst_reports.h"

#include "backend/backend_client.h"
#include "backend/schema/item_columns.h"
#include "backend/schema/sales_columns.h"
#include "backend/select_list.h"
#include "core/kept_totals/document_sums.h"
#include "core/kept_totals/line_shares.h"
#include "core/kept_totals/sale_totals.h"
#include "core/records/record_fields.h"
#include "features/reports/report_reads.h"
#include "features/reports/return_reads.h"

#include <QHash>

#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace sorvik::reports {

using backend::columns::Items;
using backend::columns::SaleBills;
using backend::columns::SalesReturns;

namespace {

const QString kTax = SaleBills::taxAmount;
const QString kNetLabel = QStringLiteral("NET GST PAYABLE (Sales - Purchase)");

struct Sides
{
    bool sales = true;
    bool purchases = true;
};

Sides sidesOf(GstSides sides)
{
    return { sides != GstSides::Purchases, sides != GstSides::Sales };
}

ReportRow gstRow(const backend::Record &bill, const QString &type)
{
    const QString date = records::textField(bill, SaleBills::billDate);
    const Money total = moneyOf(bill, SaleBills::totalAmount);
    const Money tax = moneyOf(bill, kTax);
    return { { date, type, records::textField(bill, SaleBills::billNumber), embeddedPartyName(bill),
                 total - tax, tax, total },
        sortKeyOf(date) };
}

ReportRow saleRow(const backend::Record &bill)
{
    return gstRow(bill, QStringLiteral("Sale"));
}

ReportRow purchaseRow(const backend::Record &bill)
{
    return gstRow(bill, QStringLiteral("Purchase"));
}

// A note takes its taxable amount and its tax back: negative figures.
ReportRow gstNoteRow(const backend::Record &note, const QString &type)
{
    const QString date = returnDateOf(note);
    const Money total = moneyOf(note, SaleBills::totalAmount);
    const Money tax = moneyOf(note, kTax);
    return { { date, type, returnNumberOf(note), embeddedPartyName(note), tax - total, -tax, -total },
        sortKeyOf(date) };
}

ReportRow creditNoteRow(const backend::Record &note)
{
    return gstNoteRow(note, creditNotes().type);
}

ReportRow debitNoteRow(const backend::Record &note)
{
    return gstNoteRow(note, debitNotes().type);
}

RowReader notesOf(const ReturnSide &side, const ReportPeriod &period, RowMaker toRow)
{
    // Debit notes name their columns as credit notes do.
    return noteRows(returnsQuery(side, period,
                        backend::selectList({ SalesReturns::id, SalesReturns::returnNumber,
                            SalesReturns::returnDate, SalesReturns::totalAmount, SalesReturns::taxAmount,
                            SalesReturns::partyId, partyNameEmbed() })),
        toRow);
}

RowReader billsOf(const QString &table, const ReportPeriod &period, RowMaker toRow)
{
    // Purchase bills name their columns as sale bills do.
    const backend::Query bills = periodQuery(table, period,
        backend::selectList({ SaleBills::id, SaleBills::billNumber, SaleBills::billDate, kTotalAmount, kTax,
            SaleBills::partyId, partyNameEmbed() }));
    return newestFirstRows(bills, SaleBills::billDate, toRow);
}

QCoro::Task<ReportValue> netTax(Sides sides, ReportPeriod period)
{
    Money net;
    // Credit notes lower the output tax, debit notes the input tax.
    if (sides.sales) {
        auto salesTask = kept::saleBillSums(period); // whole months from the kept totals
        net += (co_await salesTask).tax;
        auto creditTask = returnSums(creditNotes(), period);
        net -= (co_await creditTask).tax;
    }
    if (sides.purchases) {
        auto purchasesTask = kept::documentSums(kept::keptPurchaseBills(), period);
        net -= (co_await purchasesTask).tax;
        auto debitTask = returnSums(debitNotes(), period);
        net += (co_await debitTask).tax;
    }
    co_return net;
}

// HSN summary: what one HSN and rate add up to, the invoices' kept line
// shares less the credit notes' (line_shares.h), so the groups add up to
// the documents to the paisa. The shares come by item: the items' codes
// are read once for all of them.
using HsnKey = std::pair<QString, Decimal>; // the HSN code, the rate charged (the line's plus its bill's)
using HsnGroups = std::map<HsnKey, kept::ChargedShares>;

// Items per read of their HSN codes, so a filter never grows with the catalogue.
constexpr qsizetype kItemsPerRead = 500;

// The codes of the items `groups` names; an item gone counts under no code.
QCoro::Task<QHash<QString, QString>> readHsnCodes(QString companyId, const kept::ChargedByItem &groups)
{
    QStringList itemIds;
    for (const auto &[key, group] : groups) {
        if (!key.first.isEmpty() && (itemIds.isEmpty() || itemIds.constLast() != key.first))
            itemIds.append(key.first); // keys sort by item, so each item comes once
    }
    auto readTask = rowsWithIds(
        Items::table, companyId, backend::selectList({ Items::id, Items::hsnCode }), itemIds, kItemsPerRead);
    const backend::Records items = co_await readTask;
    QHash<QString, QString> codes;
    for (const backend::Record &item : items)
        codes.insert(records::textField(item, QStringLiteral("id")),
            records::textField(item, Items::hsnCode).trimmed());
    co_return codes;
}

// The period's shares by HSN and the rate charged; a group of nothing left out.
QCoro::Task<HsnGroups> hsnGroups(ReportPeriod period)
{
    auto itemsTask = kept::chargedByItem(period);
    const kept::ChargedByItem byItem = co_await itemsTask;
    auto codesTask = readHsnCodes(period.companyId, byItem);
    const QHash<QString, QString> codes = co_await codesTask;
    HsnGroups groups;
    for (const auto &[key, group] : byItem) {
        kept::ChargedShares &charged = groups[{ codes.value(key.first), key.second }];
        charged.taxable += group.taxable;
        charged.tax += group.tax;
    }
    std::erase_if(
        groups, [](const auto &entry) { return entry.second.taxable.isZero() && entry.second.tax.isZero(); });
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
        tax += group.tax;
    if (const auto reader = share->waiting.lock();
        reader && !reader->groups && samePeriod(reader->period, period))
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
        window.rows.append({ { key.first, key.second.toText() + QStringLiteral("%"), group.taxable, group.tax,
            group.taxable + group.tax } });
    }
    window.exhausted = offset + count >= int(groups.size());
    co_return window;
}

} // namespace

QCoro::Task<Money> chargedSalesTotal(ReportPeriod period)
{
    auto chargedTask = kept::chargedInAll(period);
    const kept::ChargedShares charged = co_await chargedTask;
    co_return charged.taxable + charged.tax;
}

ReportDefinition gstBillReport(const QString &title, GstSides covered)
{
    const Sides sides = sidesOf(covered);
    ReportDefinition report;
    report.title = title;
    report.columns = { { QStringLiteral("Date"), ValueFormat::Date },
        { QStringLiteral("Type"), ValueFormat::Text }, { QStringLiteral("Bill No"), ValueFormat::Text },
        { QStringLiteral("Party Name"), ValueFormat::Text },
        { QStringLiteral("Taxable Amt"), ValueFormat::Money },
        { QStringLiteral("Tax Amt"), ValueFormat::Money },
        { QStringLiteral("Total Amt"), ValueFormat::Money } };
    report.totalLabel = kNetLabel;
    report.total = [sides](ReportPeriod period) { return netTax(sides, period); };
    report.rows = [sides](ReportPeriod period) {
        QList<RowReader> readers;
        if (sides.sales) {
            readers.append(billsOf(kSaleBills, period, saleRow));
            readers.append(notesOf(creditNotes(), period, creditNoteRow));
        }
        if (sides.purchases) {
            readers.append(billsOf(kPurchaseBills, period, purchaseRow));
            readers.append(notesOf(debitNotes(), period, debitNoteRow));
        }
        return newestFirst(readers);
    };
    return report;
}

ReportDefinition saleSummaryByHsn()
{
    ReportDefinition report;
    report.title = QStringLiteral("Sale Summary by HSN");
    report.columns = { { QStringLiteral("HSN"), ValueFormat::Text },
        { QStringLiteral("GST Rate"), ValueFormat::Text },
        { QStringLiteral("Taxable Value"), ValueFormat::Money },
        { QStringLiteral("Tax"), ValueFormat::Money }, { QStringLiteral("Total"), ValueFormat::Money } };
    report.totalLabel = kNetLabel;
    const auto share = std::make_shared<HsnShare>();
    report.total = [share](ReportPeriod period) { return hsnTax(share, period); };
    report.rows = [share](ReportPeriod period) {
        auto reader = std::make_shared<HsnReader>(HsnReader { std::move(period), std::nullopt });
        share->waiting = reader;
        return windowedRows([reader](int offset, int count) { return hsnWindow(reader, offset, count); });
    };
    return report;
}

} // namespace sorvik::reports
