/*
 * Refuses queries that must not run and splits firstPer() selects into one filter list per key.
 * checkQuerySpec() looks at the query's form first and then at the text of its filters, going down
 * into id subqueries. splitFirstPer() pulls the key's in() values out of the filters, and
 * FirstPerKey::lookUps() puts each value back as an equality before the shared rest. Failures are
 * thrown as BackendError.
 */
#include "backend/query_guard.h"

#include "backend/backend_error.h"

#include <QJsonArray>

#include <algorithm>
#include <optional>

namespace sorvik::backend {

namespace {

// Walks arrays and objects down to their texts; null, numbers and booleans hold no text and pass.
bool holdsValidText(const QJsonValue &value)
{
    if (value.isString())
        return QStringView(value.toString()).isValidUtf16();
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        return std::all_of(
            array.begin(), array.end(), [](const QJsonValue &item) { return holdsValidText(item); });
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!QStringView(it.key()).isValidUtf16() || !holdsValidText(it.value()))
                return false;
        }
    }
    return true;
}

[[noreturn]] void refuseText(const QString &table, const QString &column)
{
    throw BackendError(QStringLiteral("invalid Unicode text for column \"%1\" of \"%2\"").arg(column, table),
        QStringLiteral("22P05"), QStringLiteral("The text holds an unpaired UTF-16 surrogate."));
}

// Filter values, those of an id subquery's filters too.
void checkFilterTexts(const QString &table, const QList<Filter> &filters)
{
    for (const Filter &filter : filters) {
        if (!holdsValidText(filter.value))
            refuseText(table, filter.column);
        for (const Filter &alternative : filter.anyOf) {
            if (!holdsValidText(alternative.value))
                refuseText(table, alternative.column);
        }
        // Goes on with the subquery's own table, so the error names the table the column belongs
        // to.
        if (filter.idRows)
            checkFilterTexts(filter.idRows->table, filter.idRows->filters);
    }
}

} // namespace

void requireValidText(const QString &table, const QString &column, const QJsonValue &value)
{
    if (!holdsValidText(value))
        refuseText(table, column);
}

void checkQuerySpec(const QuerySpec &spec)
{
    const bool filteredWrite = spec.operation == Operation::Update || spec.operation == Operation::Delete;
    if (filteredWrite && spec.filters.isEmpty()) {
        const QString verb
            = spec.operation == Operation::Update ? QStringLiteral("UPDATE") : QStringLiteral("DELETE");
        throw BackendError(QStringLiteral("%1 requires a WHERE clause").arg(verb), QStringLiteral("21000"),
            QStringLiteral("Refused a %1 on \"%2\" without a filter.").arg(verb.toLower(), spec.table),
            QStringLiteral("Add a filter such as eq(\"id\", ...)."));
    }
    // Tests whether an offset is set, not its size: range(0, 9) sets 0 and is refused too.
    if (!spec.firstPer.isEmpty() && (spec.operation != Operation::Select || spec.offset))
        throw BackendError(
            QStringLiteral("firstPer applies to a select without offset only"), QStringLiteral("42601"));
    checkFilterTexts(spec.table, spec.filters);
}

FirstPerKey splitFirstPer(const QuerySpec &spec)
{
    QList<Filter> others;
    std::optional<QJsonArray> keys;
    for (const Filter &filter : spec.filters) {
        // A negated in() says which values to leave out, so it cannot supply keys and stays with
        // the others.
        const bool isKey = filter.column == spec.firstPer && filter.op == FilterOp::In && !filter.negated
            && filter.anyOf.empty();
        // Only the first in() on the column gives the keys; a second one stays a filter of every
        // look-up.
        if (isKey && !keys)
            keys = filter.value.toArray();
        else
            others.append(filter);
    }
    if (!keys)
        throw BackendError(
            QStringLiteral("firstPer(\"%1\") needs an in() filter on that column").arg(spec.firstPer),
            QStringLiteral("42601"));
    return FirstPerKey { spec.firstPer, *keys, others };
}

Filter FirstPerKey::keyIs(const QJsonValue &key) const
{
    Filter equal;
    equal.column = column;
    equal.value = key;
    return equal;
}

QList<QList<Filter>> FirstPerKey::lookUps() const
{
    QList<QList<Filter>> split;
    // Keys [a, b] with one other filter give two lists, [column = a, other] and [column = b,
    // other]; no keys give no lists, and a repeated key is looked up twice.
    for (const QJsonValue &key : keys) {
        QList<Filter> one = others;
        one.prepend(keyIs(key));
        split.append(one);
    }
    return split;
}

} // namespace sorvik::backend
