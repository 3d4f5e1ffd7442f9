/*
 * Builds the pieces of a select list as text by plain concatenation: names go in exactly as given,
 * unquoted and unchecked, so they must already fit the query syntax.
 */
#include "backend/select_list.h"

namespace sorvik::backend {

namespace {

QString named(const QString &alias, const QString &item)
{
    return alias.isEmpty() ? item : alias + QLatin1Char(':') + item;
}

} // namespace

QString selectList(const QStringList &items)
{
    return items.join(QStringLiteral(", "));
}

QString embedded(const QString &table, const QStringList &columns)
{
    // An empty column list becomes "*", so embedded("parties") gives "parties(*)" instead of empty
    // parentheses.
    return table + QLatin1Char('(') + (columns.isEmpty() ? QStringLiteral("*") : selectList(columns))
        + QLatin1Char(')');
}

QString aggregate(const QString &function, const QString &column, const QString &alias)
{
    return named(alias, column + QLatin1Char('.') + function + QStringLiteral("()"));
}

QString summed(const QString &column, const QString &alias)
{
    return aggregate(QStringLiteral("sum"), column, alias);
}

QString rowCount(const QString &alias)
{
    return named(alias, QStringLiteral("count()"));
}

QString dayOf(const QString &column)
{
    return column + QStringLiteral("::date");
}

} // namespace sorvik::backend
