#pragma once

#include "backend/query.h"

#include <QString>

// What the parties screen shows of its loaded rows: name order, the search,
// and the rows of each tab.
namespace sorvik::parties {

// A column's value as text: missing or null gives "", a number its stored
// digits.
QString columnText(const backend::Record &row, const QString &column);

// By lower-cased name, A to Z, comparing character codes.
backend::Records sortedByName(backend::Records rows);

// The rows whose name, phone or type contains the query, ignoring case. The
// query is not trimmed (a single blank is a search); an empty one keeps all.
backend::Records searchParties(const backend::Records &rows, const QString &query);

// The rows whose `party_type` is exactly the given type, in their order.
backend::Records partiesOfType(const backend::Records &rows, const QString &partyType);

// "No Customer match your search." or "No Customer added yet.".
QString emptyTabText(const QString &partyType, const QString &searchText);

} // namespace sorvik::parties
