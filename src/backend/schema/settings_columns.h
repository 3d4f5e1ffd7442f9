#pragma once

#include <QString>

// The column names of the settings tables that the document editors read,
// written once: the schema declares them with these (settings_tables.cpp).
namespace sorvik::backend::columns {

// `bill_settings`: one row per company, for invoices.
struct BillSettings
{
    static inline const QString table = QStringLiteral("bill_settings");
    static inline const QString autoGenerateBillNo = QStringLiteral("auto_generate_bill_no");
    static inline const QString includeHsnSac = QStringLiteral("include_hsn_sac");
    static inline const QString enableDiscount = QStringLiteral("enable_discount");
    static inline const QString enableTax = QStringLiteral("enable_tax");
    static inline const QString defaultNotes = QStringLiteral("default_notes");
};

// `purchase_settings`: one row per company, for purchase bills.
struct PurchaseSettings
{
    static inline const QString table = QStringLiteral("purchase_settings");
    static inline const QString enableDiscount = QStringLiteral("enable_discount");
    static inline const QString enableTax = QStringLiteral("enable_tax");
};

} // namespace sorvik::backend::columns
