#include "features/reports/gst_reports.h"

#include "backend/backend_client.h"
#include "core/records/record_fields.h"
#include "features/reports/report_reads.h"
#include "features/reports/return_reads.h"

#include <QJsonArray>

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

// A note takes its taxable amount and its tax back: negative figures.
ReportRow gstNoteRow(const backend::Record &note, const QString &type)
{
    const QString date = returnDateOf(note);
    const Money total = moneyOf(note, QStringLiteral("total_amount"));
    const Money tax = moneyOf(note, kTax);
    return {{date, type, returnNumberOf(note), embeddedPartyName(note), tax - total, -tax, -total}, sortKeyOf(date)};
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
    return noteRows(returnsQuery(side, period,
                                 QStringLiteral("id, return_number, return_date, total_amount, tax_amount, party_id, "
                                                "parties(party_name)")),
                    toRow);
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
    // Credit notes lower the output tax, debit notes the input tax.
    if (sides.sales) {
        auto salesTask = sumOf(periodQuery(kSaleBills, period, kTax), kTax);
        net += co_await salesTask;
        auto creditTask = returnSums(creditNotes(), period);
        net -= (co_await creditTask).tax;
    }
    if (sides.purchases) {
        auto purchasesTask = sumOf(periodQuery(kPurchaseBills, period, kTax), kTax);
        net -= co_await purchasesTask;
        auto debitTask = returnSums(debitNotes(), period);
        net += (co_await debitTask).tax;
    }
    co_return net;
}

// HSN summary: what one HSN and rate add up to. Every bill is shared over
// its lines as its own totals were made, so each group's tax is the sum of
// the bills' shares and the groups add up to the bills to the paisa; credit
// notes are shared out the same way and taken off.
struct HsnGroup
{
    Money taxable;
    Money tax;
};
using HsnKey = std::pair<QString, Decimal>; // the HSN code, the rate charged (the line's plus its bill's)
using HsnGroups = std::map<HsnKey, HsnGroup>;

// Items per read of their HSN codes, so a filter never grows with the catalogue.
constexpr qsizetype kItemsPerRead = 500;

// Reads the codes of the items not yet in `codes`.
QCoro::Task<void> readHsnCodes(QString companyId, QStringList itemIds, QHash<QString, QString> &codes)
{
    itemIds.removeDuplicates();
    itemIds.removeAll(QString());
    QStringList missing;
    for (const QString &id : std::as_const(itemIds)) {
        if (!codes.contains(id))
            missing.append(id);
    }
    for (qsizetype from = 0; from < missing.size(); from += kItemsPerRead) {
        auto readTask = backend::backend()
                            .from(QStringLiteral("items"))
                            .select(QStringLiteral("id, hsn_code"))
                            .eq(QStringLiteral("company_id"), companyId)
                            .in(QStringLiteral("id"), QJsonArray::fromStringList(missing.mid(from, kItemsPerRead)))
                            .execute();
        const backend::Records items = co_await readTask;
        for (const backend::Record &item : items)
            codes.insert(records::textField(item, QStringLiteral("id")),
                         records::textField(item, QStringLiteral("hsn_code")).trimmed());
    }
    for (const QString &id : std::as_const(missing))
        codes.insert(id, codes.value(id)); // gone items count under no code, and are not asked for again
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

// One line group of a document shared out on its own.
struct HsnBillLine
{
    QString itemId;
    Decimal rate;
    Money amount;
};

// A document shared over its lines as its totals were made: the taxable
// amount (total less tax) in proportion to the lines' amounts, the tax in
// proportion to each line's GST on its share (its rate plus the bill's).
// The shares add up to the document to the paisa; `sign` -1 takes them off.
void shareOutBill(const backend::Record &bill, const QList<HsnBillLine> &lines, const QHash<QString, QString> &codes,
                  int sign, HsnGroups &groups)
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
        HsnGroup &charged = groups[{codes.value(lines.at(i).itemId), lines.at(i).rate + billRate}];
        charged.taxable += sign < 0 ? -taxables.at(i) : taxables.at(i);
        charged.tax += sign < 0 ? -taxes.at(i) : taxes.at(i);
    }
}

