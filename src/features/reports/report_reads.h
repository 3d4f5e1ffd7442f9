#pragma once

#include "backend/query.h"
#include "backend/schema/purchase_columns.h"
#include "backend/schema/sales_columns.h"
#include "core/kept_totals/kept_values.h"
#include "core/ordered_pages.h"
#include "features/reports/report_definition.h"

#include <QHash>
#include <QStringList>

#include <functional>

// The bounded reads reports are built from: windows of an ordered query,
// merges of such windows, and sums the backend adds up.
namespace sorvik::reports {

// The tables and columns several reports read.
inline const QString kSaleBills = backend::columns::SaleBills::table;
inline const QString kPurchaseBills = backend::columns::PurchaseBills::table;
inline const QString kTotalAmount = backend::columns::SaleBills::totalAmount;

// Rows a reader asks for at a time.
inline constexpr int kWindowRows = 200;

// Report rows from source rows offset .. offset + count - 1; `exhausted`
// when the source had fewer than `count` left. A source may skip rows (a
// party without bills), so a window may give fewer rows than it read.
struct SourceWindow
{
    ReportRows rows;
    bool exhausted = false;
};
using WindowRead = std::function<QCoro::Task<SourceWindow>(int offset, int count)>;

// A reader over a source's windows: it reads on until it holds `count`
// rows or the source ends.
RowReader windowedRows(WindowRead read);
// One reader over readers whose rows run newest first (by sortKey): the
// newest row of any of them comes first.
RowReader newestFirst(QList<RowReader> sources);
// Every row of a reader, a window at a time.
QCoro::Task<ReportRows> readAll(RowReader reader);

// A company's rows of `table` with `dateColumn` inside the period.
backend::Query periodQuery(const QString &table, const ReportPeriod &period, const QString &columns,
    const QString &dateColumn = backend::columns::SaleBills::billDate);
using RowMaker = ReportRow (*)(const backend::Record &);
// Report rows of a page of source rows, read with what the page needs (its
// documents' costs, say).
using PageRows = std::function<QCoro::Task<ReportRows>(backend::Records)>;
// The query's rows in `order` (`core/ordered_pages.h`), `count` at a
// time, each page after the last row of the one before. The query selects
// "id" and the order's column.
using PageRead = std::function<QCoro::Task<backend::Records>(int count)>;
PageRead orderedPages(backend::Query query, paging::KeyOrder order);
// The same as report rows, a window at a time.
RowReader orderedRows(backend::Query query, paging::KeyOrder order, PageRows toRows);
RowReader orderedRows(backend::Query query, paging::KeyOrder order, RowMaker toRow);
// The query's rows newest first (by `dateColumn`, undated last, then id
// from the highest), a window at a time, each after the last row of the
// one before. The query selects "id" and `dateColumn`.
RowReader newestFirstRows(backend::Query query, QString dateColumn, PageRows toRows);
RowReader newestFirstRows(backend::Query query, QString dateColumn, RowMaker toRow);
// The sum of a column over the query's rows, to the paisa; 0 for none.
QCoro::Task<Money> sumOf(backend::Query query, QString column);
// The names of these parties of the company, by id.
QCoro::Task<QHash<QString, QString>> partyNames(QString companyId, QStringList ids);
// The company's rows of `table` whose id is among `ids`, `perRead` ids to
// a filter: every read is asked for at once, so the backend's readers
// answer them side by side.
QCoro::Task<backend::Records> rowsWithIds(
    QString table, QString companyId, QString columns, QStringList ids, qsizetype perRead);

// A stored date or date-time as a key that orders by time: a date alone
// is its midnight.
QString sortKeyOf(const QString &stored);
// A stored amount to the paisa, and a stored count of whole paise; none is 0.
using kept::moneyOf;
using kept::paiseOf;
// A bill's party as embedded (`parties(party_name)`), "Unknown" when it has none.
QString embeddedPartyName(const backend::Record &bill);
// That embedded party, for a select list.
QString partyNameEmbed();
// A party's name, "Unknown" when the bill has none or it is gone.
QString partyNameOr(const QHash<QString, QString> &names, const QString &partyId);

// The whole of a report: what a window-less run (tests, benchmarks) reads.
struct ReportResult
{
    ReportRows rows;
    ReportValue total;
};
QCoro::Task<ReportResult> runReport(ReportDefinition report, ReportPeriod period);

} // namespace sorvik::reports
