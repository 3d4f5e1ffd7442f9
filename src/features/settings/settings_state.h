#pragma once

#include "features/settings/company_profile.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

namespace sorvik::settings {

// Everything the seven tabs show and Save All writes.
struct SettingsState
{
    CompanyProfile profile;
    QMap<QString, QJsonObject> tables; // table name -> column -> value

    // Every value at its default.
    static SettingsState defaults();

    QJsonValue value(const QString &table, const QString &column) const;
    void setValue(const QString &table, const QString &column, const QJsonValue &value);
};

} // namespace sorvik::settings
