#pragma once

#include "backend/embedded/filter_sql.h"
#include "backend/query.h"
#include "backend/schema.h"

#include <QList>
#include <QString>

#include <optional>

namespace sorvik::backend::embedded {

class SqliteDatabase;
struct TableInfo;

enum class AggregateFunction { None, Sum, Avg, Min, Max, Count };

// One item of an aggregate select list: a grouping column (function None),
// possibly cast to its day, or an aggregate of a column (none for count()).
struct AggregateItem
{
    QString key; // the name in the returned row
    const ColumnDef *column = nullptr;
    AggregateFunction function = AggregateFunction::None;
    bool asDate = false;
};

struct AggregateSelect
{
    QList<AggregateItem> items;
};

// The select list as aggregates, or nothing when it holds none (an ordinary
// select). Unknown columns are refused (42703); aggregates beside embedded
// tables or a star, and a sum of a non-number, are refused (PGRST100).
std::optional<AggregateSelect> resolveAggregateSelect(const TableInfo &table, const QString &text);

// The parts of an aggregate select's SQL, the same on both databases but for
// how a column becomes its day (dayOf gets the column written "t0.<name>").
struct AggregateSql
{
    QStringList fields;
    QStringList groups;
    QStringList orders;
};
using DayExpression = QString (*)(const QString &column, ColumnKind kind);
AggregateSql aggregateSql(const AggregateSelect &select, const QuerySpec &spec, DayExpression dayOf);

// The kind of an item's value in the returned row.
ColumnKind aggregateResultKind(const AggregateItem &item);

// Runs the aggregate select: one row per group, or one row without groups.
// Orders may name only grouping columns.
Records readAggregates(SqliteDatabase &db, const TableInfo &table, const AggregateSelect &select,
    const Where &where, const QuerySpec &spec);

// How many rows match, as the one row {"count": n}.
Records readCount(SqliteDatabase &db, const TableInfo &table, const Where &where);

} // namespace sorvik::backend::embedded
