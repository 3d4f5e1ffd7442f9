#pragma once

#include "backend/query.h"

#include <QJsonValue>
#include <QString>

// Pages of rows newest first (by a date column, rows without a date last,
// then by id from the highest), each page starting after the last row of
// the one before: the database seeks to it instead of counting past every
// earlier row, and a page stays the same cost however deep the list goes.
namespace sorvik::paging {

// Orders the query newest first as above.
void orderNewestFirst(backend::Query &query, const QString &dateColumn);

// Keeps the rows after the one with `lastDate` (null for a row without a
// date) and `lastId` in that order.
void startAfter(
    backend::Query &page, const QString &dateColumn, const QJsonValue &lastDate, const QString &lastId);

} // namespace sorvik::paging
