/*
 * Holds the table and column names of the settings tables as shared strings, so that the table
 * declarations and other code that uses them spell a name the same way. A struct with a `table`
 * member stands for one table, and AnySettings repeats the names they have in common for code that
 * handles them alike. The strings are inline statics, so many source files can include the header
 * and still share one definition. Changing a string changes the declared schema, while renaming a
 * constant does not.
 */
#pragma once

#include <QString>

// The column names of the six settings tables (one row per company, keyed
// by `company_id`), written once beside their declaration
// (settings_tables.cpp).
namespace sorvik::backend::columns {

// Several names, such as enable_tax, enable_discount and default_terms, also occur in
// purchase_settings. They are separate columns with separate values, so a query has to name the
// right table as well as the column.
struct BillSettings
{
    static inline const QString table = QStringLiteral("bill_settings");
    static inline const QString id = QStringLiteral("id");
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString autoGenerateBillNo = QStringLiteral("auto_generate_bill_no");
    static inline const QString includeHsnSac = QStringLiteral("include_hsn_sac");
    static inline const QString showItemImages = QStringLiteral("show_item_images");
    static inline const QString enableDiscount = QStringLiteral("enable_discount");
    static inline const QString enableTax = QStringLiteral("enable_tax");
    static inline const QString showStockInBill = QStringLiteral("show_stock_in_bill");
    // The prefix is text and the start number an integer, kept in two columns: by default "INV"
    // and 1. Neither column holds a finished bill number.
    static inline const QString billPrefix = QStringLiteral("bill_prefix");
    static inline const QString billStartNo = QStringLiteral("bill_start_no");
    static inline const QString defaultTerms = QStringLiteral("default_terms");
    static inline const QString defaultNotes = QStringLiteral("default_notes");
    static inline const QString enableEwayBill = QStringLiteral("enable_eway_bill");
    // Declared as a number with a fraction, not as an integer, and 50000.0 unless a row says
    // otherwise.
    static inline const QString ewayBillThreshold = QStringLiteral("eway_bill_threshold");
    // Unlike created_at, this column has no server default, so it stays null until a save writes
    // it.
    static inline const QString updatedAt = QStringLiteral("updated_at");
    static inline const QString createdAt = QStringLiteral("created_at");
};

// Mirrors much of bill_settings but has no default notes, stock or e-way bill columns, so code
// that treats both tables alike can use only the names found in both.
struct PurchaseSettings
{
    static inline const QString table = QStringLiteral("purchase_settings");
    static inline const QString id = QStringLiteral("id");
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString autoGeneratePurchaseNo = QStringLiteral("auto_generate_purchase_no");
    static inline const QString includeSupplierDetails = QStringLiteral("include_supplier_details");
    static inline const QString showItemImages = QStringLiteral("show_item_images");
    static inline const QString enableDiscount = QStringLiteral("enable_discount");
    static inline const QString enableTax = QStringLiteral("enable_tax");
    static inline const QString purchasePrefix = QStringLiteral("purchase_prefix");
    static inline const QString purchaseStartNo = QStringLiteral("purchase_start_no");
    static inline const QString defaultTerms = QStringLiteral("default_terms");
    static inline const QString updatedAt = QStringLiteral("updated_at");
    static inline const QString createdAt = QStringLiteral("created_at");
};

// The enable_ columns are booleans, while credit_limit is a number.
struct SalesSettings
{
    static inline const QString table = QStringLiteral("sales_settings");
    static inline const QString id = QStringLiteral("id");
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString enableSalesReturn = QStringLiteral("enable_sales_return");
    static inline const QString enableCreditSales = QStringLiteral("enable_credit_sales");
    static inline const QString enableCashDiscount = QStringLiteral("enable_cash_discount");
    static inline const QString enableLoyaltyPoints = QStringLiteral("enable_loyalty_points");
    static inline const QString enableSalesCommission = QStringLiteral("enable_sales_commission");
    // One limit for the whole company, because the table has one row per company; it is not kept
    // by party.
    static inline const QString creditLimit = QStringLiteral("credit_limit");
    static inline const QString updatedAt = QStringLiteral("updated_at");
    static inline const QString createdAt = QStringLiteral("created_at");
};

// The three rates are percentages in independent number columns, and the schema does not tie them
// together. The defaults agree with each other: 9 for cgst_rate plus 9 for sgst_rate makes the 18
// of igst_rate. Code that changes one rate has to keep the others in step itself.
struct TaxSettings
{
    static inline const QString table = QStringLiteral("tax_settings");
    static inline const QString id = QStringLiteral("id");
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString enableTax = QStringLiteral("enable_tax");
    static inline const QString enableGst = QStringLiteral("enable_gst");
    static inline const QString taxInclusive = QStringLiteral("tax_inclusive");
    static inline const QString cgstRate = QStringLiteral("cgst_rate");
    static inline const QString sgstRate = QStringLiteral("sgst_rate");
    static inline const QString igstRate = QStringLiteral("igst_rate");
    static inline const QString updatedAt = QStringLiteral("updated_at");
    static inline const QString createdAt = QStringLiteral("created_at");
};

// Paper size, layout and theme are stored as text such as "A4", "Detailed" and "Theme 1", with no
// list of allowed values in the schema. Changing such a text in code leaves saved rows with the
// old one, so readers must still cope with it.
struct PrintSettings
{
    static inline const QString table = QStringLiteral("print_settings");
    static inline const QString id = QStringLiteral("id");
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString paperSize = QStringLiteral("paper_size");
    static inline const QString printLayout = QStringLiteral("print_layout");
    static inline const QString invoiceTheme = QStringLiteral("invoice_theme");
    static inline const QString printHeader = QStringLiteral("print_header");
    static inline const QString printFooter = QStringLiteral("print_footer");
    static inline const QString printQrCode = QStringLiteral("print_qr_code");
    static inline const QString printLogo = QStringLiteral("print_logo");
    static inline const QString fontSize = QStringLiteral("font_size");
    static inline const QString brandColor = QStringLiteral("brand_color");
    static inline const QString updatedAt = QStringLiteral("updated_at");
    static inline const QString createdAt = QStringLiteral("created_at");
};

// Holds four switches for what is shown, with the period and the two limits beside them. The
// period is stored as text, "This Month" by default, so its wording is part of the saved data.
struct DashboardSettings
{
    static inline const QString table = QStringLiteral("dashboard_settings");
    static inline const QString id = QStringLiteral("id");
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString showSalesChart = QStringLiteral("show_sales_chart");
    static inline const QString showStockValue = QStringLiteral("show_stock_value");
    static inline const QString showLowStockWarnings = QStringLiteral("show_low_stock_warnings");
    static inline const QString showNearExpiry = QStringLiteral("show_near_expiry");
    static inline const QString defaultPeriod = QStringLiteral("default_period");
    static inline const QString lowStockThreshold = QStringLiteral("low_stock_threshold");
    // A whole number of days, 90 by default, just as the low stock threshold is a whole number
    // with a default of 5.
    static inline const QString nearExpiryDays = QStringLiteral("near_expiry_days");
    static inline const QString updatedAt = QStringLiteral("updated_at");
    static inline const QString createdAt = QStringLiteral("created_at");
};

} // namespace sorvik::backend::columns

namespace sorvik::backend::columns {

// The columns every settings table has beside its own settings.
struct AnySettings
{
    static inline const QString id = QStringLiteral("id");
    // The settings tables' unique key is declared with this name, while the column itself comes
    // from companyColumn() with CompanyRows::companyId. The two strings must stay equal, or the
    // key would name a column the table does not have.
    static inline const QString companyId = QStringLiteral("company_id");
    static inline const QString updatedAt = QStringLiteral("updated_at");
    static inline const QString createdAt = QStringLiteral("created_at");
};

} // namespace sorvik::backend::columns
