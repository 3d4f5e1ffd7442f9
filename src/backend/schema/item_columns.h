#pragma once

#include <QString>

// The column names of the inventory tables, written once beside their
// declaration (inventory_tables.cpp).
namespace sorvik::backend::columns {

// `items`: a product. `currentStock` is written only by the stock owner
// (core/stock_movements.h).
struct Items
{
    static inline const QString table = QStringLiteral("items");
    static inline const QString id = QStringLiteral("id");
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString userId = QStringLiteral("user_id");
    static inline const QString name = QStringLiteral("name");
    static inline const QString category = QStringLiteral("category");
    static inline const QString hsnCode = QStringLiteral("hsn_code");
    static inline const QString gstRate = QStringLiteral("gst_rate");
    static inline const QString taxIncluded = QStringLiteral("tax_included");
    static inline const QString defaultMrp = QStringLiteral("default_mrp");
    static inline const QString salePrice = QStringLiteral("sale_price");
    static inline const QString purchasePrice = QStringLiteral("purchase_price");
    static inline const QString trackInventory = QStringLiteral("track_inventory");
    static inline const QString sku = QStringLiteral("sku");
    static inline const QString size = QStringLiteral("size");
    static inline const QString weight = QStringLiteral("weight");
    static inline const QString unit = QStringLiteral("unit");
    static inline const QString currentStock = QStringLiteral("current_stock");
    static inline const QString minimumStockQuantity = QStringLiteral("minimum_stock_quantity");
    static inline const QString createdAt = QStringLiteral("created_at");
    // Read by the product export when a row carries them; no table declares
    // them and nothing here writes them.
    static inline const QString batchNumber = QStringLiteral("batch_number");
    static inline const QString expiryDate = QStringLiteral("expiry_date");
    // The item's one stock value in whole paise, kept by the database: its
    // batches' values plus its stock beyond them at its price (step 26; the
    // stock at its price alone before).
    static inline const QString stockValuePaise = QStringLiteral("stock_value_paise");
    // The cost typed on the item itself (Add Product), which its purchase
    // price falls back to when no purchase of it remains (step 15).
    static inline const QString ownPurchasePrice = QStringLiteral("own_purchase_price");
    // Its company's batches of the item, their stock in millionths and
    // their value in paise, kept by the database (step 26).
    static inline const QString batchCount = QStringLiteral("batch_count");
    static inline const QString batchStockMicros = QStringLiteral("batch_stock_micros");
    static inline const QString batchValuePaise = QStringLiteral("batch_value_paise");
};

// `batches`: one batch of an item; it goes with its item.
struct Batches
{
    static inline const QString table = QStringLiteral("batches");
    static inline const QString id = QStringLiteral("id");
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString itemId = QStringLiteral("item_id");
    static inline const QString batchNo = QStringLiteral("batch_no");
    static inline const QString mrp = QStringLiteral("mrp");
    static inline const QString salePrice = QStringLiteral("sale_price");
    static inline const QString purchasePrice = QStringLiteral("purchase_price");
    static inline const QString batchStock = QStringLiteral("batch_stock");
    static inline const QString expiryDate
        = QStringLiteral("expiry_date"); // local midnight of the month's first day
    static inline const QString size = QStringLiteral("size");
    static inline const QString color = QStringLiteral("color");
    static inline const QString createdAt = QStringLiteral("created_at");
    // Stock × purchase price in whole paise, kept by the database (step 8).
    static inline const QString stockValuePaise = QStringLiteral("stock_value_paise");
};

} // namespace sorvik::backend::columns
