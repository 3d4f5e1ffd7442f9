#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Reading one column of a stored row into a typed record.
namespace sorvik::records {

// The column's text; numbers in their stored form; null or missing give "".
QString textField(const QJsonObject &row, const QString &column);
// The column's text, or nothing when it is null or missing.
std::optional<QString> optionalTextField(const QJsonObject &row, const QString &column);
// A number as stored (a numeric text is read too); anything else is `fallback`.
double numberField(const QJsonObject &row, const QString &column, double fallback = 0);
// Nothing when the column is null or missing.
std::optional<double> optionalNumberField(const QJsonObject &row, const QString &column);
bool flagField(const QJsonObject &row, const QString &column, bool fallback = false);

// Null for nothing, else the text.
QJsonValue textOrNull(const std::optional<QString> &text);
QJsonValue numberOrNull(const std::optional<double> &number);

} // namespace sorvik::records
