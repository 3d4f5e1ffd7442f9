#pragma once

#include "backend/query.h"
#include "core/documents/document_list_reads.h"
#include "core/money.h"

#include <QDate>
#include <QJsonArray>
#include <QString>

#include <optional>

#include <QCoro/QCoroTask>

// What the sales list computes without a window: the period's bounds, the
// window of rows of a period and search, its count and total, and the money
// texts.
namespace sorvik::sales {

struct PeriodBounds
{
    std::optional<QString> start; // local ISO text, "YYYY-MM-DDT00:00:00.000"
    std::optional<QString> end; // the last millisecond of the period's last day
};

// No bounds for "All Time"; the end covers the whole last day.
PeriodBounds salesPeriodBounds(const QString &period, QDate today);

// Where the list reads: the invoices by bill date, searched by bill number.
documents::ListSource salesListSource();

// Which invoices the list shows: the company's of a period whose bill
// number or customer name contains the search, ignoring case (the text is
// used untrimmed; an empty one keeps every invoice).
using SalesFilter = documents::ListFilter;

// The filter of a period and search; a search first reads the ids of the
// parties it names. Throws BackendError.
QCoro::Task<SalesFilter> salesFilterFor(QString companyId, QString period, QDate today, QString search);

// The list reads a window of rows at a time, never the whole history.
inline constexpr int kSalesFirstPage = 50;
inline constexpr int kSalesNextPage = 100;

// `count` of the filter's invoices after `last`, newest bill date first
// (an invoice without a date last), with the customer's name embedded.
// Throws BackendError.
QCoro::Task<backend::Records> fetchSalesPage(SalesFilter filter, paging::LastRow last, int count);

// How many invoices the filter keeps and their total, from the backend's
// aggregates without reading the rows. Throws BackendError.
using SalesSummary = documents::ListSummary;
QCoro::Task<SalesSummary> fetchSalesSummary(SalesFilter filter);

// The sum of the rows' `total_amount`, each read to the paisa as it is shown.
Money salesTotal(const backend::Records &rows);

// "1,234,567.50": two decimals, the whole part in groups of three.
QString formatSalesMoney(const QJsonValue &value);

// The customer's name on a row, or "Cash Sale".
QString saleCustomerName(const backend::Record &row);

} // namespace sorvik::sales
