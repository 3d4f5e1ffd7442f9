/*
 * Stores the message as UTF-8 in the base class, where message() reads it back.
 */
#include "core/settings/settings_failure.h"

namespace sorvik::settings {

SettingsFailure::SettingsFailure(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

} // namespace sorvik::settings
