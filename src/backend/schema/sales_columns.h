#pragma once

#include <QString>

// The column names of the sales tables, written once: the schema declares
// its tables with them (sales_tables.cpp, and the lines' company and date of
// step 4), the records read and write rows by them, and queries filter by
// them. A column renamed here is renamed everywhere it is used.
namespace sorvik::backend::columns {

// `sale_bills`: the header of a sales invoice.
struct SaleBills
{
    static inline const QString table = QStringLiteral("sale_bills");
    static inline const QString id = QStringLiteral("id");
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString userId = QStringLiteral("user_id");
    static inline const QString partyId = QStringLiteral("party_id");
    static inline const QString billNumber = QStringLiteral("bill_number");
    static inline const QString billDate = QStringLiteral("bill_date");
    static inline const QString totalAmount = QStringLiteral("total_amount");
    static inline const QString taxAmount = QStringLiteral("tax_amount");
    static inline const QString taxPercentage = QStringLiteral("tax_percentage");
    static inline const QString discountAmount = QStringLiteral("discount_amount");
    static inline const QString notes = QStringLiteral("notes");
    static inline const QString createdAt = QStringLiteral("created_at");
    // The customer's balance before the bill, kept at its save (step 5).
    static inline const QString previousBalance = QStringLiteral("previous_balance");
    // What its goods cost at their batches' purchase prices, rounded once
    // for the bill (step 17); kept at its save and when a price changes.
    static inline const QString costAmount = QStringLiteral("cost_amount");
    // Set on a number that repeated another before numbers were unique.
    static inline const QString duplicateNumber = QStringLiteral("duplicate_number");
};

// A sale line's (invoice or credit note) share of its document's taxable
// amount and tax, as the document's own totals were shared out, and the
// rate it was charged (its own plus the document's); kept at its save.
// Lines saved before have none.
struct LineTaxShares
{
    static inline const QString taxableShare = QStringLiteral("taxable_share");
    static inline const QString taxShare = QStringLiteral("tax_share");
    static inline const QString chargedRate = QStringLiteral("charged_rate");
};

// `sale_bill_items`: one line of an invoice. `companyId` and `billDate` are
// its invoice's, kept by the database.
struct SaleBillItems : LineTaxShares
{
    static inline const QString table = QStringLiteral("sale_bill_items");
    static inline const QString id = QStringLiteral("id");
    static inline const QString saleBillId = QStringLiteral("sale_bill_id");
    static inline const QString itemId = QStringLiteral("item_id");
    static inline const QString batchId = QStringLiteral("batch_id");
    static inline const QString quantity = QStringLiteral("quantity");
    static inline const QString freeQuantity = QStringLiteral("free_quantity");
    static inline const QString salePrice = QStringLiteral("sale_price");
    static inline const QString taxRate = QStringLiteral("tax_rate");
    static inline const QString totalPrice = QStringLiteral("total_price");
    static inline const QString createdAt = QStringLiteral("created_at");
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString billDate = QStringLiteral("bill_date");
};

// `sales_returns`: the header of a credit note.
struct SalesReturns
{
    static inline const QString table = QStringLiteral("sales_returns");
    static inline const QString id = QStringLiteral("id");
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString returnNumber = QStringLiteral("return_number");
    static inline const QString partyId = QStringLiteral("party_id");
    static inline const QString returnDate = QStringLiteral("return_date");
    static inline const QString totalAmount = QStringLiteral("total_amount");
    static inline const QString subTotal = QStringLiteral("sub_total");
    static inline const QString taxAmount = QStringLiteral("tax_amount");
    static inline const QString taxPercentage = QStringLiteral("tax_percentage");
    static inline const QString discountAmount = QStringLiteral("discount_amount");
    static inline const QString notes = QStringLiteral("notes");
    static inline const QString createdAt = QStringLiteral("created_at");
    // What the goods it takes back cost, as an invoice's (step 17).
    static inline const QString costAmount = QStringLiteral("cost_amount");
    // Set on a number that repeated another before numbers were unique.
    static inline const QString duplicateNumber = QStringLiteral("duplicate_number");
};

// `sales_return_items`: one line of a credit note. `companyId` and
// `returnDate` are its note's, kept by the database.
struct SalesReturnItems : LineTaxShares
{
    static inline const QString table = QStringLiteral("sales_return_items");
    static inline const QString id = QStringLiteral("id");
    static inline const QString returnId = QStringLiteral("return_id");
    static inline const QString itemId = QStringLiteral("item_id");
    static inline const QString batchId = QStringLiteral("batch_id");
    static inline const QString quantity = QStringLiteral("quantity");
    static inline const QString salePrice = QStringLiteral("sale_price");
    static inline const QString taxRate = QStringLiteral("tax_rate");
    static inline const QString taxAmount = QStringLiteral("tax_amount");
    static inline const QString totalAmount = QStringLiteral("total_amount");
    static inline const QString createdAt = QStringLiteral("created_at");
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString returnDate = QStringLiteral("return_date");
};

} // namespace sorvik::backend::columns
