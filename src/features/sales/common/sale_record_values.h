#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Reading the loosely typed values of stored sale and credit-note rows.
namespace sorvik::sales {

// A number as stored; a text is read as a number; anything else counts 0.
double numberOf(const QJsonValue &value);
// A text as stored; a number in its stored form; null or missing gives "".
QString textOf(const QJsonValue &value);
// The text of a date-time value before its "T" ("2025-01-31T10:00:00" -> "2025-01-31").
QString datePart(const QJsonValue &value);
// A column of an embedded row, e.g. embedded(row, "parties", "party_name");
// "" when the row or the column is missing.
QString embeddedText(const QJsonObject &row, const QString &table, const QString &column);

} // namespace sorvik::sales
