#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <stdexcept>

namespace sorvik::records {

// A print setting stored as a value of the wrong kind (a theme that is a
// number, a flag that is a text): what it asks for is unknown, so nothing
// is printed with it.
class PrintSettingError : public std::runtime_error
{
public:
    explicit PrintSettingError(const QString &message);
};

// A company's `print_settings` row with its defaults: no row, or a column
// missing or null, keeps the default; a value of the wrong kind throws
// PrintSettingError.
struct PrintSettings
{
    QString invoiceTheme = QStringLiteral("Theme 1");
    QString brandColor = QStringLiteral("#5A5399");
    QString paperSize = QStringLiteral("A4");
    bool printHeader = true;
    bool printFooter = true;
    bool printLogo = true;
    bool printQrCode = false; // only the stored value true turns it on

    static PrintSettings fromRecord(const std::optional<QJsonObject> &row);
};

} // namespace sorvik::records
