/*
 * Completes and checks rows before they are written, and builds the conflict part of an upsert.
 * rowColumns() matches a row's keys to the table's columns once, and the other functions take that
 * result instead of looking names up again. For an insert, defaultsFor() comes before the
 * requireNotNull() that takes its values, since a column the database fills would otherwise count
 * as missing. The checks leave the row as it is and throw at the first value they refuse.
 */
#include "backend/embedded/write_rules.h"

#include "backend/embedded/postgres_errors.h"
#include "backend/embedded/schema_registry.h"
#include "backend/embedded/sql_text.h"
#include "backend/embedded/value_codec.h"
#include "backend/query_guard.h"
#include "backend/row_ids.h"
#include "backend/schema/schema_columns.h"
#include "backend/stored_text.h"

#include <QCborMap>
#include <QJsonDocument>

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <optional>

namespace sorvik::backend::embedded {

// Entry n belongs to the row's nth key: if the first key is column 3 and the second is unknown,
// the result is 3, -1. It holds only while the row's keys stay the same, since a key added later
// can shift the places.
RowColumns rowColumns(const TableInfo &table, const Record &row)
{
    RowColumns columns;
    columns.reserve(row.size());
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
        columns.append(table.columnIndex.value(it.key(), -1));
    return columns;
}

ColumnValues defaultsFor(const TableInfo &table, const Record &row, const QString &now)
{
    return defaultsFor(table, rowColumns(table, row), now);
}

ColumnValues defaultsFor(const TableInfo &table, const RowColumns &columns, const QString &now)
{
    QVarLengthArray<bool, 64> named(table.def.columns.size(), false);
    // A column sent as null counts as named too. It gets no default, and requireNotNull() decides
    // whether the null may stand.
    for (const qsizetype index : columns) {
        if (index >= 0)
            named[index] = true;
    }
    ColumnValues added;
    for (qsizetype i = 0; i < table.def.columns.size(); ++i) {
        const ColumnDef &column = table.def.columns.at(i);
        if (named[i])
            continue;
        // A made id or time goes before the column's fixed default. Without a given `now`, each
        // time column asks the clock itself, so two columns of one row may differ slightly.
        if (column.serverDefault == ServerDefault::Uuid)
            added.append({ column.name, newRowId() });
        else if (column.serverDefault == ServerDefault::Now)
            added.append({ column.name, now.isEmpty() ? nowTimestamp() : now });
        else if (!column.defaultValue.isUndefined())
            added.append({ column.name, column.defaultValue });
    }
    return added;
}

// Works on its own copy of the row. RowColumns found for the row before this do not fit the
// result.
Record withDefaults(const TableInfo &table, Record row, const QString &now)
{
    for (const auto &[name, value] : defaultsFor(table, row, now))
        row.insert(name, value);
    return row;
}

namespace {

// The primary key needs a value even if its column is not marked notNull.
bool needsValue(const TableInfo &table, const ColumnDef &column)
{
    // A column the database fills from its document before the row is kept
    // may be sent empty.
    return (column.notNull || column.name == table.def.primaryKey)
        && column.serverDefault != ServerDefault::FromDocument;
}

} // namespace

void requireNotNull(const TableInfo &table, const Record &row, bool wholeRow)
{
    for (const ColumnDef &column : table.def.columns) {
        if (!needsValue(table, column))
            continue;
        // In a whole row a missing key reads as undefined and is refused like a null. In an update
        // a missing key means the column is left alone, so only a null actually sent is refused.
        if (wholeRow ? row.value(column.name).isNull() || row.value(column.name).isUndefined()
                     : row.contains(column.name) && row.value(column.name).isNull())
            throw notNullViolation(table.def.name, column.name);
    }
}

void requireNotNull(
    const TableInfo &table, const Record &row, const RowColumns &columns, const ColumnValues &added)
{
    // Each column's place in the row, so that no value is looked up by name.
    QVarLengthArray<qsizetype, 64> placeOf(table.def.columns.size(), -1);
    // Turns the list round, from place to column into column to place: with 3, -1 the entry for
    // column 3 becomes 0 and the rest stay -1.
    for (qsizetype place = 0; place < columns.size(); ++place) {
        if (columns.at(place) >= 0)
            placeOf[columns.at(place)] = place;
    }
    for (qsizetype i = 0; i < table.def.columns.size(); ++i) {
        const ColumnDef &column = table.def.columns.at(i);
        if (!needsValue(table, column))
            continue;
        QJsonValue value;
        if (placeOf[i] >= 0) {
            // Steps straight to the value by its place, so `columns` must have been made from this
            // very row, unchanged since.
            value = (row.constBegin() + placeOf[i]).value();
        } else {
            // Reached only for columns the row does not name. A null that was sent is therefore
            // never covered up by a default.
            const auto it = std::find_if(added.cbegin(), added.cend(),
                [&column](const auto &pair) { return pair.first == column.name; });
            value = it != added.cend() ? it->second : QJsonValue(QJsonValue::Undefined);
        }
        if (value.isNull() || value.isUndefined())
            throw notNullViolation(table.def.name, column.name);
    }
}

namespace {

constexpr qsizetype kShownCharacters = 20;

QString cutShort(const QString &text)
{
    // Twenty characters are shown whole; of twenty-one, the first twenty and the ellipsis.
    return text.size() <= kShownCharacters ? text : text.left(kShownCharacters) + QStringLiteral("…");
}

// A value's length, and the start shown when it is refused. A text is
// measured where the row keeps it, never copied whole (see
// measureStoredText); what is shown is made only for a refusal.
struct MeasuredValue
{
    // Stays 0 for a value that has no length to measure, which then passes any maximum.
    qsizetype length = 0;
    std::optional<StoredText> text;
    QString other;

