#pragma once

#include <QJsonObject>
#include <QJsonValue>

namespace sorvik::settings {

// A stored whole number; missing or null reads as the fallback, and a stored
// text "500" still counts.
qint64 wholeNumberOr(const QJsonValue &value, qint64 fallback);

// A stored switch; anything but true or false reads as the fallback.
bool switchOr(const QJsonObject &row, const QString &key, bool fallback);

} // namespace sorvik::settings
