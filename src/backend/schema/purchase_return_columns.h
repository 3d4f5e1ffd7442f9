#pragma once

#include <QString>

// The column names of the debit-note tables (purchase_tables.cpp), written
// once for the reads and writes that name them.
namespace sorvik::backend::columns {

// `purchase_returns`: the header of a debit note.
struct PurchaseReturns
{
    static inline const QString table = QStringLiteral("purchase_returns");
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
    // Set on a number that repeated another before numbers were unique.
    static inline const QString duplicateNumber = QStringLiteral("duplicate_number");
};

// `purchase_return_items`: one returned line of a debit note.
struct PurchaseReturnItems
{
    static inline const QString table = QStringLiteral("purchase_return_items");
    static inline const QString id = QStringLiteral("id");
    static inline const QString returnId = QStringLiteral("return_id");
    static inline const QString itemId = QStringLiteral("item_id");
    static inline const QString batchId = QStringLiteral("batch_id");
    static inline const QString quantity = QStringLiteral("quantity");
    static inline const QString purchasePrice = QStringLiteral("purchase_price");
    static inline const QString taxRate = QStringLiteral("tax_rate");
    static inline const QString taxAmount = QStringLiteral("tax_amount");
    static inline const QString totalAmount = QStringLiteral("total_amount");
    static inline const QString createdAt = QStringLiteral("created_at");
    // Its note's company and date, kept by the database.
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString returnDate = QStringLiteral("return_date");
};

} // namespace sorvik::backend::columns