    QString shown() const { return text ? QStringLiteral("\"%1\"").arg(cutShort(text->start())) : other; }
};

MeasuredValue measured(ColumnKind kind, const std::optional<StoredText> &text, const QJsonValue &value)
{
    if (text)
        return { text->length, text, {} };
    if (kind == ColumnKind::Json && value.isObject())
        return { QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).size(), std::nullopt,
            QStringLiteral("{…}") };
    if (kind == ColumnKind::Json && value.isArray())
        return { QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).size(), std::nullopt,
            QStringLiteral("[…]") };
    return {};
}

} // namespace

// These are the limits by kind alone; requireWithinLimits() puts a column's own length in place of
// maxLength where the table has one.
ColumnLimits limitsOf(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Text:
        return { kTextMaxLength, 0 };
    case ColumnKind::Json:
        return { kJsonMaxLength, 0 };
    case ColumnKind::Number:
        return { 0, kNumberMaxMagnitude };
    case ColumnKind::Integer:
        return { 0, kIntegerMaxMagnitude };
    default:
        return {};
    }
}

void requireWithinLimits(const TableInfo &table, const Record &row)
{
    requireWithinLimits(table, row, rowColumns(table, row));
}

void requireWithinLimits(const TableInfo &table, const Record &row, const RowColumns &columns)
{
    // The same row in CBOR form, so that measureStoredText() can be given the stored string
    // itself. The loop relies on both having the same order.
    const QCborMap stored = QCborMap::fromJsonObject(row);
    auto storedValue = stored.constBegin();
    qsizetype place = 0;
    // The row, its CBOR form and the place in `columns` advance together in the loop header, so
    // that a `continue` below cannot pair a value with another key's column.
    for (auto it = row.begin(); it != row.end(); ++it, ++storedValue, ++place) {
        const QJsonValue value = it.value();
        if (value.isNull() || value.isUndefined())
            continue;
        // Each text is measured once, for its validity and its length; a
        // plain ASCII text is valid however long, and not copied to find
        // that out.
        std::optional<StoredText> text;
        if (value.isString())
            text = measureStoredText(storedValue.value());
        // Numbers and booleans hold no text to check. Arrays and objects may hold strings at any
        // depth, so they always take the full check.
        const bool plain = text ? text->surelyValid : !value.isArray() && !value.isObject();
        if (!plain)
            requireValidText(table.def.name, it.key(), value);
        const qsizetype index = columns.at(place);
        // The text check above has already run for a key without a column; only the limits need
        // one.
        if (index < 0)
            continue;
        const ColumnDef &column = table.def.columns.at(index);
        ColumnLimits limits = limitsOf(column.kind);
        // With a length of 50 here, a text of 50 characters passes and one of 51 is refused; 0
        // keeps the limit of the kind.
        if (const qsizetype length = table.textLengths.at(index); length > 0)
            limits.maxLength = length;
        if (limits.maxLength > 0) {
            const MeasuredValue measuredValue = measured(column.kind, text, value);
            if (measuredValue.length > limits.maxLength)
                throw BackendError(
                    QStringLiteral("value too long for column \"%1\" (%2 characters, at most %3): %4")
                        .arg(column.name)
                        .arg(measuredValue.length)
                        .arg(limits.maxLength)
                        .arg(measuredValue.shown()),
                    QStringLiteral("22001"));
        }
        if (limits.maxMagnitude > 0) {
            // Numbers sent as text are held to the same range: "2e15" for a Number column is over
            // 1e15 and refused. Text that is no number leaves ok false and passes, for
            // toStoredValue() to refuse.
            bool ok = value.isDouble();
            double number = value.toDouble();
            if (value.isString())
                number = value.toString().trimmed().toDouble(&ok);
            // NaN and infinities are refused as no number at all, later.
            if (ok && std::isfinite(number) && std::abs(number) > limits.maxMagnitude)
                throw BackendError(
                    QStringLiteral("value out of range for column \"%1\": %2 (at most %3 either side of 0)")
                        .arg(column.name, QString::number(number, 'g', 6),
                            QString::number(limits.maxMagnitude, 'g', 6)),
                    QStringLiteral("22003"));
        }
    }
}

// `conflict` must name at least one column, since its first is used when nothing else is left to
// set.
QString upsertClause(const QStringList &conflict, const QStringList &sentColumns)
{
    // A row keeps the company it was written for. An upsert sends the
    // company for its insert (the server's policies check it there), but
    // setting it again on the update would rewrite every index that leads
    // with it, for an item's stock as much as for a move.
    static const QString company = schema::companyColumn().name;
    QStringList sets;
    for (const QString &name : sentColumns) {
        if (!conflict.contains(name) && name != company)
            sets << QStringLiteral("%1 = excluded.%1").arg(q(name));
    }
    // DO UPDATE SET needs at least one assignment. With only the conflict column id and the
    // company sent, this sets id to the value it already matched on, which changes nothing.
    if (sets.isEmpty())
        sets << QStringLiteral("%1 = excluded.%1").arg(q(conflict.first()));
    QStringList target;
    for (const QString &name : conflict)
        target << q(name);
    return QStringLiteral(" ON CONFLICT (%1) DO UPDATE SET %2")
        .arg(target.join(QStringLiteral(", ")), sets.join(QStringLiteral(", ")));
}

} // namespace sorvik::backend::embedded
