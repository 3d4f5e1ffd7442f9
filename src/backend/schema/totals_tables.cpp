/*
 * Describes the running totals: which source table each one adds up, by which keys, and which sums
 * it keeps. The functions in the schema namespace return these descriptions as data, grouped by
 * the reports that read them. totalsTable() turns a description into the table that stores the
 * totals, and totalsSourceColumns() lists what must be read from a source row to maintain them.
 * Both work from the same key list, so its order decides the columns, the index and the source
 * list alike. A description with a date column in monthOf gets its month key from that date.
 */
#include "backend/schema/sales_columns.h"
#include "backend/schema/schema_columns.h"
#include "backend/schema/schema_tables.h"
#include "backend/schema/totals_columns.h"

namespace sorvik::backend {

// For fund_entry_totals this gives id, company_id, account, type, row_count and amount_paise. The
// count and the amount are added to every table, so a description must not list them among its
// sums.
TableDef totalsTable(const RunningTotals &totals)
{
    using namespace schema;
    TableDef def;
    def.name = totals.table;
    def.columns.append(idColumn());
    for (const QString &key : totals.keys) {
        // Only the company is a foreign key and required. The other keys are plain values that may
        // be null, so a totals row neither blocks the deletion of an item or party nor goes with
        // it.
        if (key == QLatin1String("company_id"))
            def.columns.append(companyColumn());
        else
            def.columns.append(totals.numberKeys.contains(key) ? number(key) : text(key));
    }
    // Counts and sums are whole numbers that start at 0 and are never null, so a change can be
    // added to them directly. A null would swallow whatever is added to it.
    def.columns.append(integer(QStringLiteral("row_count")).required().defaultsTo(0));
    def.columns.append(integer(QStringLiteral("amount_paise")).required().defaultsTo(0));
    for (const KeptSum &sum : totals.sums)
        def.columns.append(integer(sum.column).required().defaultsTo(0));
    // The index follows the order of the keys, so it helps queries that fix the first keys.
    // Reordering a description's keys changes which queries it can serve.
    def.indexes.append(totals.keys);
    return def;
}

// Both conditions matter: without a monthOf date, a key called month is taken as an ordinary
// column of the source table.
bool isMonthKey(const RunningTotals &totals, const QString &key)
{
    return key == QLatin1String("month") && !totals.monthOf.isEmpty();
}

// For sale_bill_month_totals this gives company_id, bill_date in place of month, tax_percentage,
// total_amount, tax_amount and discount_amount.
QStringList totalsSourceColumns(const RunningTotals &totals)
{
    QStringList columns;
    for (const QString &key : totals.keys)
        columns << (isMonthKey(totals, key) ? totals.monthOf : key);
    columns << totals.amount;
    for (const KeptSum &sum : totals.sums)
        columns << sum.source;
    // One source column can feed several sums, as the taxable share does in lineShareTotals(), but
    // it should be read once. The first occurrence stays, so the order is kept.
    columns.removeDuplicates();
    return columns;
}

namespace schema {

// Totals over all time: no month key and no further sums, only the count and the amount for each
// combination of keys.
QList<RunningTotals> runningTotals()
{
    const QString company = QStringLiteral("company_id");
    return {
        // Cash and bank balances: every entry by account and direction.
        { QStringLiteral("fund_entry_totals"), QStringLiteral("company_fund_entries"),
            { company, QStringLiteral("account"), QStringLiteral("type") }, QStringLiteral("amount") },
        // The statuses a company's payments carry, to find the pending ones.
        { QStringLiteral("party_payment_status_totals"), QStringLiteral("party_payments"),
            { company, QStringLiteral("payment_status") }, QStringLiteral("amount") },
    };
}

// Each distinct combination of the three status and three mode columns gets its own row per
// company, so the kinds of payment in use can be read without going through the payments.
RunningTotals paymentKindTotals()
{
    return { QStringLiteral("party_payment_kind_totals"), QStringLiteral("party_payments"),
        { QStringLiteral("company_id"), QStringLiteral("payment_status"), QStringLiteral("transfer_status"),
            QStringLiteral("status"), QStringLiteral("payment_mode"), QStringLiteral("payment_method"),
            QStringLiteral("mode") },
        QStringLiteral("amount") };
}

// The number in each sum is the count of decimal places kept: with 6, a quantity of 2.5 is stored
// as 2500000, and with 2, a tax of 12.34 is stored as 1234.
QList<RunningTotals> saleReportTotals()
{
    const QString company = QStringLiteral("company_id");
    const QString month = QStringLiteral("month");
    const QString item = QStringLiteral("item_id");
    const QString batch = QStringLiteral("batch_id");
    // Quantities in millionths: Decimal's units, so sums stay exact.
    const QList<KeptSum> quantities { { QStringLiteral("quantity_micros"), QStringLiteral("quantity"), 6 },
        { QStringLiteral("free_quantity_micros"), QStringLiteral("free_quantity"), 6 } };
    const QString lines = QStringLiteral("sale_bill_items");
    const QString lineTotal = QStringLiteral("total_price");
    RunningTotals allTime { QStringLiteral("sale_line_totals"), lines, { company, item, batch }, lineTotal,
        quantities };
    // The rate appears twice on purpose: as a key to group by, and in the list of number keys so
    // that its column is not declared as text. The month comes from the bill date that the lines
    // carry as a copy from their bill.
    RunningTotals monthly { QStringLiteral("sale_line_month_totals"), lines,
        { company, month, item, batch, QStringLiteral("tax_rate") }, lineTotal, quantities,
        { QStringLiteral("tax_rate") }, QStringLiteral("bill_date") };
    RunningTotals bills { QStringLiteral("sale_bill_month_totals"), QStringLiteral("sale_bills"),
        { company, month, QStringLiteral("tax_percentage") }, QStringLiteral("total_amount"),
        { { QStringLiteral("tax_paise"), QStringLiteral("tax_amount"), 2 },
            { QStringLiteral("discount_paise"), QStringLiteral("discount_amount"), 2 } },
        { QStringLiteral("tax_percentage") }, QStringLiteral("bill_date") };
    return { allTime, monthly, bills };
}

QList<RunningTotals> partyProfitTotals()
{
    using columns::PartyMonthTotals;
    // The month stands before the party, so one company's months lie together in the index across
    // all parties. purchaseReportTotals() uses the opposite order for its party tables.
    const QStringList keys { PartyMonthTotals::companyId, PartyMonthTotals::month,
        PartyMonthTotals::partyId };
    const QString total = QStringLiteral("total_amount");
    const QList<KeptSum> sums { { PartyMonthTotals::taxPaise, QStringLiteral("tax_amount"), 2 },
        { PartyMonthTotals::costPaise, QStringLiteral("cost_amount"), 2 } };
    // Invoices and credit notes share keys and sums and differ only in source table and date
    // column. The empty braces say that no key is a number; they are needed to reach the date,
    // which comes last.
    return { { columns::SalePartyMonthTotals::table, QStringLiteral("sale_bills"), keys, total, sums, {},
                 QStringLiteral("bill_date") },
        { columns::CreditNotePartyMonthTotals::table, QStringLiteral("sales_returns"), keys, total, sums, {},
            QStringLiteral("return_date") } };
}

// The month tables also keep tax and discount, while the party tables keep only the count and the
// amount, hence their two pairs of empty braces before the date.
QList<RunningTotals> purchaseReportTotals()
{
    const QString company = QStringLiteral("company_id");
    const QString month = QStringLiteral("month");
    const QString party = QStringLiteral("party_id");
    const QString total = QStringLiteral("total_amount");
    using columns::PurchaseMonthTotals;
    const QList<KeptSum> taxAndDiscount { { PurchaseMonthTotals::taxPaise, QStringLiteral("tax_amount"), 2 },
        { PurchaseMonthTotals::discountPaise, QStringLiteral("discount_amount"), 2 } };
    const QString bills = QStringLiteral("purchase_bills");
    const QString notes = QStringLiteral("purchase_returns");
    const QString billDate = QStringLiteral("bill_date");
    const QString noteDate = QStringLiteral("return_date");
    // The party comes before the month, so a window of parties reads its
    // own totals rows through the index.
    return {
        { PurchaseMonthTotals::bills, bills, { company, month }, total, taxAndDiscount, {}, billDate },
        { PurchaseMonthTotals::notes, notes, { company, month }, total, taxAndDiscount, {}, noteDate },
        { columns::PurchasePartyMonthTotals::bills, bills, { company, party, month }, total, {}, {},
            billDate },
        { columns::PurchasePartyMonthTotals::notes, notes, { company, party, month }, total, {}, {},
            noteDate },
    };
}

// Lines are totalled by the rate charged, both by month and over all time, for invoices and credit
// notes alike. The last entry totals the credit notes themselves, not their lines, and so uses its
// own sums.
QList<RunningTotals> lineShareTotals()
{
    using columns::LineShareMonthTotals;
    using columns::LineTaxShares;
    const QStringList keys { LineShareMonthTotals::companyId, LineShareMonthTotals::month,
        LineShareMonthTotals::itemId, LineShareMonthTotals::chargedRate };
    // Over all time too: a shop sells most of its items most months, so
    // the months' rows would be nearly as many as the lines.
    const QStringList allTimeKeys { LineShareMonthTotals::companyId, LineShareMonthTotals::itemId,
        LineShareMonthTotals::chargedRate };
    // The last sum is a count of lines rather than an amount: it has no decimal places, and its
    // flag makes it count the lines whose taxable share is missing. A reader can tell from a count
    // above 0 that the share sums do not cover every line.
    const QList<KeptSum> sums { { LineShareMonthTotals::taxablePaise, LineTaxShares::taxableShare, 2 },
        { LineShareMonthTotals::taxPaise, LineTaxShares::taxShare, 2 },
        { LineShareMonthTotals::quantityMicros, QStringLiteral("quantity"), 6 },
        { LineShareMonthTotals::unsharedLines, LineTaxShares::taxableShare, 0, true } };
    const QStringList rate { LineShareMonthTotals::chargedRate };
    using columns::CreditNoteMonthTotals;
    const QList<KeptSum> noteSums { { CreditNoteMonthTotals::taxPaise, QStringLiteral("tax_amount"), 2 },
        { CreditNoteMonthTotals::discountPaise, QStringLiteral("discount_amount"), 2 } };
    // The two all-time entries end after the number keys. Their monthOf stays empty, which matches
    // their keys having no month.
    return {
        { LineShareMonthTotals::invoiceLines, QStringLiteral("sale_bill_items"), keys,
            QStringLiteral("total_price"), sums, rate, QStringLiteral("bill_date") },
        { LineShareMonthTotals::creditNoteLines, QStringLiteral("sales_return_items"), keys,
            QStringLiteral("total_amount"), sums, rate, QStringLiteral("return_date") },
        { LineShareMonthTotals::allInvoiceLines, QStringLiteral("sale_bill_items"), allTimeKeys,
            QStringLiteral("total_price"), sums, rate },
        { LineShareMonthTotals::allCreditNoteLines, QStringLiteral("sales_return_items"), allTimeKeys,
            QStringLiteral("total_amount"), sums, rate },
        { CreditNoteMonthTotals::table, QStringLiteral("sales_returns"),
            { CreditNoteMonthTotals::companyId, CreditNoteMonthTotals::month },
            QStringLiteral("total_amount"), noteSums, {}, QStringLiteral("return_date") },
    };
}

// Payments, expenses and fund entries by month. Payment and entry types are keys, so money in and
// money out stay in separate rows and a reader has to net them. Each source has its own date
// column for the month.
QList<RunningTotals> cashReportTotals()
{
    using columns::ExpenseMonthTotals;
    using columns::FundEntryMonthTotals;
    using columns::PaymentMonthTotals;
    const QString company = QStringLiteral("company_id");
    const QString month = QStringLiteral("month");
    const QString amount = QStringLiteral("amount");
    // The status columns are all kept: a payment's status is the first of
    // them that is set, which only a reader can tell.
    return {
        { PaymentMonthTotals::table, QStringLiteral("party_payments"),
            { company, month, PaymentMonthTotals::paymentType, PaymentMonthTotals::paymentStatus,
                PaymentMonthTotals::transferStatus, PaymentMonthTotals::status },
            amount, {}, {}, QStringLiteral("payment_date") },
        { ExpenseMonthTotals::table, QStringLiteral("expenses"),
            { company, month, ExpenseMonthTotals::category }, amount, {}, {},
            QStringLiteral("expense_date") },
        // An entry's own date is its created_at.
        { FundEntryMonthTotals::table, QStringLiteral("company_fund_entries"),
            { company, month, FundEntryMonthTotals::account, FundEntryMonthTotals::type,
                FundEntryMonthTotals::sourceType },
            amount, {}, {}, QStringLiteral("created_at") },
    };
}

} // namespace schema

} // namespace sorvik::backend
