#include "backend/schema/schema_columns.h"
#include "backend/schema/settings_columns.h"
#include "backend/schema/schema_tables.h"

namespace sorvik::backend::schema {

namespace {

// One row per company: the settings screen upserts on company_id. The
// defaults are the screen's own, so a row created with fewer columns reads
// the same as the screen shows it.
TableDef settingsTable(const QString &name, QList<ColumnDef> settings)
{
    QList<ColumnDef> columns{idColumn(), companyColumn()};
    columns += settings;
    columns += timestamp("updated_at"); // local time of the last save
    columns += createdAtColumn();
    return table(name, columns, {}, {{"company_id"}});
}

} // namespace

QList<TableDef> settingsTables()
{
    return {
        settingsTable(columns::BillSettings::table,
            {
                boolean(columns::BillSettings::autoGenerateBillNo).defaultsTo(true),
                boolean(columns::BillSettings::includeHsnSac).defaultsTo(true),
                boolean("show_item_images").defaultsTo(false),
                boolean(columns::BillSettings::enableDiscount).defaultsTo(true),
                boolean(columns::BillSettings::enableTax).defaultsTo(true),
                boolean("show_stock_in_bill").defaultsTo(false),
                text("bill_prefix").defaultsTo("INV"),
                integer("bill_start_no").defaultsTo(1),
                text("default_terms").defaultsTo("Payment due within 30 days"),
                text(columns::BillSettings::defaultNotes).defaultsTo("Thank you for your business!"),
                boolean("enable_eway_bill").defaultsTo(false),
                // The screen writes it as a floating-point number.
                number("eway_bill_threshold").defaultsTo(50000.0),
            }),
        settingsTable(columns::PurchaseSettings::table,
            {
                boolean("auto_generate_purchase_no").defaultsTo(true),
                boolean("include_supplier_details").defaultsTo(true),
                boolean("show_item_images").defaultsTo(false),
                boolean(columns::PurchaseSettings::enableDiscount).defaultsTo(true),
                boolean(columns::PurchaseSettings::enableTax).defaultsTo(true),
                text("purchase_prefix").defaultsTo("PUR"),
                integer("purchase_start_no").defaultsTo(1),
                text("default_terms").defaultsTo("Payment due within 45 days"),
            }),
        settingsTable("sales_settings",
            {
                boolean("enable_sales_return").defaultsTo(true),
                boolean("enable_credit_sales").defaultsTo(true),
                boolean("enable_cash_discount").defaultsTo(true),
                boolean("enable_loyalty_points").defaultsTo(false),
                boolean("enable_sales_commission").defaultsTo(false),
                number("credit_limit").defaultsTo(50000.0),
            }),
        settingsTable("tax_settings",
            {
                boolean("enable_tax").defaultsTo(true),
                boolean("enable_gst").defaultsTo(true),
                boolean("tax_inclusive").defaultsTo(false),
                number("cgst_rate").defaultsTo(9.0),
                number("sgst_rate").defaultsTo(9.0),
                number("igst_rate").defaultsTo(18.0),
            }),
        settingsTable("print_settings",
            {
                text("paper_size").defaultsTo("A4"),
                text("print_layout").defaultsTo("Detailed"),
                text("invoice_theme").defaultsTo("Theme 1"),
                boolean("print_header").defaultsTo(true),
                boolean("print_footer").defaultsTo(true),
                boolean("print_qr_code").defaultsTo(false),
                boolean("print_logo").defaultsTo(true),
                number("font_size").defaultsTo(12.0),
                // Read by the documents; no screen writes it yet.
                text("brand_color").defaultsTo("#5A5399"),
            }),
        settingsTable("dashboard_settings",
            {
                boolean("show_sales_chart").defaultsTo(true),
                boolean("show_stock_value").defaultsTo(true),
                boolean("show_low_stock_warnings").defaultsTo(true),
                boolean("show_near_expiry").defaultsTo(true),
                text("default_period").defaultsTo("This Month"),
                integer("low_stock_threshold").defaultsTo(5),
                integer("near_expiry_days").defaultsTo(90),
            }),
    };
}

} // namespace sorvik::backend::schema
