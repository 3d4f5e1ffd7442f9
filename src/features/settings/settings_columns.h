#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace sorvik::settings {

// How a setting is held, read and written: a JSON boolean, a JSON integer,
// a JSON number or a JSON string.
enum class SettingKind { Flag, Whole, Number, Text };

struct SettingColumn
{
    QString name;
    SettingKind kind;
    QJsonValue defaultValue;
    QStringList choices; // drop-downs only
};

// One settings table: one row per company, keyed by company_id. Columns are
// in the order the loader reads them and the save writes them.
struct SettingsTable
{
    QString name;
    QList<SettingColumn> columns;
};

// The six tables in save order: bill, purchase, sales, tax, print, dashboard.
const QList<SettingsTable> &settingsTables();
const SettingsTable &settingsTable(const QString &name);
const SettingColumn &settingColumn(const QString &table, const QString &column);

// Every column of the table at its default.
QJsonObject defaultSettings(const SettingsTable &table);

// Takes the row's values into `values` in column order: a missing or null
// column gives its default. A value of the wrong kind stops there (the
// columns before it keep what was read) and throws SettingsReadError.
void readSettingsRow(const SettingsTable &table, const QJsonObject &row, QJsonObject &values);

// The row a save writes: every column in order, then updated_at and company_id.
QJsonObject settingsRecord(const SettingsTable &table, const QJsonObject &values, const QString &updatedAt,
    const QString &companyId);

// A stored value's text form: a text as it is, a number in its shortest
// decimal form, a boolean as "true"/"false", JSON as compact JSON; none for
// a missing or null value.
std::optional<QString> storedText(const QJsonValue &value);

class SettingsReadError : public std::exception
{
public:
    explicit SettingsReadError(QString message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::string m_what;
};

} // namespace sorvik::settings
