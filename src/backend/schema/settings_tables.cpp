/*
 * Declares the six settings tables, each with its own columns and their default values.
 * settingsTables() passes a table's name and its particular columns to settingsTable(), which puts
 * the id and company in front, adds the two times behind and makes the company unique. The
 * defaults are part of the definitions, so a row inserted with little more than its company still
 * gets a full set of settings. Each table references only the companies table and none of the
 * others here.
 */
#include "backend/schema/schema_columns.h"
#include "backend/schema/schema_tables.h"
#include "backend/schema/settings_columns.h"

namespace sorvik::backend::schema {

namespace {

// One row per company: the settings screen upserts on company_id. The
// defaults are the screen's own, so a row created with fewer columns reads
// the same as the screen shows it.
TableDef settingsTable(const QString &name, QList<ColumnDef> settings)
{
    // The list holds ColumnDef values, so each Column built here is cut down to its base. Nothing
    // is lost, because Column adds only methods and keeps all its data in ColumnDef.
    QList<ColumnDef> columns { idColumn(), companyColumn() };
    // The caller passes only the table's own settings. Naming the id, the company or one of the
    // times there as well would declare that column twice.
    columns += settings;
    // There is no default, so whoever saves the row has to write this time. It stays null in a row
    // that was inserted without it.
    columns += timestamp(columns::AnySettings::updatedAt); // local time of the last save
    columns += createdAtColumn();
    // The empty list means no ordinary indexes. The unique key does two jobs: it gives the upsert
    // the conflict to act on, so that a second save updates the row instead of adding another, and
    // it lets a company's row be found quickly.
    return table(name, columns, {}, { { columns::AnySettings::companyId } });
}

} // namespace

// To add a setting, add its name to the table's struct and one line with a default here. The
// defaults have to be kept the same as those of the settings screen by hand, since nothing in this
// code compares them.
QList<TableDef> settingsTables()
{
    // A default applies only where an insert leaves the column out. None of these columns is
    // marked required(), so an explicit null is stored as null and readers must allow for it. As
    // an example, a tax_settings row inserted with only its company gets tax and GST on, prices
    // without tax included, and the rates 9, 9 and 18. The builder chosen fixes the column's kind:
    // start numbers, the stock threshold and the days are integers, while rates, limits and the
    // font size are numbers that may have a fraction.
    return {
        settingsTable(columns::BillSettings::table,
            {
                boolean(columns::BillSettings::autoGenerateBillNo).defaultsTo(true),
                boolean(columns::BillSettings::includeHsnSac).defaultsTo(true),
                boolean(columns::BillSettings::showItemImages).defaultsTo(false),
                boolean(columns::BillSettings::enableDiscount).defaultsTo(true),
                boolean(columns::BillSettings::enableTax).defaultsTo(true),
                boolean(columns::BillSettings::showStockInBill).defaultsTo(false),
                text(columns::BillSettings::billPrefix).defaultsTo("INV"),
                integer(columns::BillSettings::billStartNo).defaultsTo(1),
                text(columns::BillSettings::defaultTerms).defaultsTo("Payment due within 30 days"),
                text(columns::BillSettings::defaultNotes).defaultsTo("Thank you for your business!"),
                boolean(columns::BillSettings::enableEwayBill).defaultsTo(false),
                // The screen writes it as a floating-point number.
                number(columns::BillSettings::ewayBillThreshold).defaultsTo(50000.0),
            }),
        settingsTable(columns::PurchaseSettings::table,
            {
                boolean(columns::PurchaseSettings::autoGeneratePurchaseNo).defaultsTo(true),
                boolean(columns::PurchaseSettings::includeSupplierDetails).defaultsTo(true),
                boolean(columns::PurchaseSettings::showItemImages).defaultsTo(false),
                boolean(columns::PurchaseSettings::enableDiscount).defaultsTo(true),
                boolean(columns::PurchaseSettings::enableTax).defaultsTo(true),
                text(columns::PurchaseSettings::purchasePrefix).defaultsTo("PUR"),
                integer(columns::PurchaseSettings::purchaseStartNo).defaultsTo(1),
                text(columns::PurchaseSettings::defaultTerms).defaultsTo("Payment due within 45 days"),
            }),
        settingsTable(columns::SalesSettings::table,
            {
                boolean(columns::SalesSettings::enableSalesReturn).defaultsTo(true),
                boolean(columns::SalesSettings::enableCreditSales).defaultsTo(true),
                boolean(columns::SalesSettings::enableCashDiscount).defaultsTo(true),
                boolean(columns::SalesSettings::enableLoyaltyPoints).defaultsTo(false),
                boolean(columns::SalesSettings::enableSalesCommission).defaultsTo(false),
                number(columns::SalesSettings::creditLimit).defaultsTo(50000.0),
            }),
        settingsTable(columns::TaxSettings::table,
            {
                boolean(columns::TaxSettings::enableTax).defaultsTo(true),
                boolean(columns::TaxSettings::enableGst).defaultsTo(true),
                boolean(columns::TaxSettings::taxInclusive).defaultsTo(false),
                number(columns::TaxSettings::cgstRate).defaultsTo(9.0),
                number(columns::TaxSettings::sgstRate).defaultsTo(9.0),
                number(columns::TaxSettings::igstRate).defaultsTo(18.0),
            }),
        settingsTable(columns::PrintSettings::table,
            {
                text(columns::PrintSettings::paperSize).defaultsTo("A4"),
                text(columns::PrintSettings::printLayout).defaultsTo("Detailed"),
                text(columns::PrintSettings::invoiceTheme).defaultsTo("Theme 1"),
                boolean(columns::PrintSettings::printHeader).defaultsTo(true),
                boolean(columns::PrintSettings::printFooter).defaultsTo(true),
                boolean(columns::PrintSettings::printQrCode).defaultsTo(false),
                boolean(columns::PrintSettings::printLogo).defaultsTo(true),
                number(columns::PrintSettings::fontSize).defaultsTo(12.0),
                // Read by the documents; no screen writes it yet.
                text(columns::PrintSettings::brandColor).defaultsTo("#5A5399"),
            }),
        settingsTable(columns::DashboardSettings::table,
            {
                boolean(columns::DashboardSettings::showSalesChart).defaultsTo(true),
                boolean(columns::DashboardSettings::showStockValue).defaultsTo(true),
                boolean(columns::DashboardSettings::showLowStockWarnings).defaultsTo(true),
                boolean(columns::DashboardSettings::showNearExpiry).defaultsTo(true),
                text(columns::DashboardSettings::defaultPeriod).defaultsTo("This Month"),
                integer(columns::DashboardSettings::lowStockThreshold).defaultsTo(5),
                integer(columns::DashboardSettings::nearExpiryDays).defaultsTo(90),
            }),
    };
}

} // namespace sorvik::backend::schema
