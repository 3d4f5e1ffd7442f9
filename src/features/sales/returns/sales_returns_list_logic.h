#pragma once

#include "backend/query.h"
#include "core/documents/document_list_reads.h"
#include "core/money.h"

#include <QJsonArray>
#include <QString>

#include <optional>

#include <QCoro/QCoroTask>

// The credit notes list without a window: which notes it shows, a window of
// them, their count and total.
namespace sorvik::sales {

// Where the list reads: the notes by return date (undated first), searched
// by return number.
documents::ListSource creditNotesSource();

// Which notes the list shows: the company's whose return number or
// customer name contains the search (ignoring case; empty keeps every note)
// and, with a month (1..12), whose return date falls in that month of any
// year (a note without a date then fails).
using CreditNoteFilter = documents::ListFilter;

// The filter of a search and month; a search first reads the ids of the
// parties it names. Throws BackendError.
QCoro::Task<CreditNoteFilter> creditNoteFilterFor(
    QString companyId, QString search, std::optional<int> month);

// The list reads a window of notes at a time, never the whole history.
inline constexpr int kCreditNotesFirstPage = 50;
inline constexpr int kCreditNotesNextPage = 100;

// `count` of the filter's notes after `last`, newest return date first, with
// the customer's name embedded. Throws BackendError.
QCoro::Task<backend::Records> fetchSalesReturnsPage(CreditNoteFilter filter, paging::LastRow last, int count);

// How many notes the filter keeps and their total, from the backend's
// aggregates without reading the rows. Throws BackendError.
using CreditNotesSummary = documents::ListSummary;
QCoro::Task<CreditNotesSummary> fetchSalesReturnsSummary(CreditNoteFilter filter);

// The sum of the notes' `total_amount`, each read to the paisa.
Money salesReturnsTotal(const backend::Records &notes);

// "All", then "Jan" .. "Dec".
QStringList salesReturnMonthLabels();

} // namespace sorvik::sales
