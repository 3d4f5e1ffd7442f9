/*
 * Turns a select list such as "day:created_at::date, total:amount.sum()" into SQL with GROUP BY
 * and runs it on SQLite. The list is first resolved against the table's columns, which is where
 * bad items are refused; the later steps rely on that and dereference columns without checking.
 * The resolved items then yield the field, group and order texts, and their position in the list
 * ties each result column back to its key and kind. A plain row count takes a shorter path of its
 * own.
 */
#include "backend/embedded/aggregate_select.h"

#include "backend/backend_error.h"
#include "backend/embedded/postgres_errors.h"
#include "backend/embedded/schema_registry.h"
#include "backend/embedded/sql_text.h"
#include "backend/embedded/sqlite_database.h"
#include "backend/embedded/value_codec.h"

#include <QRegularExpression>

namespace sorvik::backend::embedded {

namespace {

[[noreturn]] void refuse(const QString &why)
{
    throw BackendError(why, QStringLiteral("PGRST100"));
}

// Count is the fallback, which is right only because the names come from aggregatePattern(), whose
// alternatives are these five. A function added to the pattern needs a branch here too.
AggregateFunction functionNamed(const QString &name)
{
    if (name == QLatin1String("sum"))
        return AggregateFunction::Sum;
    if (name == QLatin1String("avg"))
        return AggregateFunction::Avg;
    if (name == QLatin1String("min"))
        return AggregateFunction::Min;
    if (name == QLatin1String("max"))
        return AggregateFunction::Max;
    return AggregateFunction::Count;
}

// Capture 1 is the alias, 2 the column and 3 the function. "total:amount.sum()" gives "total",
// "amount" and "sum"; "count()" leaves the first two empty. The anchors make the whole item match,
// so nothing else can ride along.
const QRegularExpression &aggregatePattern()
{
    // [alias:][column.]function()
    static const QRegularExpression pattern(
        QStringLiteral("^(?:(\\w+)\\s*:\\s*)?(?:(\\w+)\\.)?(sum|avg|min|max|count)\\(\\)$"));
    return pattern;
}

// Capture 1 is the alias, 2 the column and 3 the cast, empty when there is none. Parentheses never
// match here, so an item cannot fit both this pattern and the aggregate one.
const QRegularExpression &groupPattern()
{
    // [alias:]column[::date]
    static const QRegularExpression pattern(QStringLiteral("^(?:(\\w+)\\s*:\\s*)?(\\w+)(::date)?$"));
    return pattern;
}

// Dates and timestamps are text here: the day is their first ten characters.
QString sqliteDay(const QString &column, ColumnKind)
{
    return QStringLiteral("substr(%1, 1, 10)").arg(column);
}

// Gives the same text for the same item each time, which lets the field list, GROUP BY and ORDER
// BY agree on what a group is. Only count() may come without a column; resolveAggregateSelect()
// refuses the other functions without one.
QString expression(const AggregateItem &item, DayExpression dayOf)
{
    const QString column = item.column ? QStringLiteral("t0.") + q(item.column->name) : QString();
    switch (item.function) {
    case AggregateFunction::None:
        return item.asDate ? dayOf(column, item.column->kind) : column;
    case AggregateFunction::Sum:
        return QStringLiteral("SUM(%1)").arg(column);
    case AggregateFunction::Avg:
        return QStringLiteral("AVG(%1)").arg(column);
    case AggregateFunction::Min:
        return QStringLiteral("MIN(%1)").arg(column);
    case AggregateFunction::Max:
        return QStringLiteral("MAX(%1)").arg(column);
    case AggregateFunction::Count:
        return item.column ? QStringLiteral("COUNT(%1)").arg(column) : QStringLiteral("COUNT(*)");
    }
    return column;
}

} // namespace

// Sums, minimums and maximums keep the kind of their column, while an average is a Number even
// over an Integer column. A grouping column cast to its day becomes a Date.
ColumnKind aggregateResultKind(const AggregateItem &item)
{
    switch (item.function) {
    case AggregateFunction::Count:
        return ColumnKind::Integer;
    case AggregateFunction::Avg:
        return ColumnKind::Number;
    case AggregateFunction::None:
        return item.asDate ? ColumnKind::Date : item.column->kind;
    default:
        return item.column->kind;
    }
}

std::optional<AggregateSelect> resolveAggregateSelect(const TableInfo &table, const QString &text)
{
    // Empty parts are kept so that a stray comma is noticed: in "amount.sum()," the second item is
    // empty, matches neither pattern and is refused.
    const QStringList items = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    bool anyAggregate = false;
    for (const QString &item : items)
        anyAggregate = anyAggregate || aggregatePattern().match(item.trimmed()).hasMatch();
    // The whole list is scanned before anything is refused, because a list without aggregates may
    // hold syntax that is valid for an ordinary select but not here.
    if (!anyAggregate)
        return std::nullopt;

    AggregateSelect select;
    for (const QString &raw : items) {
        const QString item = raw.trimmed();
        AggregateItem resolved;
        QString columnName;
        if (const auto match = aggregatePattern().match(item); match.hasMatch()) {
            resolved.function = functionNamed(match.captured(3));
            columnName = match.captured(2);
            // Without an alias the function's name is the key, so "amount.sum()" comes back under
            // "sum".
            resolved.key = match.captured(1).isEmpty() ? match.captured(3) : match.captured(1);
            if (columnName.isEmpty() && resolved.function != AggregateFunction::Count)
                refuse(QStringLiteral("%1() needs a column (%2)").arg(match.captured(3), text));
        } else if (const auto group = groupPattern().match(item); group.hasMatch()) {
            columnName = group.captured(2);
            resolved.asDate = !group.captured(3).isEmpty();
            resolved.key = group.captured(1).isEmpty() ? columnName : group.captured(1);
        } else {
            refuse(QStringLiteral("aggregates take plain columns only (%1)").arg(text));
        }
        // The name is empty only for count(), whose column then stays null and becomes COUNT(*).
        if (!columnName.isEmpty()) {
            resolved.column = table.column(columnName);
            if (!resolved.column)
                throw unknownReadColumn(table.def.name, columnName);
        }
        const bool numeric = resolved.column
            && (resolved.column->kind == ColumnKind::Number || resolved.column->kind == ColumnKind::Integer);
        if ((resolved.function == AggregateFunction::Sum || resolved.function == AggregateFunction::Avg)
            && !numeric)
            refuse(QStringLiteral("%1 is not a number column (%2)").arg(columnName, text));
        // The cast is set only for grouping items, which always name a column, and an unknown one
        // has thrown above. The pointer is therefore not null here.
        if (resolved.asDate && resolved.column->kind != ColumnKind::Timestamp
            && resolved.column->kind != ColumnKind::Date)
            refuse(QStringLiteral("%1 cannot be cast to a date (%2)").arg(columnName, text));
        select.items.append(resolved);
    }
    return select;
}

// Items must come from resolveAggregateSelect(). Each one adds a field in list order, and those
// without a function also add a group, so a list of aggregates alone leaves groups empty and
// yields one row.
AggregateSql aggregateSql(const AggregateSelect &select, const QuerySpec &spec, DayExpression dayOf)
{
    AggregateSql sql;
    for (const AggregateItem &item : select.items) {
        sql.fields << expression(item, dayOf);
        if (item.function == AggregateFunction::None)
            sql.groups << expression(item, dayOf);
    }
    // An order is matched by the column's own name, not by its alias. When the column is grouped
    // by day, the rows are sorted by that day too, since the expression of the grouping item is
    // reused.
    for (const Order &order : spec.orders) {
        const AggregateItem *grouped = nullptr;
        for (const AggregateItem &item : select.items) {
            if (item.function == AggregateFunction::None && item.column->name == order.column)
                grouped = &item;
        }
        if (!grouped)
            refuse(QStringLiteral("an aggregate select orders by its grouping columns only (%1)")
                       .arg(order.column));
        // Postgres: nulls are larger than any value unless told otherwise.
        const bool nullsFirst = order.nullsFirst.value_or(!order.ascending);
        // With nothing said about nulls, a descending order ends in "DESC NULLS FIRST" and an
        // ascending one in "ASC NULLS LAST". It is written out because SQLite's own default is the
        // opposite.
        sql.orders << expression(*grouped, dayOf)
                + (order.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"))
                + (nullsFirst ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
    }
    return sql;
}

Records readAggregates(SqliteDatabase &db, const TableInfo &table, const AggregateSelect &select,
    const Where &where, const QuerySpec &spec)
{
    const AggregateSql parts = aggregateSql(select, spec, &sqliteDay);
    const QStringList &fields = parts.fields;
    const QStringList &groups = parts.groups;
    const QStringList &orders = parts.orders;
    // The filter is appended as it stands, straight after the alias t0, so it has to bring its own
    // leading space and keyword. The column expressions use the same alias.
    QString sql = QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
        + q(table.def.name) + QStringLiteral(" t0") + where.sql;
    if (!groups.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
    if (!orders.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orders.join(QStringLiteral(", "));
    // Placeholders are bound by position. The limit's value goes last because its "?" follows
    // those of the filter in the text.
    QList<SqlValue> values = where.values;
    if (spec.limit) {
        sql += QStringLiteral(" LIMIT ?");
        values << SqlValue(qint64(*spec.limit));
    }
    Records rows;
    // Result column i belongs to item i, since aggregateSql() adds exactly one field for each item
    // in the same order.
    db.run(sql, values, [&](const SqlRow &row) {
        Record record;
        for (int i = 0; i < select.items.size(); ++i)
            record.insert(
                select.items.at(i).key, toJsonValue(aggregateResultKind(select.items.at(i)), row, i));
        rows << record;
    });
    return rows;
}

Records readCount(SqliteDatabase &db, const TableInfo &table, const Where &where)
{
    qint64 count = 0;
    // COUNT(*) without groups returns one row even when nothing matches, so the answer is then 0
    // rather than an empty list.
    db.run(QStringLiteral("SELECT COUNT(*) FROM ") + q(table.def.name) + QStringLiteral(" t0") + where.sql,
        where.values, [&](const SqlRow &row) { count = row.integer(0); });
    return Records { Record { { QStringLiteral("count"), count } } };
}

} // namespace sorvik::backend::embedded
