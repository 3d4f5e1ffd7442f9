#pragma once

#include "backend/query.h"
#include "core/money.h"
#include "core/newest_first_pages.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QJsonArray>
#include <QString>

#include <optional>

// What the document lists (invoices, credit notes, purchase bills, debit
// notes) read alike: the search by number or party, and their count and
// total from one aggregate.
namespace sorvik::documents {

// The ids of the company's parties whose name holds `search` (any case).
// Parties are few beside the documents: their ids stand in for a join.
QCoro::Task<QJsonArray> partyIdsNamed(QString companyId, QString search);

// Narrows `query` to documents whose `numberColumn` holds `search` or whose
// party is one of `partyIds`; nothing when the search is empty.
void matchNumberOrParty(
    backend::Query &query, const QString &numberColumn, const QString &search, const QJsonArray &partyIds);

// A list's count and the sum of its totals.
struct ListSummary
{
    qint64 count = 0;
    Money total;
};

// From the row of "count(), total_amount.sum()"; no sum (no rows) is 0.
ListSummary listSummaryOf(const backend::Record &row);

// Where a document list reads: the header table, the date it filters and
// orders by, and the number a search looks in.
struct ListSource
{
    QString table;
    QString dateColumn;
    QString numberColumn;
    paging::Undated undated = paging::Undated::Last; // where rows without a date go
    // The kept totals of these documents per month of the date (count and
    // paise of `total_amount`), when the database keeps them.
    QString monthTotals = {};
};

// Which documents a list keeps: the company's, dated from `start` to `end`
// (local ISO texts; none leaves that side open) or in one month (1..12) of
// any year (an undated one then drops out), whose number or party's name
// holds the search, ignoring case (untrimmed; empty keeps every document).
struct ListFilter
{
    QString companyId;
    std::optional<QString> start;
    std::optional<QString> end;
    std::optional<int> month;
    QString search;
    QJsonArray partyIds; // the company's parties whose name holds the search
};

// The filter with the parties its search names (a search reads them first).
// Throws BackendError.
QCoro::Task<ListFilter> withPartiesNamed(ListFilter filter);

// The filter of a period preset ("All Time" and an unknown name leave the
// dates open) and a search, with the parties it names. Throws BackendError.
QCoro::Task<ListFilter> periodFilter(QString companyId, QString period, QDate today, QString search);

// The filter of a search and a month (1..12) of any year, or of every month,
// with the parties the search names. Throws BackendError.
QCoro::Task<ListFilter> monthFilter(QString companyId, QString search, std::optional<int> month);

// A list reads a window of rows at a time, never the whole history: this
// many first, then this many more as it scrolls.
inline constexpr int kListFirstPage = 50;
inline constexpr int kListNextPage = 100;

// `count` of the filter's documents after `last` (from the newest when
// none), newest date first, then by id; the party's name
// embedded. Throws BackendError.
QCoro::Task<backend::Records> fetchListPage(
    ListSource source, ListFilter filter, paging::LastRow last, int count);

// How many documents the filter keeps and their total, from the backend's
// aggregates without reading the rows: the whole months of a filter without
// a search from the source's kept month totals (all of them for all time,
// undated documents included), the days outside them from the documents.
// Throws BackendError.
QCoro::Task<ListSummary> fetchListSummary(ListSource source, ListFilter filter);

} // namespace sorvik::documents
