/*
 * Lays a company's stored print settings over the defaults. Each column goes through one check
 * that separates absent, usable and wrong-kind values: absent keeps the default, wrong-kind
 * throws. The QR code flag skips that check and never throws. As the first bad column ends the
 * read, a caller gets complete settings or none.
 */
#include "core/records/print_settings.h"

#include "backend/schema/settings_columns.h"

#include <QJsonValue>

namespace sorvik::records {

namespace {

using Columns = backend::columns::PrintSettings;

// The column's value; none when it is missing or null. A value that is not
// of the kind `isKind` asks for throws, saying what it should be.
std::optional<QJsonValue> storedSetting(
    const QJsonObject &row, const QString &column, bool (QJsonValue::*isKind)() const, const char *kind)
{
    const QJsonValue value = row.value(column);
    // This has to come before the kind test: null is neither a text nor a boolean, so a cleared
    // setting would otherwise throw instead of keeping its default.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // The kind test is a QJsonValue member function passed in by the caller. A theme stored as 3
    // fails isString, and a flag stored as 1 or "true" fails isBool; nothing is converted.
    if (!(value.*isKind)())
        throw PrintSettingError(
            QStringLiteral("Print setting %1 is not %2").arg(column, QLatin1String(kind)));
    return value;
}

QString settingText(const QJsonObject &row, const QString &column, const QString &fallback)
{
    const std::optional<QJsonValue> value = storedSetting(row, column, &QJsonValue::isString, "a text");
    return value ? value->toString() : fallback;
}

bool settingFlag(const QJsonObject &row, const QString &column, bool fallback)
{
    const std::optional<QJsonValue> value = storedSetting(row, column, &QJsonValue::isBool, "true or false");
    return value ? value->toBool() : fallback;
}

} // namespace

PrintSettingError::PrintSettingError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

PrintSettings PrintSettings::fromRecord(const std::optional<QJsonObject> &row)
{
    PrintSettings settings;
    if (!row)
        return settings;
    const QJsonObject &r = *row;
    // Each field still holds its default when it is passed as the fallback, so the defaults are
    // written down once, in the struct.
    settings.invoiceTheme = settingText(r, Columns::invoiceTheme, settings.invoiceTheme);
    settings.brandColor = settingText(r, Columns::brandColor, settings.brandColor);
    settings.paperSize = settingText(r, Columns::paperSize, settings.paperSize);
    settings.printHeader = settingFlag(r, Columns::printHeader, settings.printHeader);
    settings.printFooter = settingFlag(r, Columns::printFooter, settings.printFooter);
    settings.printLogo = settingFlag(r, Columns::printLogo, settings.printLogo);
    // Compared with true directly, so a missing value, null, 1 or "true" all read as off.
    settings.printQrCode = r.value(Columns::printQrCode) == QJsonValue(true);
    return settings;
}

} // namespace sorvik::records
