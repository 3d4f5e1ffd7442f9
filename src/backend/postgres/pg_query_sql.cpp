/*
 * Builds the WHERE and ORDER BY text of a query, and array literals that hold many values in one
 * parameter, while filter values travel apart from the text in PgParams. whereSql joins the
 * filters; condition settles id subqueries, lists and IS tests itself and leaves the other
 * operators to comparison. An id subquery goes back through whereSql with the same params, so
 * inner and outer values share one list, which must be sent with the finished text. Table and
 * column lookups are dereferenced at once, so names have to be checked against the registry before
 * a call.
 */
#include "backend/postgres/pg_query_sql.h"

#include "backend/embedded/schema_registry.h"
#include "backend/embedded/sql_text.h"
#include "backend/postgres/pg_values.h"

#include <QJsonArray>

namespace sorvik::backend::postgres {

namespace {

// A null stays null instead of turning into a bare "Z".
std::optional<QByteArray> withZone(const std::optional<QByteArray> &bound)
{
    return bound ? std::optional<QByteArray>(*bound + 'Z') : bound;
}

// Timestamps are text in two forms (with and without "Z", see pg_schema_sql);
// the bound value without its "Z" meets both, exactly as the embedded
// backend compares them.
QString comparison(
    const QString &target, const ColumnDef &column, FilterOp op, const QJsonValue &value, PgParams &params)
{
    const bool timestamp = column.kind == ColumnKind::Timestamp && !value.isNull();
    // Patterns are bound before filterParam is reached, because a pattern need not fit the
    // column's type: "12%" can be matched against a bigint column but is no bigint. Casting the
    // target to text is what lets LIKE read such columns.
    if (op == FilterOp::Like || op == FilterOp::ILike) {
        const QString pattern = bindValue(params, embedded::valueText(value).toUtf8());
        if (op == FilterOp::Like)
            return target + QStringLiteral("::text LIKE %1::text ESCAPE '\\'").arg(pattern);
        // Case folds by the database's own locale, for every alphabet.
        return QStringLiteral(
            "(%1::text COLLATE \"default\") ILIKE (%2::text COLLATE \"default\") ESCAPE '\\'")
            .arg(target, pattern);
    }
    const std::optional<QByteArray> bound = filterParam(column, value);
    switch (op) {
    case FilterOp::Eq:
    case FilterOp::Neq: {
        if (timestamp) {
            const QString plain = bindValue(params, bound);
            const QString zoned = bindValue(params, withZone(bound));
            return target
                + (op == FilterOp::Eq ? QStringLiteral(" IN (%1, %2)") : QStringLiteral(" NOT IN (%1, %2)"))
                      .arg(plain, zoned);
        }
        return target + (op == FilterOp::Eq ? QStringLiteral(" = ") : QStringLiteral(" <> "))
            + bindValue(params, bound);
    }
    // By code point "10:00:00.000" sorts before "10:00:00.000Z", and both before "10:00:00.001".
    // So > and <= take the zoned form as their bound, >= and < the plain one, and both forms of a
    // moment fall on the same side. With a plain bound, > would return the excluded moment
    // wherever it is stored with its "Z".
    case FilterOp::Gt:
        return target + QStringLiteral(" > ") + bindValue(params, timestamp ? withZone(bound) : bound);
    case FilterOp::Gte:
        return target + QStringLiteral(" >= ") + bindValue(params, bound);
    case FilterOp::Lt:
        return target + QStringLiteral(" < ") + bindValue(params, bound);
    case FilterOp::Lte:
        return target + QStringLiteral(" <= ") + bindValue(params, timestamp ? withZone(bound) : bound);
    default:
        return QStringLiteral("false");
    }
}

QString condition(const embedded::SchemaRegistry &registry, const QString &prefix,
    const embedded::TableInfo &table, const Filter &filter, PgParams &params)
{
    const ColumnDef &column = *table.column(filter.column);
    const QString target = prefix + q(column.name);
    if (filter.op == FilterOp::InIdsOf) {
        // A subquery of its own alias, so its columns never meet the outer table's.
        const embedded::TableInfo &rows = *registry.table(filter.idRows->table);
        // The result is empty or starts with " WHERE", hence no space before %3 below. Subqueries
        // can nest under the same alias, since each SELECT is a scope of its own.
        const QString inner
            = whereSql(registry, rows, filter.idRows->filters, QStringLiteral("ids."), params);
        return target
            + QStringLiteral(" IN (SELECT ids.%1 FROM %2 ids%3)")
                  .arg(q(rows.def.primaryKey), q(rows.def.name), inner);
    }
    if (filter.op == FilterOp::In) {
        QStringList placeholders;
        const QJsonArray items = filter.value.toArray();
        for (const QJsonValue &item : items) {
            const std::optional<QByteArray> bound = filterParam(column, item);
            placeholders << bindValue(params, bound);
            // Two timestamps and a null therefore give five placeholders.
            if (column.kind == ColumnKind::Timestamp && !item.isNull())
                placeholders << bindValue(params, withZone(bound));
        }
        // Postgres rejects "IN ()". False matches no row and, once negated, every row, as an empty
        // list should; a value that is no array ends here too.
        if (placeholders.isEmpty())
            return QStringLiteral("false");
        return target + QStringLiteral(" IN (") + placeholders.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (filter.op == FilterOp::Is) {
        const QJsonValue &value = filter.value;
        const QString text = value.isString() ? value.toString().toLower() : QString();
        if (value.isNull() || text == QLatin1String("null"))
            return target + QStringLiteral(" IS NULL");
        if (value.isBool() || text == QLatin1String("true") || text == QLatin1String("false")) {
            const bool truth = value.isBool() ? value.toBool() : text == QLatin1String("true");
            // Unlike "= true", these tests give false rather than unknown on a null column, so a
            // negated one keeps the null rows.
            if (column.kind == ColumnKind::Boolean)
                return target + (truth ? QStringLiteral(" IS TRUE") : QStringLiteral(" IS FALSE"));
            return QStringLiteral("false"); // only a boolean column holds true or false
        }
        throw BackendError(QStringLiteral("failed to parse filter (is.%1)").arg(embedded::valueText(value)),
            QStringLiteral("PGRST100"));
    }
    return comparison(target, column, filter.op, filter.value, params);
}

} // namespace

QString whereSql(const embedded::SchemaRegistry &registry, const embedded::TableInfo &table,
    const QList<Filter> &filters, const QString &prefix, PgParams &params)
{
    QStringList terms;
    for (const Filter &filter : filters) {
        QString term;
        if (!filter.anyOf.empty()) {
            QStringList alternatives;
            for (const Filter &alternative : filter.anyOf) {
                const QString one = condition(registry, prefix, table, alternative, params);
                // An alternative's own negation stays inside the OR; the group's is applied to the
                // whole bracket below.
                alternatives << (alternative.negated ? QStringLiteral("NOT (%1)").arg(one) : one);
            }
            term = QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        } else {
            term = condition(registry, prefix, table, filter, params);
        }
        // NOT of an unknown result is still unknown: a negated equality also leaves out rows whose
        // column is null.
        terms << (filter.negated ? QStringLiteral("NOT (%1)").arg(term) : term);
    }
    return terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

QString orderSql(const embedded::TableInfo &table, const QuerySpec &spec, const QString &prefix)
{
    QStringList terms;
    bool ascending = true;
    for (const Order &order : spec.orders) {
        const ColumnDef &column = *table.column(order.column);
        // Unless the order says otherwise, nulls come last ascending and first descending.
        const bool nullsFirst = order.nullsFirst.value_or(!order.ascending);
        terms << prefix + q(column.name)
                + (order.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"))
                + (nullsFirst ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
        // The last key decides: name ascending, then date descending, reads ties by sorvik_seq
        // descending. Without orders it stays ascending.
        ascending = order.ascending;
    }
    // Equal keys keep the order rows were written in, read in the same direction.
    terms << prefix + (ascending ? QStringLiteral("sorvik_seq ASC") : QStringLiteral("sorvik_seq DESC"));
    return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

QByteArray arrayLiteral(const QStringList &values)
{
    QByteArray literal = "{";
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i)
            literal += ',';
        QByteArray item = values.at(i).toUtf8();
        // Backslashes go first, or those added for quotes would be doubled: a"b must become a\"b,
        // not a\\"b, where the quote would end the element early.
        item.replace("\\", "\\\\").replace("\"", "\\\"");
        // Quoting each element keeps commas, braces, empty strings and the word NULL as plain
        // values.
        literal += '"' + item + '"';
    }
    return literal + '}';
}

} // namespace sorvik::backend::postgres
