#pragma once

#include <QString>

// The column names of the purchase-bill tables (purchase_tables.cpp), written
// once for the reads and writes that name them.
namespace sorvik::backend::columns {

// `purchase_bills`: the header of a purchase bill.
struct PurchaseBills
{
    static inline const QString table = QStringLiteral("purchase_bills");
    static inline const QString id = QStringLiteral("id");
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString userId = QStringLiteral("user_id");
    static inline const QString partyId = QStringLiteral("party_id");
    static inline const QString billNumber = QStringLiteral("bill_number");
    static inline const QString billDate = QStringLiteral("bill_date"); // the date alone
    static inline const QString totalAmount = QStringLiteral("total_amount");
    static inline const QString taxAmount = QStringLiteral("tax_amount");
    static inline const QString taxPercentage = QStringLiteral("tax_percentage");
    static inline const QString discountAmount = QStringLiteral("discount_amount");
    static inline const QString notes = QStringLiteral("notes");
    static inline const QString createdAt = QStringLiteral("created_at");
    // Set on a number that repeated another before numbers were unique.
    static inline const QString duplicateNumber = QStringLiteral("duplicate_number");
};

// `purchase_bill_items`: one received line of a bill.
struct PurchaseBillItems
{
    static inline const QString table = QStringLiteral("purchase_bill_items");
    static inline const QString id = QStringLiteral("id");
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString purchaseBillId = QStringLiteral("purchase_bill_id");
    static inline const QString itemId = QStringLiteral("item_id");
    static inline const QString batchId = QStringLiteral("batch_id");
    static inline const QString batchNo = QStringLiteral("batch_no"); // as entered
    static inline const QString quantity = QStringLiteral("quantity");
    static inline const QString freeQuantity = QStringLiteral("free_quantity");
    static inline const QString purchasePrice = QStringLiteral("purchase_price");
    static inline const QString taxRate = QStringLiteral("tax_rate");
    static inline const QString totalPrice = QStringLiteral("total_price");
    static inline const QString expiryDate = QStringLiteral("expiry_date");
    static inline const QString createdAt = QStringLiteral("created_at");
    // Its bill's date, kept by the database.
    static inline const QString billDate = QStringLiteral("bill_date");
};

} // namespace sorvik::backend::columns