// Where one kind of document and its lines are read.
struct HsnSource
{
    QString table;
    QString dateColumn;
    QString lineTable;
    QString parentColumn;
    QString lineAmount;
    int sign;
};

const HsnSource &hsnInvoices()
{
    static const HsnSource source{kSaleBills, QStringLiteral("bill_date"), QStringLiteral("sale_bill_items"),
                                  QStringLiteral("sale_bill_id"), QStringLiteral("total_price"), 1};
    return source;
}

const HsnSource &hsnCreditNotes()
{
    static const HsnSource source{creditNotes().table, QStringLiteral("return_date"),
                                  QStringLiteral("sales_return_items"), QStringLiteral("return_id"),
                                  QStringLiteral("total_amount"), -1};
    return source;
}

// Documents shared out a window at a time.
constexpr int kHsnDocumentsPerRead = 2000;

QCoro::Task<void> shareOutDocuments(ReportPeriod period, HsnSource source, QHash<QString, QString> &codes,
                                    HsnGroups &groups)
{
    backend::Query documents = periodQuery(source.table, period,
                                           QStringLiteral("id, total_amount, tax_amount, tax_percentage"),
                                           source.dateColumn);
    // In the (company, date) index's order: no sort of the period's documents per window.
    documents.order(source.dateColumn).order(QStringLiteral("id"));
    for (int offset = 0;; offset += kHsnDocumentsPerRead) {
        backend::Query window = documents;
        window.range(offset, offset + kHsnDocumentsPerRead - 1);
        auto documentsTask = window.execute();
        const backend::Records read = co_await documentsTask;
        if (read.isEmpty())
            co_return;
        QJsonArray ids;
        for (const backend::Record &document : read)
            ids.append(records::textField(document, QStringLiteral("id")));
        // The ids are the company's documents: their lines are found by
        // the parent index alone (a company filter would walk its every line).
        auto linesTask = backend::backend()
                             .from(source.lineTable)
                             .select(QStringLiteral("%1, item_id, tax_rate, amount:%2.sum()")
                                         .arg(source.parentColumn, source.lineAmount))
                             .in(source.parentColumn, ids)
                             .execute();
        const backend::Records lineSums = co_await linesTask;
        QHash<QString, QList<HsnBillLine>> linesOf;
        QStringList itemIds;
        for (const backend::Record &sum : lineSums) {
            const QString itemId = records::textField(sum, QStringLiteral("item_id"));
            itemIds.append(itemId);
            linesOf[records::textField(sum, source.parentColumn)].append(
                {itemId, records::optionalDecimalField(sum, QStringLiteral("tax_rate")).value_or(Decimal()),
                 moneyOf(sum, QStringLiteral("amount"))});
        }
        auto codesTask = readHsnCodes(period.companyId, itemIds, codes);
        co_await codesTask;
        for (const backend::Record &document : read) {
            const auto lines = linesOf.constFind(records::textField(document, QStringLiteral("id")));
            if (lines != linesOf.constEnd())
                shareOutBill(document, *lines, codes, source.sign, groups);
        }
        if (read.size() < kHsnDocumentsPerRead)
            co_return;
    }
}

// The period's invoices less its credit notes, by HSN and the rate charged.
QCoro::Task<HsnGroups> hsnGroups(ReportPeriod period)
{
    HsnGroups groups;
    QHash<QString, QString> codes;
    auto invoicesTask = shareOutDocuments(period, hsnInvoices(), codes, groups);
    co_await invoicesTask;
    auto notesTask = shareOutDocuments(period, hsnCreditNotes(), codes, groups);
    co_await notesTask;
    std::erase_if(groups,
                  [](const auto &entry) { return entry.second.taxable.isZero() && entry.second.tax.isZero(); });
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
