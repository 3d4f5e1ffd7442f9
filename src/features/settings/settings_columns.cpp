/*
 * Describes the settings tables in one place, with each column's name, kind, default and allowed
 * choices, and converts rows by that description. A database row goes through readSettingsRow,
 * which fills gaps with defaults and refuses values of the wrong kind; settingsRecord turns the
 * values back into a full row to save. Both walk the same column list, so a new setting needs only
 * an entry in buildTables. The tables are built once and shared, and the lookups return references
 * into them.
 */
#include "features/settings/settings_columns.h"

#include "backend/schema/settings_columns.h"
#include "core/number_format.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace sorvik::settings {

namespace {

using namespace backend::columns;

// This and the next three helpers keep a column's kind and the type of its default in step. The
// empty last member means that the column has no fixed choices.
SettingColumn flag(const QString &name, bool value)
{
    return { name, SettingKind::Flag, value, {} };
}
SettingColumn whole(const QString &name, int value)
{
    return { name, SettingKind::Whole, value, {} };
}
SettingColumn number(const QString &name, double value)
{
    return { name, SettingKind::Number, value, {} };
}
// Only text columns can carry choices. The default should be one of them, as "A4" is for the paper
// size, since nothing here compares the two.
SettingColumn text(const QString &name, const char *value, QStringList choices = {})
{
    return { name, SettingKind::Text, QString::fromUtf8(value), std::move(choices) };
}

// The defaults are more than a first filling: they also replace missing or null columns whenever a
// row is read, so changing one changes what existing companies see wherever nothing is stored.
QList<SettingsTable> buildTables()
{
    return {
        { BillSettings::table,
            { flag(BillSettings::autoGenerateBillNo, true), flag(BillSettings::includeHsnSac, true),
                flag(BillSettings::showItemImages, false), flag(BillSettings::enableDiscount, true),
                flag(BillSettings::enableTax, true), flag(BillSettings::showStockInBill, false),
                text(BillSettings::billPrefix, "INV"), whole(BillSettings::billStartNo, 1),
                text(BillSettings::defaultTerms, "Payment due within 30 days"),
                text(BillSettings::defaultNotes, "Thank you for your business!"),
                flag(BillSettings::enableEwayBill, false),
                number(BillSettings::ewayBillThreshold, 50000.0) } },
        { PurchaseSettings::table,
            { flag(PurchaseSettings::autoGeneratePurchaseNo, true),
                flag(PurchaseSettings::includeSupplierDetails, true),
                flag(PurchaseSettings::showItemImages, false), flag(PurchaseSettings::enableDiscount, true),
                flag(PurchaseSettings::enableTax, true), text(PurchaseSettings::purchasePrefix, "PUR"),
                whole(PurchaseSettings::purchaseStartNo, 1),
                text(PurchaseSettings::defaultTerms, "Payment due within 45 days") } },
        { SalesSettings::table,
            { flag(SalesSettings::enableSalesReturn, true), flag(SalesSettings::enableCreditSales, true),
                flag(SalesSettings::enableCashDiscount, true),
                flag(SalesSettings::enableLoyaltyPoints, false),
                flag(SalesSettings::enableSalesCommission, false),
                number(SalesSettings::creditLimit, 50000.0) } },
        { TaxSettings::table,
            { flag(TaxSettings::enableTax, true), flag(TaxSettings::enableGst, true),
                flag(TaxSettings::taxInclusive, false), number(TaxSettings::cgstRate, 9.0),
                number(TaxSettings::sgstRate, 9.0), number(TaxSettings::igstRate, 18.0) } },
        { PrintSettings::table,
            { text(PrintSettings::paperSize, "A4", { "A4", "A5", "Letter", "Legal" }),
                text(PrintSettings::printLayout, "Detailed", { "Detailed", "Simple", "Compact" }),
                text(PrintSettings::invoiceTheme, "Theme 1", { "Theme 1", "Theme 2" }),
                flag(PrintSettings::printHeader, true), flag(PrintSettings::printFooter, true),
                flag(PrintSettings::printQrCode, false), flag(PrintSettings::printLogo, true),
                number(PrintSettings::fontSize, 12.0) } },
        { DashboardSettings::table,
            { flag(DashboardSettings::showSalesChart, true), flag(DashboardSettings::showStockValue, true),
                flag(DashboardSettings::showLowStockWarnings, true),
                flag(DashboardSettings::showNearExpiry, true),
                text(DashboardSettings::defaultPeriod, "This Month",
                    { "Today", "This Week", "This Month", "Last Month", "This Quarter", "This Year" }),
                whole(DashboardSettings::lowStockThreshold, 5),
                whole(DashboardSettings::nearExpiryDays, 90) } },
    };
}

// JSON has one number type, so a whole number is recognised by its value: 5 and 5.0 pass, 5.5 does
// not, and neither does the text "5".
bool isWholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return false;
    const double v = value.toDouble();
    return std::isfinite(v) && std::trunc(v) == v
        && std::fabs(v) <= double(std::numeric_limits<qint64>::max());
}

} // namespace

