#pragma once

#include "backend/query.h"

#include <QJsonValue>
#include <QString>

// Pages of rows in the order of one column (rows without a value last),
// then by id the same way, each page starting after the last row of the one
// before: the database seeks to it instead of counting past every earlier
// row, so a page costs the same however deep the list goes. Newest first
// (`newest_first_pages.h`) is this order on a date column, descending.
namespace sorvik::paging {

struct KeyOrder
{
    QString column;
    bool ascending = true;
};

// Orders the query as above.
void orderBy(backend::Query &query, const KeyOrder &order);

// Keeps the rows after the one with `lastValue` (null for a row without
// one) and `lastId` in that order.
void startAfter(
    backend::Query &page, const KeyOrder &order, const QJsonValue &lastValue, const QString &lastId);

// Whether a filter of the query already leaves out the rows without a
// value in the column (a range or an equality on it).
bool valueRequired(const backend::Query &query, const QString &column);

} // namespace sorvik::paging
