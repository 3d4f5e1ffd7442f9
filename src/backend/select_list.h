#pragma once

#include <QString>
#include <QStringList>

// Select lists built from the schema's column constants, in the hosted
// client's syntax (query.h), so no list spells a column name by hand:
//   selectList({ Parties::id, Parties::partyName })     "id, party_name"
//   embedded(Parties::table, { Parties::partyName })    "parties(party_name)"
//   summed(Expenses::amount, u"total"_s)                 "total:amount.sum()"
namespace sorvik::backend {

// The items (columns, embedded rows, aggregates) as one list.
QString selectList(const QStringList &items);
// Each row's related row of `table`, with these of its columns (all when none).
QString embedded(const QString &table, const QStringList &columns = {});
// `function` ("sum", "min", "max", "avg", "count") over `column`, named
// `alias` when one is given.
QString aggregate(const QString &function, const QString &column, const QString &alias = {});
QString summed(const QString &column, const QString &alias = {});
// How many rows (or, grouped, how many in each group).
QString rowCount(const QString &alias = {});
// A timestamp column's day, to group by day.
QString dayOf(const QString &column);

} // namespace sorvik::backend
