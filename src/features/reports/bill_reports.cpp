/*
 * Defines the reports that list sale or purchase bills together with the notes that take amounts
 * back from them. A definition holds two functions of a period: one awaits kept sums for the
 * total, the other opens readers whose rows are merged newest first. The two work apart, so bills
 * count as positive and notes as negative in both, or the total would not agree with the rows. The
 * row makers turn one record into cells in the order of the report's columns, with a sort key made
 * from the date.
 */
#include "features/reports/bill_reports.h"

#include "backend/schema/sales_columns.h"
#include "backend/select_list.h"
#include "core/kept_totals/document_sums.h"
#include "core/kept_totals/sale_totals.h"
#include "core/records/record_fields.h"
#include "features/reports/report_reads.h"
#include "features/reports/return_reads.h"

namespace sorvik::reports {

using backend::columns::SaleBills;
using backend::columns::SalesReturns;

namespace {

// Used for purchase bills too, and kDiscount for the notes as well, so the tables have to keep
// these column names alike.
const QString kBillDate = SaleBills::billDate;
const QString kDiscount = SaleBills::discountAmount;

// The sort key beside the cells is what places the row among those of the other readers.
ReportRow billRow(const backend::Record &bill)
{
    const QString date = records::textField(bill, kBillDate);
    return { { date, records::textField(bill, SaleBills::billNumber), embeddedPartyName(bill),
                 moneyOf(bill, kTotalAmount) },
        sortKeyOf(date) };
}

// A note takes its amount back from the bills: a negative row.
ReportRow noteRow(const backend::Record &note)
{
    const QString date = returnDateOf(note);
    return { { date, returnNumberOf(note), embeddedPartyName(note), -moneyOf(note, kTotalAmount) },
        sortKeyOf(date) };
}

// The bills' totals less their side's notes', as the rows show them.
QCoro::Task<ReportValue> billsLessNotes(QString table, ReturnSide side, ReportPeriod period)
{
    Money bills;
    // Sale bills have a sum of their own; any other table is taken to be the purchase bills.
    if (table == kSaleBills) {
        auto billsTask = kept::saleBillSums(period); // whole months from the kept totals
        bills = (co_await billsTask).total;
    } else {
        auto billsTask = kept::documentSums(kept::keptPurchaseBills(), period);
        bills = (co_await billsTask).total;
    }
    auto notesTask = returnSums(side, period);
    const ReturnSums notes = co_await notesTask;
    // Bills of 10000 with notes of 1500 give 8500, the same as adding up the positive and negative
    // rows.
    co_return bills - notes.total;
}

// Builds the sale and the purchase report, which differ in table, note side and wording. The side
// decides whose notes are subtracted, so it has to belong to the table.
ReportDefinition billList(const QString &title, const QString &table, const ReturnSide &side,
    const QString &numberTitle, const QString &partyTitle, const QString &totalLabel)
{
    ReportDefinition report;
    report.title = title;
    report.columns = { { QStringLiteral("Date"), ValueFormat::Date }, { numberTitle, ValueFormat::Text },
        { partyTitle, ValueFormat::Text }, { QStringLiteral("Total Amount"), ValueFormat::Money } };
    report.totalLabel = totalLabel;
    // Both functions copy the table and the side, as they may be called after the references
    // passed in here are gone.
    report.total = [table, side](ReportPeriod period) { return billsLessNotes(table, side, period); };
    report.rows = [table, side](ReportPeriod period) {
        // Purchase bills and debit notes name their columns as sale bills and credit notes do.
        backend::Query bills = periodQuery(table, period,
            backend::selectList({ SaleBills::id, SaleBills::billNumber, kBillDate, kTotalAmount,
                SaleBills::partyId, partyNameEmbed() }));
        const backend::Query notes = returnsQuery(side, period,
            backend::selectList({ SalesReturns::id, SalesReturns::returnNumber, SalesReturns::returnDate,
                SalesReturns::totalAmount, SalesReturns::partyId, partyNameEmbed() }));
        // The two readers become one, so a note stands by its own date and not under a bill.
        return newestFirst({ newestFirstRows(bills, kBillDate, billRow), noteRows(notes, noteRow) });
    };
    return report;
}

// Shared by both kinds of bill; the wrappers below fix the type, because a row maker is given just
// the record.
ReportRow discountRow(const backend::Record &bill, const QString &type)
{
    const QString date = records::textField(bill, kBillDate);
    return { { date, type, records::textField(bill, SaleBills::billNumber), moneyOf(bill, kTotalAmount),
                 moneyOf(bill, kDiscount) },
        sortKeyOf(date) };
}

ReportRow saleDiscountRow(const backend::Record &bill)
{
    return discountRow(bill, QStringLiteral("Sale"));
}

ReportRow purchaseDiscountRow(const backend::Record &bill)
{
    return discountRow(bill, QStringLiteral("Purchase"));
}

// A note gives back the discount its goods carried: negative figures.
ReportRow noteDiscountRow(const backend::Record &note, const QString &type)
{
    const QString date = returnDateOf(note);
    return { { date, type, returnNumberOf(note), -moneyOf(note, kTotalAmount), -moneyOf(note, kDiscount) },
        sortKeyOf(date) };
}

ReportRow creditNoteDiscountRow(const backend::Record &note)
{
    return noteDiscountRow(note, creditNotes().type);
}

ReportRow debitNoteDiscountRow(const backend::Record &note)
{
    return noteDiscountRow(note, debitNotes().type);
}

backend::Query discountedBills(const QString &table, const ReportPeriod &period, const QString &columns)
{
    backend::Query bills = periodQuery(table, period, columns);
    // Bills without a discount are left out of the rows; they would add zero to the total, so the
    // total needs no such filter.
    bills.gt(kDiscount, 0);
    return bills;
}

// Adds the discounts of the sale and purchase bills, less those the notes take back: 300 + 120 -
// 50 - 20 gives 350. The reads run one after another, as each task is made after the one before it
// was awaited.
QCoro::Task<ReportValue> discountTotal(ReportPeriod period)
{
    auto salesTask = kept::saleBillSums(period);
    const Money sales = (co_await salesTask).discount;
    auto purchasesTask = kept::documentSums(kept::keptPurchaseBills(), period);
    const Money purchases = (co_await purchasesTask).discount;
    auto creditTask = returnSums(creditNotes(), period);
    const Money credited = (co_await creditTask).discount;
    auto debitTask = returnSums(debitNotes(), period);
    const Money debited = (co_await debitTask).discount;
    co_return sales + purchases - credited - debited;
}

RowReader discountedRows(const QString &table, const ReportPeriod &period, RowMaker toRow)
{
    const backend::Query bills = discountedBills(table, period,
        backend::selectList({ SaleBills::id, kBillDate, SaleBills::billNumber, kTotalAmount, kDiscount }));
    return newestFirstRows(bills, kBillDate, toRow);
}

// The notes' counterpart of discountedRows. The filter works on the stored, positive discount; the
// minus sign comes in later, in noteDiscountRow.
RowReader discountedNotes(const ReturnSide &side, const ReportPeriod &period, RowMaker toRow)
{
    backend::Query notes = returnsQuery(side, period,
        backend::selectList({ SalesReturns::id, SalesReturns::returnDate, SalesReturns::returnNumber,
            SalesReturns::totalAmount, SalesReturns::discountAmount }));
    notes.gt(kDiscount, 0);
    return noteRows(notes, toRow);
}

} // namespace

ReportDefinition saleReport()
{
    return billList(QStringLiteral("Sale Report"), kSaleBills, creditNotes(), QStringLiteral("Invoice No"),
        QStringLiteral("Customer Name"), QStringLiteral("TOTAL SALES"));
}

ReportDefinition purchaseReport()
{
    return billList(QStringLiteral("Purchase Report"), kPurchaseBills, debitNotes(),
        QStringLiteral("Bill No"), QStringLiteral("Supplier Name"), QStringLiteral("TOTAL PURCHASES"));
}

ReportDefinition discountReport(const QString &title)
{
    ReportDefinition report;
    report.title = title;
    report.columns = { { QStringLiteral("Date"), ValueFormat::Date },
        { QStringLiteral("Type"), ValueFormat::Text }, { QStringLiteral("Bill No"), ValueFormat::Text },
        { QStringLiteral("Bill Total"), ValueFormat::Money },
        { QStringLiteral("Discount"), ValueFormat::Money } };
    report.totalLabel = QStringLiteral("TOTAL DISCOUNTS");
    report.total = discountTotal;
    // Four readers, one per source, each with the row maker that carries its type and sign.
    report.rows = [](ReportPeriod period) {
        return newestFirst({ discountedRows(kSaleBills, period, saleDiscountRow),
            discountedRows(kPurchaseBills, period, purchaseDiscountRow),
            discountedNotes(creditNotes(), period, creditNoteDiscountRow),
            discountedNotes(debitNotes(), period, debitNoteDiscountRow) });
    };
    return report;
}

} // namespace sorvik::reports
