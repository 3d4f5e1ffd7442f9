#pragma once

#include "backend/backend_error.h"
#include "core/money.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Reading the values of a stored row (a backend record) into typed records:
// the one place that knows how columns arrive. Texts are lenient (a number
// reads as its stored text); numbers are strict: null or missing mean "not
// set", but a value that is no finite number (a text such as "abc", NaN, a
// figure beyond range) throws RecordValueError instead of reading as 0.
namespace sorvik::records {

// A stored value that cannot be what its column holds. Code 22P02, like the
// backends' own refusal of a malformed number.
class RecordValueError : public backend::BackendError
{
public:
    RecordValueError(const QString &column, const QJsonValue &value);

    // The column whose value it is; "" for a value read without one.
    const QString &column() const { return m_column; }

private:
    QString m_column;
};

// A value's text: texts as they are, numbers in their stored form, booleans
// "true"/"false"; null, missing, arrays and objects give nothing.
std::optional<QString> optionalText(const QJsonValue &value);
// As optionalText; nothing gives "".
QString textOf(const QJsonValue &value);
// A value as a number: null or missing give `fallback`; a number or numeric
// text its value; anything else throws RecordValueError. Rows read by column
// are better read with numberField, whose error names the column.
double numberOf(const QJsonValue &value, double fallback = 0);

// The column's text; numbers in their stored form; null or missing give "".
QString textField(const QJsonObject &row, const QString &column);
// The column's text, or nothing when it is null or missing.
std::optional<QString> optionalTextField(const QJsonObject &row, const QString &column);
// The date of a date or date-time value ("2025-01-31T10:00:00" -> "2025-01-31").
QString datePart(const QJsonValue &value);
QString datePart(const QJsonObject &row, const QString &column);
// A column of an embedded row, e.g. embeddedText(row, "parties", "party_name");
// "" when the embedded row or the column is missing.
QString embeddedText(const QJsonObject &row, const QString &table, const QString &column);
bool flagField(const QJsonObject &row, const QString &column, bool fallback = false);

// A number as stored (a numeric text is read too); nothing when the column
// is null or missing. Throws RecordValueError for anything else.
std::optional<double> optionalNumberField(const QJsonObject &row, const QString &column);
// As optionalNumberField; null or missing give `fallback`.
double numberField(const QJsonObject &row, const QString &column, double fallback = 0);
// Exact readings of stored numbers: null or missing give zero / nothing;
// a value that is no number or out of range throws RecordValueError.
Decimal decimalField(const QJsonObject &row, const QString &column);
std::optional<Decimal> optionalDecimalField(const QJsonObject &row, const QString &column);
Money moneyField(const QJsonObject &row, const QString &column);
std::optional<Money> optionalMoneyField(const QJsonObject &row, const QString &column);

// Null for nothing, else the text.
QJsonValue textOrNull(const std::optional<QString> &text);
QJsonValue numberOrNull(const std::optional<Decimal> &number);
QJsonValue moneyOrNull(const std::optional<Money> &amount);
// The text, or an undefined value for nothing: the key is then left out of
// the row (QJsonObject::insert), so a write leaves its column as it is.
QJsonValue textOrLeftOut(const std::optional<QString> &text);
// The same for an id, which is "" until one is made.
QJsonValue idOrLeftOut(const QString &id);

} // namespace sorvik::records
