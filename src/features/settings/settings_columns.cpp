#include "features/settings/settings_columns.h"

#include "core/number_format.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace sorvik::settings {

namespace {

SettingColumn flag(const char *name, bool value)
{
    return { QString::fromLatin1(name), SettingKind::Flag, value, {} };
}
SettingColumn whole(const char *name, int value)
{
    return { QString::fromLatin1(name), SettingKind::Whole, value, {} };
}
SettingColumn number(const char *name, double value)
{
    return { QString::fromLatin1(name), SettingKind::Number, value, {} };
}
SettingColumn text(const char *name, const char *value, QStringList choices = {})
{
    return { QString::fromLatin1(name), SettingKind::Text, QString::fromUtf8(value), std::move(choices) };
}

QList<SettingsTable> buildTables()
{
    return {
        { QStringLiteral("bill_settings"),
            { flag("auto_generate_bill_no", true), flag("include_hsn_sac", true),
                flag("show_item_images", false), flag("enable_discount", true), flag("enable_tax", true),
                flag("show_stock_in_bill", false), text("bill_prefix", "INV"), whole("bill_start_no", 1),
                text("default_terms", "Payment due within 30 days"),
                text("default_notes", "Thank you for your business!"), flag("enable_eway_bill", false),
                number("eway_bill_threshold", 50000.0) } },
        { QStringLiteral("purchase_settings"),
            { flag("auto_generate_purchase_no", true), flag("include_supplier_details", true),
                flag("show_item_images", false), flag("enable_discount", true), flag("enable_tax", true),
                text("purchase_prefix", "PUR"), whole("purchase_start_no", 1),
                text("default_terms", "Payment due within 45 days") } },
        { QStringLiteral("sales_settings"),
            { flag("enable_sales_return", true), flag("enable_credit_sales", true),
                flag("enable_cash_discount", true), flag("enable_loyalty_points", false),
                flag("enable_sales_commission", false), number("credit_limit", 50000.0) } },
        { QStringLiteral("tax_settings"),
            { flag("enable_tax", true), flag("enable_gst", true), flag("tax_inclusive", false),
                number("cgst_rate", 9.0), number("sgst_rate", 9.0), number("igst_rate", 18.0) } },
        { QStringLiteral("print_settings"),
            { text("paper_size", "A4", { "A4", "A5", "Letter", "Legal" }),
                text("print_layout", "Detailed", { "Detailed", "Simple", "Compact" }),
                text("invoice_theme", "Theme 1", { "Theme 1", "Theme 2" }), flag("print_header", true),
                flag("print_footer", true), flag("print_qr_code", false), flag("print_logo", true),
                number("font_size", 12.0) } },
        { QStringLiteral("dashboard_settings"),
            { flag("show_sales_chart", true), flag("show_stock_value", true),
                flag("show_low_stock_warnings", true), flag("show_near_expiry", true),
                text("default_period", "This Month",
                    { "Today", "This Week", "This Month", "Last Month", "This Quarter", "This Year" }),
                whole("low_stock_threshold", 5), whole("near_expiry_days", 90) } },
    };
}

bool isWholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return false;
    const double v = value.toDouble();
    return std::isfinite(v) && std::trunc(v) == v
        && std::fabs(v) <= double(std::numeric_limits<qint64>::max());
}

} // namespace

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
    static const QList<SettingsTable> tables = buildTables();
    return tables;
}

const SettingsTable &settingsTable(const QString &name)
{
    for (const SettingsTable &table : settingsTables()) {
        if (table.name == name)
            return table;
    }
    throw std::out_of_range("no such settings table");
}

const SettingColumn &settingColumn(const QString &table, const QString &column)
{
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

void readSettingsRow(const SettingsTable &table, const QJsonObject &row, QJsonObject &values)
{
    for (const SettingColumn &column : table.columns) {
        const QJsonValue value = row.value(column.name);
        if (value.isUndefined() || value.isNull()) {
            values.insert(column.name, column.defaultValue);
            continue;
        }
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
            values.insert(column.name, qint64(value.toDouble()));
            break;
        case SettingKind::Number:
            if (!value.isDouble() || !std::isfinite(value.toDouble()))
                throw wrongKind();
            values.insert(column.name, value.toDouble());
            break;
        case SettingKind::Text:
            values.insert(column.name, storedText(value).value_or(QString()));
            break;
        }
    }
}

QJsonObject settingsRecord(
    const SettingsTable &table, const QJsonObject &values, const QString &updatedAt, const QString &companyId)
{
    QJsonObject record;
    for (const SettingColumn &column : table.columns) {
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
    record.insert(QStringLiteral("updated_at"), updatedAt);
    record.insert(QStringLiteral("company_id"), companyId);
    return record;
}

} // namespace sorvik::settings
