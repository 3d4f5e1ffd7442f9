#pragma once

#include <QString>

#include <stdexcept>

namespace sorvik::settings {

// A failure the settings code raises itself; screens show it as
// "Error: Exception: <message>".
class SettingsFailure : public std::runtime_error
{
public:
    explicit SettingsFailure(const QString &message);
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace sorvik::settings
