#pragma once

#include <QString>

// The column names of the totals the database keeps (totals_tables.cpp,
// `saleReportTotals`, `purchaseReportTotals`, `cashReportTotals`): each kept table holds its keys, a row
// count and an amount in whole paise, and its other sums in whole units (paise, or millionths of a quantity).
namespace sorvik::backend::columns {

// What every kept totals table has beside its keys.
struct KeptTotals
{
    static inline const QString id = QStringLiteral("id");
    static inline const QString companyId = QStringLiteral("company_id");
    // "YYYY-MM" of the row's date; null for a row without a date.
    static inline const QString month = QStringLiteral("month");
    static inline const QString rowCount = QStringLiteral("row_count");
    static inline const QString amountPaise = QStringLiteral("amount_paise");
};

// `sale_line_totals`: every sale line of all time, by item and batch (made
// by step 12 and dropped by step 26; named for the steps between).
struct SaleLineTotals : KeptTotals
{
    static inline const QString table = QStringLiteral("sale_line_totals");
    static inline const QString itemId = QStringLiteral("item_id");
    static inline const QString batchId = QStringLiteral("batch_id");
    static inline const QString quantityMicros = QStringLiteral("quantity_micros");
    static inline const QString freeQuantityMicros = QStringLiteral("free_quantity_micros");
};

// `sale_line_month_totals`: the sale lines by month, item, batch and rate
// (made by step 12 and dropped by step 26 as well).
struct SaleLineMonthTotals : SaleLineTotals
{
    static inline const QString table = QStringLiteral("sale_line_month_totals");
    static inline const QString taxRate = QStringLiteral("tax_rate");
};

// `sale_bill_month_totals`: the sale bills by month and bill tax percentage
// (their cost of goods too since step 28).
struct SaleBillMonthTotals : KeptTotals
{
    static inline const QString table = QStringLiteral("sale_bill_month_totals");
    static inline const QString taxPercentage = QStringLiteral("tax_percentage");
    static inline const QString taxPaise = QStringLiteral("tax_paise");
    static inline const QString discountPaise = QStringLiteral("discount_paise");
    static inline const QString costPaise = QStringLiteral("cost_paise");
};

// `sale_party_month_totals` (invoices) and `credit_note_party_month_totals`
// (credit notes, kept apart and positive, as their documents store them):
// each party's documents by month, their amount, tax and cost of goods.
struct PartyMonthTotals : KeptTotals
{
    static inline const QString partyId = QStringLiteral("party_id");
    static inline const QString taxPaise = QStringLiteral("tax_paise");
    static inline const QString costPaise = QStringLiteral("cost_paise");
};
struct SalePartyMonthTotals : PartyMonthTotals
{
    static inline const QString table = QStringLiteral("sale_party_month_totals");
};
struct CreditNotePartyMonthTotals : PartyMonthTotals
{
    static inline const QString table = QStringLiteral("credit_note_party_month_totals");
};

// `purchase_bill_month_totals` and `purchase_return_month_totals`: the
// purchase bills and the debit notes by month.
struct PurchaseMonthTotals : KeptTotals
{
    static inline const QString bills = QStringLiteral("purchase_bill_month_totals");
    static inline const QString notes = QStringLiteral("purchase_return_month_totals");
    static inline const QString taxPaise = QStringLiteral("tax_paise");
    static inline const QString discountPaise = QStringLiteral("discount_paise");
};

// `purchase_party_month_totals` and `purchase_return_party_month_totals`:
// the purchase bills and the debit notes by party and month.
struct PurchasePartyMonthTotals : KeptTotals
{
    static inline const QString bills = QStringLiteral("purchase_party_month_totals");
    static inline const QString notes = QStringLiteral("purchase_return_party_month_totals");
    static inline const QString partyId = QStringLiteral("party_id");
};

// `sale_line_share_month_totals` (invoice lines) and
// `credit_note_line_month_totals` (credit-note lines, positive as stored):
// the lines by month, item and rate charged, with their kept shares of
// their documents' taxable amount and tax and their quantity. Lines that
// keep no shares (saved before lines kept them) count in `unshared_lines`
// under no rate, and their month's figures come from the lines themselves.
// `sale_line_share_totals` and `credit_note_line_share_totals` keep the
// same over all time, without the month.
struct LineShareMonthTotals : KeptTotals
{
    static inline const QString invoiceLines = QStringLiteral("sale_line_share_month_totals");
    static inline const QString creditNoteLines = QStringLiteral("credit_note_line_month_totals");
    static inline const QString allInvoiceLines = QStringLiteral("sale_line_share_totals");
    static inline const QString allCreditNoteLines = QStringLiteral("credit_note_line_share_totals");
    static inline const QString itemId = QStringLiteral("item_id");
    static inline const QString chargedRate = QStringLiteral("charged_rate");
    static inline const QString taxablePaise = QStringLiteral("taxable_share_paise");
    static inline const QString taxPaise = QStringLiteral("tax_share_paise");
    static inline const QString quantityMicros = QStringLiteral("quantity_micros");
    static inline const QString unsharedLines = QStringLiteral("unshared_lines");
    // The invoice lines' of all time only (step 26).
    static inline const QString freeQuantityMicros = QStringLiteral("free_quantity_micros");
};

// `credit_note_month_totals`: the credit notes by month, as the purchase
// side's documents are kept (their cost of goods too since step 28).
struct CreditNoteMonthTotals : KeptTotals
{
    static inline const QString table = QStringLiteral("credit_note_month_totals");
    static inline const QString taxPaise = QStringLiteral("tax_paise");
    static inline const QString discountPaise = QStringLiteral("discount_paise");
    static inline const QString costPaise = QStringLiteral("cost_paise");
};

// `party_payment_party_month_totals`: each party's payments by month (of the
// payment date), balance effect and direction: what its ledger adds up.
struct PaymentPartyMonthTotals : KeptTotals
{
    static inline const QString table = QStringLiteral("party_payment_party_month_totals");
    static inline const QString partyId = QStringLiteral("party_id");
    static inline const QString balanceEffect = QStringLiteral("balance_effect");
    static inline const QString paymentType = QStringLiteral("payment_type");
};

// `party_payment_month_totals`: the payments by month (of the payment
// date), direction and the three status columns.
struct PaymentMonthTotals : KeptTotals
{
    static inline const QString table = QStringLiteral("party_payment_month_totals");
    static inline const QString paymentType = QStringLiteral("payment_type");
    static inline const QString paymentStatus = QStringLiteral("payment_status");
    static inline const QString transferStatus = QStringLiteral("transfer_status");
    static inline const QString status = QStringLiteral("status");
};

// `expense_month_totals`: the expenses by month (of the expense date) and
// category.
struct ExpenseMonthTotals : KeptTotals
{
    static inline const QString table = QStringLiteral("expense_month_totals");
    static inline const QString category = QStringLiteral("category");
};

// `fund_entry_month_totals`: the cash and bank entries by month (of the
// entry's date), account, direction and what made them (none: by hand).
struct FundEntryMonthTotals : KeptTotals
{
    static inline const QString table = QStringLiteral("fund_entry_month_totals");
    static inline const QString account = QStringLiteral("account");
    static inline const QString type = QStringLiteral("type");
    static inline const QString sourceType = QStringLiteral("source_type");
};

// `fund_entry_totals`: every cash and bank entry of all time by account
// and direction (the balances).
struct FundEntryTotals : KeptTotals
{
    static inline const QString table = QStringLiteral("fund_entry_totals");
    static inline const QString account = QStringLiteral("account");
    static inline const QString type = QStringLiteral("type");
};

// `party_payment_status_totals`: every payment of all time by status.
struct PaymentStatusTotals : KeptTotals
{
    static inline const QString table = QStringLiteral("party_payment_status_totals");
    static inline const QString paymentStatus = QStringLiteral("payment_status");
};

} // namespace sorvik::backend::columns
