/*
 * Reads JSON column values as text, flags, numbers, Decimal or Money, and turns optional values
 * back into JSON for writing. Numeric reads all pass through numberIn, which separates unset from
 * unusable; the Decimal and Money readers then add their own range check on top. The plain
 * variants wrap the optional ones and supply a default, so a change to an optional reader also
 * changes its plain partner.
 */
#include "core/records/record_fields.h"

#include "core/number_format.h"

#include <cmath>

namespace sorvik::records {

namespace {

// Describes the refused value for the error message. The throws in this file happen only after
// null and undefined are ruled out, so what reaches the last line is an object.
QString shownValue(const QJsonValue &value)
{
    // At most 40 characters are quoted, which keeps a long text from flooding the message.
    if (value.isString())
        return QLatin1Char('"') + value.toString().left(40) + QLatin1Char('"');
    if (value.isDouble())
        return fmt::asStored(value.toDouble());
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isArray())
        return QStringLiteral("an array");
    return QStringLiteral("an object");
}

bool isUnset(const QJsonValue &value)
{
    return value.isNull() || value.isUndefined();
}

} // namespace

// The two-argument arg() fills both places in one pass, so a "%1" inside the column or the value
// is not mistaken for a placeholder.
RecordValueError::RecordValueError(const QString &column, const QJsonValue &value)
    : BackendError(column.isEmpty()
            ? QStringLiteral("A stored value is not a usable number: %1").arg(shownValue(value))
            : QStringLiteral("The stored value of '%1' is not a usable number: %2")
                  .arg(column, shownValue(value)),
        QStringLiteral("22P02"))
    , m_column(column)
{
}

namespace {

// Gives nothing for an unset value, a finite double for a number or numeric text, and throws for
// the rest. Text " 12.5 " gives 12.5; an empty text is not unset and throws, as do booleans,
// arrays and objects.
std::optional<double> numberIn(const QJsonValue &value, const QString &column)
{
    if (isUnset(value))
        return std::nullopt;
    double number = 0;
    bool ok = false;
    if (value.isDouble()) {
        number = value.toDouble();
        ok = true;
    } else if (value.isString()) {
        // A numeric column may arrive as text (numeric types over REST).
        number = value.toString().trimmed().toDouble(&ok);
    }
    if (!ok || !std::isfinite(number))
        throw RecordValueError(column, value);
    return number;
}

} // namespace

double numberOf(const QJsonValue &value, double fallback)
{
    return numberIn(value, QString()).value_or(fallback);
}

// An empty text comes back as a set "", not as nothing; callers that treat the two alike have to
// test for both.
std::optional<QString> optionalText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return fmt::asStored(value.toDouble());
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return std::nullopt;
}

QString textOf(const QJsonValue &value)
{
    return optionalText(value).value_or(QString());
}

std::optional<QString> optionalTextField(const QJsonObject &row, const QString &column)
{
    return optionalText(row.value(column));
}

QString textField(const QJsonObject &row, const QString &column)
{
    return textOf(row.value(column));
}

QString datePart(const QJsonValue &value)
{
    // A text without a "T" comes back whole, so a plain date passes through unchanged.
    return textOf(value).section(QLatin1Char('T'), 0, 0);
}

QString datePart(const QJsonObject &row, const QString &column)
{
    return datePart(row.value(column));
}

QString embeddedText(const QJsonObject &row, const QString &table, const QString &column)
{
    const QJsonValue embedded = row.value(table);
    // Only a single embedded object is read; null, a missing key or an array gives "".
    return embedded.isObject() ? textField(embedded.toObject(), column) : QString();
}

bool flagField(const QJsonObject &row, const QString &column, bool fallback)
{
    const QJsonValue value = row.value(column);
    // Only a JSON boolean counts: the number 1 or the text "true" gives the fallback.
    return value.isBool() ? value.toBool() : fallback;
}

std::optional<double> optionalNumberField(const QJsonObject &row, const QString &column)
{
    return numberIn(row.value(column), column);
}

double numberField(const QJsonObject &row, const QString &column, double fallback)
{
    return optionalNumberField(row, column).value_or(fallback);
}

std::optional<Decimal> optionalDecimalField(const QJsonObject &row, const QString &column)
{
    const std::optional<double> number = optionalNumberField(row, column);
    if (!number)
        return std::nullopt;
    const std::optional<Decimal> exact = Decimal::tryFromStored(*number);
    // The number was finite but Decimal refused it. The error carries the value as the row holds
    // it, not the converted double.
    if (!exact)
        throw RecordValueError(column, row.value(column));
    return exact;
}

Decimal decimalField(const QJsonObject &row, const QString &column)
{
    return optionalDecimalField(row, column).value_or(Decimal());
}

std::optional<Money> optionalMoneyField(const QJsonObject &row, const QString &column)
{
    const std::optional<double> number = optionalNumberField(row, column);
    if (!number)
        return std::nullopt;
    const std::optional<Money> amount = Money::tryFromStored(*number);
    if (!amount)
        throw RecordValueError(column, row.value(column));
    return amount;
}

Money moneyField(const QJsonObject &row, const QString &column)
{
    return optionalMoneyField(row, column).value_or(Money());
}

QJsonValue textOrNull(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonValue textOrLeftOut(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Undefined);
}

QJsonValue idOrLeftOut(const QString &id)
{
    return id.isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(id);
}

QJsonValue numberOrNull(const std::optional<Decimal> &number)
{
    // A set zero is written as a number; only an unset value becomes null.
    return number ? QJsonValue(number->toStored()) : QJsonValue(QJsonValue::Null);
}

QJsonValue moneyOrNull(const std::optional<Money> &amount)
{
    return amount ? QJsonValue(amount->toStored()) : QJsonValue(QJsonValue::Null);
}

} // namespace sorvik::records