// Nothing is returned only for null and undefined, so callers can tell "no value" from an empty
// text, which is a value. Lists and objects become compact JSON, so a list of 1 and 2 gives
// "[1,2]".
std::optional<QString> storedText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return fmt::asStored(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return std::nullopt;
    }
}

SettingsReadError::SettingsReadError(QString message)
    : m_message(std::move(message))
    , m_what(m_message.toStdString())
{
}

const QList<SettingsTable> &settingsTables()
{
    // Built on the first call and kept until the program ends, which is why settingsTable and
    // settingColumn can return references that callers may hold on to.
    static const QList<SettingsTable> tables = buildTables();
    return tables;
}

const SettingsTable &settingsTable(const QString &name)
{
    for (const SettingsTable &table : settingsTables()) {
        if (table.name == name)
            return table;
    }
    // An unknown name is a mistake in the calling code, not in stored data, so it throws a
    // standard exception and not a SettingsReadError.
    throw std::out_of_range("no such settings table");
}

const SettingColumn &settingColumn(const QString &table, const QString &column)
{
    // An unknown table throws from settingsTable before any column is compared.
    for (const SettingColumn &c : settingsTable(table).columns) {
        if (c.name == column)
            return c;
    }
    throw std::out_of_range("no such setting");
}

QJsonObject defaultSettings(const SettingsTable &table)
{
    QJsonObject values;
    for (const SettingColumn &column : table.columns)
        values.insert(column.name, column.defaultValue);
    return values;
}

// Walks the table's columns and not the row's, so extra columns in the row are ignored. Values are
// inserted as each column is checked: if a later one throws, the earlier ones have already been
// replaced, so a caller that needs all or nothing should pass a scratch object.
void readSettingsRow(const SettingsTable &table, const QJsonObject &row, QJsonObject &values)
{
    for (const SettingColumn &column : table.columns) {
        const QJsonValue value = row.value(column.name);
        // A column missing from the row reads as undefined and is treated like a stored null. A
        // row without a low-stock threshold therefore gives 5, the default from buildTables.
        if (value.isUndefined() || value.isNull()) {
            values.insert(column.name, column.defaultValue);
            continue;
        }
        // Only builds the error, with the table and column in its message; each case throws it
        // itself.
        const auto wrongKind = [&] {
            return SettingsReadError(
                QStringLiteral("%1.%2 holds a value of another kind").arg(table.name, column.name));
        };
        switch (column.kind) {
        case SettingKind::Flag:
            if (!value.isBool())
                throw wrongKind();
            values.insert(column.name, value.toBool());
            break;
        case SettingKind::Whole:
            if (!isWholeNumber(value))
                throw wrongKind();
            // Stored as an integer, not as a double. A stored 30 gives 30, while 30.5 has already
            // been refused above.
            values.insert(column.name, qint64(value.toDouble()));
            break;
        case SettingKind::Number:
            if (!value.isDouble() || !std::isfinite(value.toDouble()))
                throw wrongKind();
            values.insert(column.name, value.toDouble());
            break;
        case SettingKind::Text:
            // Text is the lenient kind: a number or a boolean is turned into text and not refused.
            // Null was handled above, so the empty fallback is not reached.
            values.insert(column.name, storedText(value).value_or(QString()));
            break;
        }
    }
}

// Expects values of the kinds that readSettingsRow leaves behind. Nothing is checked here: Qt's
// conversions turn a value of another type into false, 0 or an empty text without an error.
QJsonObject settingsRecord(
    const SettingsTable &table, const QJsonObject &values, const QString &updatedAt, const QString &companyId)
{
    QJsonObject record;
    for (const SettingColumn &column : table.columns) {
        // The default is used only when the key is absent. A key that is present keeps its value,
        // even if that is false, 0 or empty, so switching off a flag whose default is true is
        // saved as false.
        const QJsonValue value
            = values.contains(column.name) ? values.value(column.name) : column.defaultValue;
        switch (column.kind) {
        case SettingKind::Flag:
            record.insert(column.name, value.toBool());
            break;
        case SettingKind::Whole:
            record.insert(column.name, qint64(value.toDouble()));
            break;
        case SettingKind::Number:
            record.insert(column.name, value.toDouble());
            break;
        case SettingKind::Text:
            record.insert(column.name, value.toString());
            break;
        }
    }
    // These two are not part of the table's description, so they are never read into the values
    // and must be supplied on each save. Being inserted last, they would also win over a column of
    // the same name.
    record.insert(backend::columns::AnySettings::updatedAt, updatedAt);
    record.insert(backend::columns::AnySettings::companyId, companyId);
    return record;
}

} // namespace sorvik::settings
