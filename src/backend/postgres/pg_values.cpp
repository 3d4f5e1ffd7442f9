/*
 * Carries values between JSON and the text PostgreSQL exchanges. On the way out, the embedded
 * codec first fits a value to its column, asParam spells the stored result as text, and bindValue
 * appends it to the parameters and returns its placeholder. On the way back, readValue chooses the
 * JSON type from the column's kind.
 */
#include "backend/postgres/pg_values.h"

#include "backend/embedded/value_codec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace sorvik::backend::postgres {

namespace {

std::optional<QByteArray> asParam(ColumnKind kind, const embedded::SqlValue &stored)
{
    if (const auto *integer = std::get_if<qint64>(&stored)) {
        // Booleans arrive here as integers, so the kind decides: 1 goes out as "t" for a Boolean
        // column, but as "1" for others.
        if (kind == ColumnKind::Boolean)
            return QByteArray(*integer ? "t" : "f");
        return QByteArray::number(*integer);
    }
    if (const auto *real = std::get_if<double>(&stored)) {
        // The server would take "inf" and "nan"; no such amount may enter.
        if (!std::isfinite(*real))
            throw BackendError(QStringLiteral("invalid input syntax for type double precision: \"%1\"")
                                   .arg(QString::number(*real)),
                QStringLiteral("22P02"));
        // Seventeen significant digits bring any double back unchanged; fewer could alter its last
        // bits.
        return QByteArray::number(*real, 'g', 17);
    }
    if (const auto *text = std::get_if<QString>(&stored))
        return text->toUtf8();
    return std::nullopt;
}

QJsonValue parseJson(const QByteArray &text)
{
    // The brackets let a bare scalar parse too: 5 becomes [5], whose first element is returned.
    // Text that does not parse comes back as a plain string.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text + "]");
    return doc.isArray() && !doc.array().isEmpty() ? doc.array().first()
                                                   : QJsonValue(QString::fromUtf8(text));
}

} // namespace

std::optional<QByteArray> boundParam(const ColumnDef &column, const QJsonValue &value)
{
    return asParam(column.kind, embedded::toStoredValue(column, value));
}

std::optional<QByteArray> filterParam(const ColumnDef &column, const QJsonValue &value)
{
    std::optional<QByteArray> param = boundParam(column, value);
    if (param && column.kind == ColumnKind::Timestamp && param->endsWith('Z'))
        param->chop(1);
    return param;
}

QJsonValue readValue(ColumnKind kind, const PgResult &result, int row, int column)
{
    if (result.isNull(row, column))
        return QJsonValue::Null;
    const QByteArray text = result.bytes(row, column);
    switch (kind) {
    case ColumnKind::Number:
        return text.toDouble();
    case ColumnKind::Integer:
        return text.toLongLong();
    case ColumnKind::Boolean:
        return text == "t";
    case ColumnKind::Json:
        return parseJson(text);
    default:
        return QString::fromUtf8(text);
    }
}

QString bindValue(PgParams &params, std::optional<QByteArray> value)
{
    params.append(std::move(value));
    // Taken after the append, the size is the new parameter's 1-based position: the first one
    // gives "$1".
    return QLatin1Char('$') + QString::number(params.size());
}

} // namespace sorvik::backend::postgres
