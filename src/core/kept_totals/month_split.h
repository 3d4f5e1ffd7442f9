#pragma once

#include "backend/query.h"
#include "backend/schema/sales_columns.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// A period cut where the database keeps totals per month: the whole months
// inside it are read from those totals, the days before and after them from
// the rows themselves, so a year costs twelve months of totals and the
// rows of no day. The months are kept and named as the schema's kept
// totals keep them (backend/schema/kept_totals.h).
namespace sorvik::kept {

// A company's rows from `startIso` to `endIso` (local ISO texts; empty
// leaves that side open: both empty is the whole history).
struct Period
{
    QString companyId;
    QString startIso;
    QString endIso;
};

// Rows with a date from `atLeast` (when set) and before `below` or up to
// `atMost` (when set).
struct DateBounds
{
    QString atLeast;
    QString below;
    QString atMost;
};

struct MonthSplit
{
    bool months = false; // some whole months (or the whole history) come from the totals
    QString firstMonth; // "YYYY-MM"; empty: from the first one kept
    QString lastMonth; // "YYYY-MM"; empty: to the last one kept
    QList<DateBounds> edges;
};

// No bounds (all time) is every month kept, rows without a date included.
// A bound inside a month leaves that month's days to an edge; a start at
// midnight of a 1st and an end at the last moment of a month's last day
// keep their months whole.
MonthSplit splitByMonths(const Period &period);

// The company's kept totals rows of the split's months, those of no rows
// left out. The whole history filters no month, so totals kept without
// months serve it too.
backend::Query monthTotalsQuery(
    const QString &totals, const QString &companyId, const MonthSplit &split, const QString &columns);
// Whether the split's whole months are most of the months `monthTotals`
// keeps for the company, so that the all-time totals less the months
// outside (outsideMonthsQueries) read fewer rows: the viewer's "All Time"
// runs from 2020 to today. Always false for the whole history and for a
// single month, without a read.
QCoro::Task<bool> fewerRowsFromAllTime(QString monthTotals, QString companyId, MonthSplit split);
// The company's kept totals rows of the months outside the split: before
// it, after it, and rows without a date.
QList<backend::Query> outsideMonthsQueries(
    const QString &monthTotals, const QString &companyId, const MonthSplit &split, const QString &columns);
// The company's rows of `table` inside one edge.
backend::Query edgeQuery(const QString &table, const QString &companyId, const DateBounds &edge,
    const QString &columns, const QString &dateColumn = backend::columns::SaleBills::billDate);

// A figure a period read adds up alike from the kept totals (`kept`, whole
// paise or units; their row count for the count) and from the rows
// themselves (`source`, the column those totals keep; none counts the
// rows), named `alias` in both reads' rows.
struct KeptFigure
{
    QString alias;
    QString kept;
    QString source;
};
// The select lists of the figures (after `groups`, the columns both reads
// group by): over the kept totals, and over the rows.
QString keptSums(const QStringList &groups, const QList<KeptFigure> &figures);
QString rowSums(const QStringList &groups, const QList<KeptFigure> &figures);

// A kind of document and its lines.
struct LinesOf
{
    QString documents;
    QString dateColumn; // the document's
    QString lines;
    QString parentColumn; // the line's document id
};

// The lines of the documents `documents` selects (a query on
// `kind.documents`): the documents by their own (company, date) index, then
// their lines by document, so a period never walks the company's lines.
backend::Query linesQuery(const LinesOf &kind, const backend::Query &documents, const QString &columns);
// The lines of the company's documents inside one edge.
backend::Query edgeLinesQuery(
    const LinesOf &kind, const QString &companyId, const DateBounds &edge, const QString &columns);

} // namespace sorvik::kept
