#include "features/reports/bill_reports.h"

#include "core/records/record_fields.h"
#include "features/reports/report_reads.h"

namespace sorvik::reports {

namespace {

const QString kBillDate = QStringLiteral("bill_date");
const QString kDiscount = QStringLiteral("discount_amount");

ReportRow billRow(const backend::Record &bill)
{
    return {{records::textField(bill, kBillDate), records::textField(bill, QStringLiteral("bill_number")),
             embeddedPartyName(bill), moneyOf(bill, kTotalAmount)}};
}

ReportDefinition billList(const QString &title, const QString &table, const QString &numberTitle,
                          const QString &partyTitle, const QString &totalLabel)
{
    ReportDefinition report;
    report.title = title;
    report.columns = {{QStringLiteral("Date"), ValueFormat::Date},
                      {numberTitle, ValueFormat::Text},
                      {partyTitle, ValueFormat::Text},
                      {QStringLiteral("Total Amount"), ValueFormat::Money}};
    report.totalLabel = totalLabel;
    report.total = [table](ReportPeriod period) { return periodSum(table, kTotalAmount, period); };
    report.rows = [table](ReportPeriod period) {
        backend::Query bills = periodQuery(
            table, period, QStringLiteral("bill_number, bill_date, total_amount, party_id, parties(party_name)"));
        // Newest first, bills without a date last, as the (company, date) index gives them.
        bills.order(kBillDate, false, false);
        return windowedRows([bills](int offset, int count) { return queryWindow(bills, offset, count, billRow); });
    };
    return report;
}

ReportRow discountRow(const backend::Record &bill, const QString &type)
{
    const QString date = records::textField(bill, kBillDate);
    return {{date, type, records::textField(bill, QStringLiteral("bill_number")), moneyOf(bill, kTotalAmount),
             moneyOf(bill, kDiscount)},
            sortKeyOf(date)};
}

ReportRow saleDiscountRow(const backend::Record &bill)
{
    return discountRow(bill, QStringLiteral("Sale"));
}

ReportRow purchaseDiscountRow(const backend::Record &bill)
{
    return discountRow(bill, QStringLiteral("Purchase"));
}

backend::Query discountedBills(const QString &table, const ReportPeriod &period, const QString &columns)
{
    backend::Query bills = periodQuery(table, period, columns);
    bills.gt(kDiscount, 0);
    return bills;
}

QCoro::Task<ReportValue> discountTotal(ReportPeriod period)
{
    auto salesTask = sumOf(discountedBills(kSaleBills, period, kDiscount), kDiscount);
    const Money sales = co_await salesTask;
    auto purchasesTask = sumOf(discountedBills(kPurchaseBills, period, kDiscount), kDiscount);
    const Money purchases = co_await purchasesTask;
    co_return sales + purchases;
}

RowReader discountedRows(const QString &table, const ReportPeriod &period, RowMaker toRow)
{
    backend::Query bills
        = discountedBills(table, period, QStringLiteral("bill_date, bill_number, total_amount, discount_amount"));
    bills.order(kBillDate, false, false);
    return windowedRows([bills, toRow](int offset, int count) { return queryWindow(bills, offset, count, toRow); });
}

} // namespace

ReportDefinition saleReport()
{
    return billList(QStringLiteral("Sale Report"), kSaleBills, QStringLiteral("Invoice No"),
                    QStringLiteral("Customer Name"), QStringLiteral("TOTAL SALES"));
}

ReportDefinition purchaseReport()
{
    return billList(QStringLiteral("Purchase Report"), kPurchaseBills, QStringLiteral("Bill No"),
                    QStringLiteral("Supplier Name"), QStringLiteral("TOTAL PURCHASES"));
}

ReportDefinition discountReport(const QString &title)
{
    ReportDefinition report;
    report.title = title;
    report.columns = {{QStringLiteral("Date"), ValueFormat::Date},
                      {QStringLiteral("Type"), ValueFormat::Text},
                      {QStringLiteral("Bill No"), ValueFormat::Text},
                      {QStringLiteral("Bill Total"), ValueFormat::Money},
                      {QStringLiteral("Discount"), ValueFormat::Money}};
    report.totalLabel = QStringLiteral("TOTAL DISCOUNTS");
    report.total = discountTotal;
    report.rows = [](ReportPeriod period) {
        return newestFirst({discountedRows(kSaleBills, period, saleDiscountRow),
                            discountedRows(kPurchaseBills, period, purchaseDiscountRow)});
    };
    return report;
}

} // namespace sorvik::reports
