#pragma once

#include "backend/query.h"
#include "core/money.h"

#include <QString>

#include <optional>

#include <QCoro/QCoroTask>

// The credit notes list without a window: its read, filters and total.
namespace sorvik::sales {

// The company's notes, newest return date first, customer name embedded.
QCoro::Task<backend::Records> fetchSalesReturns(QString companyId);

// Notes whose number or customer name contains the text (ignoring case) and,
// with a month (1..12), whose return date falls in that month of any year.
backend::Records filterSalesReturns(
    const backend::Records &notes, const QString &search, std::optional<int> month);
// The rule of filterSalesReturns for one note; `searchLower` is the search
// text lower-cased once for the whole list.
bool salesReturnMatches(const backend::Record &note, const QString &searchLower, std::optional<int> month);

// The sum of the notes' `total_amount`, each read to the paisa.
Money salesReturnsTotal(const backend::Records &notes);

// "All", then "Jan" .. "Dec".
QStringList salesReturnMonthLabels();

} // namespace sorvik::sales
