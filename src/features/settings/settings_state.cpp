/*
 * Keeps one JSON object per settings table, filled with the defaults at first. Reading an unknown
 * table or column gives an undefined value, while setting one adds it without a check.
 */
#include "features/settings/settings_state.h"

#include "features/settings/settings_columns.h"

namespace sorvik::settings {

SettingsState SettingsState::defaults()
{
    SettingsState state;
    for (const SettingsTable &table : settingsTables())
        state.tables.insert(table.name, defaultSettings(table));
    return state;
}

QJsonValue SettingsState::value(const QString &table, const QString &column) const
{
    return tables.value(table).value(column);
}

void SettingsState::setValue(const QString &table, const QString &column, const QJsonValue &value)
{
    tables[table].insert(column, value);
}

} // namespace sorvik::settings
