/*
 * Describes totals kept per group of rows (by company, month, item, party and so on) and derives
 * from each description what the schema needs. The functions in the schema namespace return
 * RunningTotals that name a source table, its grouping keys, an amount and further sums.
 * totalsTable() turns one into a table declaration, and totalsSourceColumns() lists the source
 * columns it draws on. keptRunningTotals() replays the schema steps to tell which totals are still
 * in force. Some descriptions are built from earlier ones by list position, so the order of those
 * lists matters.
 */
#include "backend/schema/kept_totals.h"

#include "backend/schema/expense_columns.h"
#include "backend/schema/fund_columns.h"
#include "backend/schema/payment_columns.h"
#include "backend/schema/purchase_columns.h"
#include "backend/schema/purchase_return_columns.h"
#include "backend/schema/sales_columns.h"
#include "backend/schema/schema_columns.h"
#include "backend/schema/totals_columns.h"

namespace sorvik::backend {

using columns::KeptTotals;

// Builds the table as row id, keys, row count, amount and extra sums, in that order. The order of
// the keys also becomes the order of the index.
TableDef totalsTable(const RunningTotals &totals)
{
    using namespace schema;
    TableDef def;
    def.name = totals.table;
    def.columns.append(idColumn());
    for (const QString &key : totals.keys) {
        // The company key takes the shared company column; keys listed in numberKeys, such as a
        // tax rate, become numbers, and the rest, the month among them, are text.
        if (key == KeptTotals::companyId)
            def.columns.append(companyColumn());
        else
            def.columns.append(totals.numberKeys.contains(key) ? number(key) : text(key));
    }
    // Required and zero from the start, because in SQL adding to NULL gives NULL and the total
    // would be lost.
    def.columns.append(integer(KeptTotals::rowCount).required().defaultsTo(0));
    // Whole paise in an integer, so adding and taking away many rows cannot drift as floating
    // point does: 12.34 is kept as 1234.
    def.columns.append(integer(KeptTotals::amountPaise).required().defaultsTo(0));
    for (const KeptSum &sum : totals.sums)
        def.columns.append(integer(sum.column).required().defaultsTo(0));
    // One index over all keys together. It serves lookups that fix the leading keys, so a
    // description should put the keys its readers filter by first.
    def.indexes.append(totals.keys);
    return def;
}

// A month key is cut from a date only when monthOf names that date; otherwise a key of that name
// is read as an ordinary source column.
bool isMonthKey(const RunningTotals &totals, const QString &key)
{
    return key == KeptTotals::month && !totals.monthOf.isEmpty();
}

// For the monthly fund entries this gives the company, created_at (standing in for the month),
// account, type, source type and amount.
QStringList totalsSourceColumns(const RunningTotals &totals)
{
    QStringList columns;
    for (const QString &key : totals.keys)
        columns << (isMonthKey(totals, key) ? totals.monthOf : key);
    columns << totals.amount;
    for (const KeptSum &sum : totals.sums)
        columns << sum.source;
    // One source column can feed two sums, as the taxable share does in lineShareTotals(); it is
    // listed once, at its first place.
    columns.removeDuplicates();
    return columns;
}

// Adding a description does not replace an earlier one for the same table: both stay in the list
// unless a drop comes between them.
QList<RunningTotals> keptRunningTotals(const QList<SchemaStep> &steps)
{
    QList<RunningTotals> kept;
    // Matches by table name alone, so a drop works even if its description differs from the one
    // kept, and does nothing when no entry matches.
    const auto drop = [&kept](const QString &table) {
        kept.removeIf([&table](const RunningTotals &totals) { return totals.table == table; });
    };
    // Order decides the result: dropping a table's totals and then adding them anew keeps the new
    // ones, while adding first and dropping after removes both.
    for (const SchemaStep &step : steps) {
        for (const SchemaChange &change : step.changes) {
            if (const auto *totals = std::get_if<RunningTotals>(&change)) {
                kept << *totals;
            } else if (const auto *dropped = std::get_if<DropRunningTotals>(&change)) {
                drop(dropped->totals.table);
            }
        }
    }
    return kept;
}

// 9 March 2024 gives "2024-03". The zero-padded month makes text order the same as date order; an
// invalid date gives an empty string.
QString monthKeyOf(QDate day)
{
    return day.toString(QStringLiteral("yyyy-MM"));
}

// Must yield the same text as monthKeyOf(), or readers would look up months that no row carries.
// The argument goes into the SQL as it stands, so it has to be an expression such as a column
// reference; a NULL date gives a NULL month.
QString monthKeySql(const QString &dateValue)
{
    // A stored date reads "YYYY-MM-DD", a date-time "YYYY-MM-DD..." on both
    // backends (the server's text of a timestamp too).
    return QStringLiteral("substr(CAST(%1 AS TEXT), 1, 7)").arg(dateValue);
}

namespace schema {

namespace {

// Quantities in millionths: Decimal's units, so sums stay exact.
constexpr int kQuantityPlaces = 6;
// Rupees to paise: two places turn 12.34 into 1234.
constexpr int kPaisePlaces = 2;

} // namespace

QList<RunningTotals> runningTotals()
{
    using namespace columns;
    // The fields go by position: totals table, source table, keys, amount, then optionally sums,
    // number keys and the date the month is cut from. Neighbouring fields share a type, so swapped
    // names would still compile.
    return {
        // Cash and bank balances: every entry by account and direction.
        { FundEntryTotals::table, CompanyFundEntries::table,
            { FundEntryTotals::companyId, FundEntryTotals::account, FundEntryTotals::type },
            CompanyFundEntries::amount },
        // The statuses a company's payments carry, to find the pending ones.
        { PaymentStatusTotals::table, PartyPayments::table,
            { PaymentStatusTotals::companyId, PaymentStatusTotals::paymentStatus }, PartyPayments::amount },
    };
}

// Keeps the three status and three mode columns as separate keys, one row per combination found,
// so a reader can settle which column counts without going through the payments.
RunningTotals paymentKindTotals()
{
    using Kinds = columns::PartyPaymentKindTotals;
    return { Kinds::table, columns::PartyPayments::table,
        { Kinds::companyId, Kinds::paymentStatus, Kinds::transferStatus, Kinds::status, Kinds::paymentMode,
            Kinds::paymentMethod, Kinds::mode },
        columns::PartyPayments::amount };
}

// Item lines over all time, item lines by month, then bills by month. profitMonthTotals() takes
// the third by position, so keep this order.
QList<RunningTotals> saleReportTotals()
{
    using namespace columns;
    const QList<KeptSum> quantities { { SaleLineTotals::quantityMicros, SaleBillItems::quantity,
                                          kQuantityPlaces },
        { SaleLineTotals::freeQuantityMicros, SaleBillItems::freeQuantity, kQuantityPlaces } };
    RunningTotals allTime { SaleLineTotals::table, SaleBillItems::table,
        { SaleLineTotals::companyId, SaleLineTotals::itemId, SaleLineTotals::batchId },
        SaleBillItems::totalPrice, quantities };
    // The month comes from the bill date held on the line itself. The tax rate is listed again as
    // a number key, or its column would be declared as text.
    RunningTotals monthly { SaleLineMonthTotals::table, SaleBillItems::table,
        { SaleLineMonthTotals::companyId, SaleLineMonthTotals::month, SaleLineMonthTotals::itemId,
            SaleLineMonthTotals::batchId, SaleLineMonthTotals::taxRate },
        SaleBillItems::totalPrice, quantities, { SaleLineMonthTotals::taxRate }, SaleBillItems::billDate };
    RunningTotals bills { SaleBillMonthTotals::table, SaleBills::table,
        { SaleBillMonthTotals::companyId, SaleBillMonthTotals::month, SaleBillMonthTotals::taxPercentage },
        SaleBills::totalAmount,
        { { SaleBillMonthTotals::taxPaise, SaleBills::taxAmount, kPaisePlaces },
            { SaleBillMonthTotals::discountPaise, SaleBills::discountAmount, kPaisePlaces } },
        { SaleBillMonthTotals::taxPercentage }, SaleBills::billDate };
    return { allTime, monthly, bills };
}

QList<RunningTotals> partyProfitTotals()
{
    using namespace columns;
    // The month comes before the party, so all parties of one month lie together in the index.
    const QStringList keys { PartyMonthTotals::companyId, PartyMonthTotals::month,
        PartyMonthTotals::partyId };
    // Credit notes name their figures as invoices do.
    const QList<KeptSum> sums { { PartyMonthTotals::taxPaise, SaleBills::taxAmount, kPaisePlaces },
        { PartyMonthTotals::costPaise, SaleBills::costAmount, kPaisePlaces } };
    // A credit note counts in the month of its return date: a March invoice returned in April
    // leaves March's totals as they were.
    return { { columns::SalePartyMonthTotals::table, SaleBills::table, keys, SaleBills::totalAmount, sums, {},
                 SaleBills::billDate },
        { columns::CreditNotePartyMonthTotals::table, SalesReturns::table, keys, SalesReturns::totalAmount,
            sums, {}, SalesReturns::returnDate } };
}

QList<RunningTotals> purchaseReportTotals()
{
    using namespace columns;
    const QString company = PurchaseMonthTotals::companyId;
    const QString month = PurchaseMonthTotals::month;
    const QString party = PurchasePartyMonthTotals::partyId;
    // Debit notes name their figures as bills do.
    const QString total = PurchaseBills::totalAmount;
    // Only the totals by company and month carry tax and discount; the ones by party pass an empty
    // list and keep just the amount and row count.
    const QList<KeptSum> taxAndDiscount { { PurchaseMonthTotals::taxPaise, PurchaseBills::taxAmount,
                                              kPaisePlaces },
        { PurchaseMonthTotals::discountPaise, PurchaseBills::discountAmount, kPaisePlaces } };
    const QString bills = PurchaseBills::table;
    const QString notes = PurchaseReturns::table;
    const QString billDate = PurchaseBills::billDate;
    const QString noteDate = PurchaseReturns::returnDate;
    // The party comes before the month, so a window of parties reads its
    // own totals rows through the index.
    return {
        { PurchaseMonthTotals::bills, bills, { company, month }, total, taxAndDiscount, {}, billDate },
        { PurchaseMonthTotals::notes, notes, { company, month }, total, taxAndDiscount, {}, noteDate },
        { PurchasePartyMonthTotals::bills, bills, { company, party, month }, total, {}, {}, billDate },
        { PurchasePartyMonthTotals::notes, notes, { company, party, month }, total, {}, {}, noteDate },
    };
}

// Other functions take entries by position: invoiceLineShareTotals() the one at index 2,
// profitMonthTotals() the one at index 4. Inserting an entry before them would change what those
// build.
QList<RunningTotals> lineShareTotals()
{
    using namespace columns;
    const QStringList keys { LineShareMonthTotals::companyId, LineShareMonthTotals::month,
        LineShareMonthTotals::itemId, LineShareMonthTotals::chargedRate };
    // Over all time too: a shop sells most of its items most months, so
    // the months' rows would be nearly as many as the lines.
    const QStringList allTimeKeys { LineShareMonthTotals::companyId, LineShareMonthTotals::itemId,
        LineShareMonthTotals::chargedRate };
    // Credit-note lines name their quantity as invoice lines do.
    const QList<KeptSum> sums { { LineShareMonthTotals::taxablePaise, LineTaxShares::taxableShare,
                                    kPaisePlaces },
        { LineShareMonthTotals::taxPaise, LineTaxShares::taxShare, kPaisePlaces },
        { LineShareMonthTotals::quantityMicros, SaleBillItems::quantity, kQuantityPlaces },
        { LineShareMonthTotals::unsharedLines, LineTaxShares::taxableShare, 0, true } };
    const QStringList rate { LineShareMonthTotals::chargedRate };
    const QList<KeptSum> noteSums { { CreditNoteMonthTotals::taxPaise, SalesReturns::taxAmount,
                                        kPaisePlaces },
        { CreditNoteMonthTotals::discountPaise, SalesReturns::discountAmount, kPaisePlaces } };
    // The two all-time entries stop after the rate, which leaves monthOf empty to match their keys
    // without a month.
    return {
        { LineShareMonthTotals::invoiceLines, SaleBillItems::table, keys, SaleBillItems::totalPrice, sums,
            rate, SaleBillItems::billDate },
        { LineShareMonthTotals::creditNoteLines, SalesReturnItems::table, keys, SalesReturnItems::totalAmount,
            sums, rate, SalesReturnItems::returnDate },
        { LineShareMonthTotals::allInvoiceLines, SaleBillItems::table, allTimeKeys, SaleBillItems::totalPrice,
            sums, rate },
        { LineShareMonthTotals::allCreditNoteLines, SalesReturnItems::table, allTimeKeys,
            SalesReturnItems::totalAmount, sums, rate },
        { CreditNoteMonthTotals::table, SalesReturns::table,
            { CreditNoteMonthTotals::companyId, CreditNoteMonthTotals::month }, SalesReturns::totalAmount,
            noteSums, {}, SalesReturns::returnDate },
    };
}

// Describes the same table as the all-time invoice lines, with free quantity added, so a step that
// brings it in has to drop the earlier description first.
RunningTotals invoiceLineShareTotals()
{
    using namespace columns;
    RunningTotals totals = lineShareTotals().at(2);
    totals.sums.append(
        { LineShareMonthTotals::freeQuantityMicros, SaleBillItems::freeQuantity, kQuantityPlaces });
    return totals;
}

// The monthly bills and credit notes again under their own table names, each with cost added as
// its last sum.
QList<RunningTotals> profitMonthTotals()
{
    using namespace columns;
    RunningTotals bills = saleReportTotals().at(2);
    bills.sums.append({ SaleBillMonthTotals::costPaise, SaleBills::costAmount, kPaisePlaces });
    RunningTotals notes = lineShareTotals().at(4);
    notes.sums.append({ CreditNoteMonthTotals::costPaise, SalesReturns::costAmount, kPaisePlaces });
    return { bills, notes };
}

// Balance effect and payment type stay keys, so payments of different effect are never netted
// here. The party precedes the month, which keeps one party's months together in the index.
RunningTotals partyPaymentTotals()
{
    using namespace columns;
    using Totals = PaymentPartyMonthTotals;
    return { Totals::table, PartyPayments::table,
        { Totals::companyId, Totals::partyId, Totals::month, Totals::balanceEffect, Totals::paymentType },
        PartyPayments::amount, {}, {}, PartyPayments::paymentDate };
}

// An expense of 120.50 dated 9 March 2024 belongs to its category's "2024-03" row, as 12050 paise
// and one more in the row count.
QList<RunningTotals> cashReportTotals()
{
    using namespace columns;
    const QString company = KeptTotals::companyId;
    const QString month = KeptTotals::month;
    // The status columns are all kept: a payment's status is the first of
    // them that is set, which only a reader can tell.
    return {
        { PaymentMonthTotals::table, PartyPayments::table,
            { company, month, PaymentMonthTotals::paymentType, PaymentMonthTotals::paymentStatus,
                PaymentMonthTotals::transferStatus, PaymentMonthTotals::status },
            PartyPayments::amount, {}, {}, PartyPayments::paymentDate },
        { ExpenseMonthTotals::table, Expenses::table, { company, month, ExpenseMonthTotals::category },
            Expenses::amount, {}, {}, Expenses::expenseDate },
        // An entry's own date is its created_at.
        { FundEntryMonthTotals::table, CompanyFundEntries::table,
            { company, month, FundEntryMonthTotals::account, FundEntryMonthTotals::type,
                FundEntryMonthTotals::sourceType },
            CompanyFundEntries::amount, {}, {}, CompanyFundEntries::createdAt },
    };
}

} // namespace schema

} // namespace sorvik::backend
