/*
 * Turns filters and orders into SQLite WHERE and ORDER BY text, with filter values bound through
 * placeholders. checkFilterNames has to pass first, because the builders dereference looked-up
 * columns and tables without testing them. Each filter then goes through appendFilter, which joins
 * it to the text so far, and appendCondition, which writes the test itself and calls buildWhere
 * again for a subquery. Text and values grow together in one Where, so values must be added in the
 * order their question marks appear.
 */
#include "backend/embedded/filter_sql.h"

#include "backend/backend_error.h"
#include "backend/embedded/postgres_errors.h"
#include "backend/embedded/schema_registry.h"
#include "backend/embedded/sql_text.h"
#include "backend/embedded/value_codec.h"

#include <QJsonArray>
#include <QStringList>

namespace sorvik::backend::embedded {

namespace {

// A filter bound in the column's stored form. Timestamps lose their "Z" so
// that both stored forms can be matched (see value_codec.h).
SqlValue boundValue(const ColumnDef &column, const QJsonValue &value)
{
    SqlValue bound = toStoredValue(column, value);
    if (column.kind == ColumnKind::Timestamp) {
        if (auto *text = std::get_if<QString>(&bound); text && text->endsWith(QLatin1Char('Z')))
            text->chop(1);
    }
    return bound;
}

// Expects text from boundValue, whose "Z" is already gone; null and other non-text values pass
// through unchanged.
SqlValue withZone(const SqlValue &bound)
{
    if (const auto *text = std::get_if<QString>(&bound))
        return *text + QLatin1Char('Z');
    return bound;
}

// For timestamps the bare text T is a prefix of "TZ" and so sorts just before it. Each range test
// binds whichever form puts both spellings of the same moment on the same side: "> TZ" and "< T"
// leave both out, ">= T" and "<= TZ" take both in.
void appendComparison(
    Where &where, const QString &target, const ColumnDef &column, FilterOp op, const QJsonValue &value)
{
    const bool timestamp = column.kind == ColumnKind::Timestamp && !value.isNull();
    // A pattern such as "a%" is not a value of the column, so it is bound as plain text instead of
    // being converted to the stored form.
    const SqlValue bound = (op == FilterOp::Like || op == FilterOp::ILike) ? SqlValue(valueText(value))
                                                                           : boundValue(column, value);
    switch (op) {
    case FilterOp::Eq:
    case FilterOp::Neq:
        if (timestamp) {
            where.sql += target
                + (op == FilterOp::Eq ? QStringLiteral(" IN (?, ?)") : QStringLiteral(" NOT IN (?, ?)"));
            where.values << bound << withZone(bound);
        } else {
            where.sql += target + (op == FilterOp::Eq ? QStringLiteral(" = ?") : QStringLiteral(" <> ?"));
            where.values << bound;
        }
        return;
    case FilterOp::Gt:
        where.sql += target + QStringLiteral(" > ?");
        where.values << (timestamp ? withZone(bound) : bound);
        return;
    case FilterOp::Gte:
        where.sql += target + QStringLiteral(" >= ?");
        where.values << bound;
        return;
    case FilterOp::Lt:
        where.sql += target + QStringLiteral(" < ?");
        where.values << bound;
        return;
    case FilterOp::Lte:
        where.sql += target + QStringLiteral(" <= ?");
        where.values << (timestamp ? withZone(bound) : bound);
        return;
    // SQLite has no escape character unless one is named; with this clause "\%" matches a literal
    // percent sign.
    case FilterOp::Like:
        where.sql += target + QStringLiteral(" LIKE ? ESCAPE '\\'");
        where.values << bound;
        return;
    // Both sides are folded by the same SQL function, which must be registered on the connection
    // that runs the statement.
    case FilterOp::ILike:
        where.sql += QStringLiteral("sorvik_casefold(%1) LIKE sorvik_casefold(?) ESCAPE '\\'").arg(target);
        where.values << bound;
        return;
    default:
        return;
    }
}

void appendCondition(Where &where, const SchemaRegistry &registry, const QString &prefix,
    const TableInfo &table, const Filter &filter);

// The first condition opens with WHERE and later ones with AND, judged by whether any text is
// there yet. When anyOf has entries, the filter's own column and operator are ignored:
// alternatives a and b give "(a OR b)", or "NOT ((a OR b))" when negated. The brackets are needed
// because AND binds tighter than OR.
void appendFilter(Where &where, const SchemaRegistry &registry, const QString &prefix, const TableInfo &table,
    const Filter &filter)
{
    where.sql += where.sql.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
    if (filter.anyOf.empty()) {
        appendCondition(where, registry, prefix, table, filter);
        return;
    }
    where.sql += filter.negated ? QStringLiteral("NOT ((") : QStringLiteral("(");
    for (std::size_t i = 0; i < filter.anyOf.size(); ++i) {
        if (i)
            where.sql += QStringLiteral(" OR ");
        appendCondition(where, registry, prefix, table, filter.anyOf.at(i));
    }
    where.sql += filter.negated ? QStringLiteral("))") : QStringLiteral(")");
}

// Negation wraps the finished test in NOT (...). SQL's three-valued logic still applies inside:
// NOT (x = 5) is null for a null x, so such a row stays out, just as it does without the NOT.
void appendCondition(Where &where, const SchemaRegistry &registry, const QString &prefix,
    const TableInfo &table, const Filter &filter)
{
    const ColumnDef &column = *table.column(filter.column);
    const QString target = prefix + q(column.name);
    if (filter.negated)
        where.sql += QStringLiteral("NOT (");

    if (filter.op == FilterOp::InIdsOf) {
        // A subquery of its own alias, so its columns never meet the outer table's.
        const TableInfo &rows = *registry.table(filter.idRows->table);
        // The inner text is empty or already starts with " WHERE ", so it can follow the alias
        // directly. Its values are added after the text, matching the place of its question marks.
        // A subquery nested deeper reuses the alias, which then refers to the innermost table.
        const Where inner = buildWhere(registry, rows, filter.idRows->filters, QStringLiteral("ids."));
        where.sql += target
            + QStringLiteral(" IN (SELECT ids.%1 FROM %2 ids%3)")
                  .arg(q(rows.def.primaryKey), q(rows.def.name), inner.sql);
        where.values += inner.values;
    } else if (filter.op == FilterOp::In) {
        QList<SqlValue> values;
        const QJsonArray items = filter.value.toArray();
        for (const QJsonValue &item : items) {
            const SqlValue bound = boundValue(column, item);
            values << bound;
            // Each timestamp is listed in both stored forms, so three timestamps make six entries.
            if (column.kind == ColumnKind::Timestamp && !item.isNull())
                values << withZone(bound);
        }
        // An empty list matches no row: the condition is the constant 0, and negated it becomes
        // NOT (0), which every row passes. A value that is not an array ends up here too, since
        // toArray gives an empty one.
        if (values.isEmpty()) {
            where.sql += QStringLiteral("0");
        } else {
            // One bound JSON array, so every length shares one prepared statement.
            where.sql += target + QStringLiteral(" IN ") + boundListSql();
            where.values << boundList(values);
        }
    } else if (filter.op == FilterOp::Is) {
        // Takes a JSON null or boolean, or the words null, true and false in any letter case.
        const QJsonValue &value = filter.value;
        const QString text = value.isString() ? value.toString().toLower() : QString();
        if (value.isNull() || text == QLatin1String("null")) {
            where.sql += target + QStringLiteral(" IS NULL");
        } else if (value.isBool() || text == QLatin1String("true") || text == QLatin1String("false")) {
            // The truth value is bound as 1 or 0 and compared with IS, which never yields null.
            // NOT (x IS 1) therefore keeps rows where x is null, unlike NOT (x = 1).
            const bool truth = value.isBool() ? value.toBool() : text == QLatin1String("true");
            where.sql += target + QStringLiteral(" IS ?");
            where.values << SqlValue(qint64(truth ? 1 : 0));
        } else {
            // Thrown while the SQL is being built; checkFilterNames looks at names and does not
            // catch a bad value.
            throw BackendError(QStringLiteral("failed to parse filter (is.%1)").arg(valueText(value)),
                QStringLiteral("PGRST100"));
        }
    } else {
        appendComparison(where, target, column, filter.op, filter.value);
    }
    if (filter.negated)
        where.sql += QLatin1Char(')');
}

// Whether the filters already keep nulls of `column` out, so that the
// ordering may skip its NULLS clause (and use an index).
bool filtersExcludeNulls(const QList<Filter> &filters, const QString &column)
{
    // One matching filter is enough because filters are joined with AND. A comparison with null is
    // not true, so the row drops out. Negated filters, Is, In and Neq are not counted; answering
    // false merely leaves the NULLS clause in place.
    for (const Filter &filter : filters) {
        if (filter.column != column || filter.negated || filter.value.isNull())
            continue;
        if (filter.op != FilterOp::Is && filter.op != FilterOp::In && filter.op != FilterOp::Neq)
            return true;
    }
    return false;
}

} // namespace

// Run this before buildWhere, appendToWhere or buildOrder see the filters. Names in a subquery are
// checked against the subquery's own table, by recursion.
void checkFilterNames(const SchemaRegistry &registry, const TableInfo &table, const QList<Filter> &filters)
{
    for (const Filter &filter : filters) {
        if (filter.anyOf.empty() && !table.hasColumn(filter.column))
            throw unknownReadColumn(table.def.name, filter.column);
        for (const Filter &alternative : filter.anyOf) {
            // Alternatives are one level deep: a nested anyOf or an InIdsOf inside one is refused
            // with the same error as an unknown column.
            if (!alternative.anyOf.empty() || alternative.op == FilterOp::InIdsOf
                || !table.hasColumn(alternative.column))
                throw unknownReadColumn(table.def.name, alternative.column);
        }
        if (filter.op != FilterOp::InIdsOf || !filter.anyOf.empty())
            continue;
        if (!filter.idRows)
            throw BackendError(
                QStringLiteral("failed to parse filter (no rows for in.%1)").arg(filter.column),
                QStringLiteral("PGRST100"));
        const TableInfo *rows = registry.table(filter.idRows->table);
        if (!rows)
            throw unknownTable(filter.idRows->table);
        checkFilterNames(registry, *rows, filter.idRows->filters);
    }
}

Where buildWhere(const SchemaRegistry &registry, const TableInfo &table, const QList<Filter> &filters,
    const QString &prefix)
{
    Where where;
    appendToWhere(where, registry, table, filters, prefix);
    return where;
}

// May be called on a Where that already holds conditions; the new ones are joined with AND and
// their values follow the existing ones.
void appendToWhere(Where &where, const SchemaRegistry &registry, const TableInfo &table,
    const QList<Filter> &filters, const QString &prefix)
{
    for (const Filter &filter : filters)
        appendFilter(where, registry, prefix, table, filter);
}

QString buildOrder(const TableInfo &table, const QuerySpec &spec, const QString &prefix)
{
    // No order asked: none imposed, so SQLite may read rows in whatever order is cheapest.
    if (spec.orders.isEmpty())
        return QString();
    QStringList terms;
    bool ascending = true;
    for (const Order &order : spec.orders) {
        // Order columns must be known to the table already, since checkFilterNames looks at
        // filters alone.
        const ColumnDef &column = *table.column(order.column);
        QString term
            = prefix + q(column.name) + (order.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
        // Postgres: nulls are larger than any value unless told otherwise.
        const bool nullsFirst = order.nullsFirst.value_or(!order.ascending);
        // Where nulls can occur, the clause is written only if the wanted place differs from
        // SQLite's default. Plain ascending wants nulls last and gets NULLS LAST; ascending with
        // nullsFirst set matches the default and gets nothing.
        const bool noNulls = column.notNull || column.name == table.def.primaryKey
            || filtersExcludeNulls(spec.filters, column.name);
        // SQLite's own default puts nulls first ascending, last descending.
        if (!noNulls && nullsFirst != order.ascending)
            term += nullsFirst ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
        terms << term;
        // The last order decides the direction of the rowid tie-break: a ASC, b DESC ends in rowid
        // DESC.
        ascending = order.ascending;
    }
    // Equal keys keep the order rows were written in, read in the same
    // direction: newest first when sorting newest first.
    terms << prefix + (ascending ? QStringLiteral("rowid ASC") : QStringLiteral("rowid DESC"));
    return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

} // namespace sorvik::backend::embedded
