#pragma once

#include "backend/query.h"

#include <QJsonValue>
#include <QString>

#include <optional>

// Pages of rows newest first (by a date column, rows without a date last,
// then by id from the highest), each page starting after the last row of
// the one before: the database seeks to it instead of counting past every
// earlier row, and a page stays the same cost however deep the list goes.
namespace sorvik::paging {

// Where rows without a date go; a list that always showed them first keeps
// them there.
enum class Undated { Last, First };

// Orders the query newest first as above.
void orderNewestFirst(backend::Query &query, const QString &dateColumn, Undated undated = Undated::Last);

// Keeps the rows after the one with `lastDate` (null for a row without a
// date) and `lastId` in that order.
void startAfter(backend::Query &page, const QString &dateColumn, const QJsonValue &lastDate,
    const QString &lastId, Undated undated = Undated::Last);

// The last row of the page before; none for the first page.
using LastRow = std::optional<backend::Record>;

// The last of the rows read so far; none before the first page.
LastRow lastRowOf(const backend::Records &rows);

// Keeps the rows after `last` (a row of the same read, holding its date and
// id) in that order; keeps every row when there is none.
void startAfterRow(
    backend::Query &page, const QString &dateColumn, const LastRow &last, Undated undated = Undated::Last);

} // namespace sorvik::paging
