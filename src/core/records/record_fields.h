#pragma once

#include "core/money.h"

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
// A number as stored (a numeric text is read too); nothing when the column
// is null, missing or no finite number.
std::optional<double> optionalNumberField(const QJsonObject &row, const QString &column);
bool flagField(const QJsonObject &row, const QString &column, bool fallback = false);
// Exact readings of stored numbers (missing or unreadable give zero / nothing).
Decimal decimalField(const QJsonObject &row, const QString &column);
std::optional<Decimal> optionalDecimalField(const QJsonObject &row, const QString &column);
Money moneyField(const QJsonObject &row, const QString &column);

// Null for nothing, else the text.
QJsonValue textOrNull(const std::optional<QString> &text);
QJsonValue numberOrNull(const std::optional<Decimal> &number);

} // namespace sorvik::records
