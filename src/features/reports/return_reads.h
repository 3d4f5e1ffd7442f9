#pragma once

#include "backend/query.h"
#include "core/kept_totals/document_sums.h"
#include "features/reports/report_reads.h"

#include <QHash>
#include <QStringList>

#include <optional>

// Credit notes and debit notes as the reports count them: what they take
// back from the period's sales and purchases.
namespace sorvik::reports {

// One side's return documents: the credit notes (sales) or the debit
// notes (purchases).
struct ReturnSide
{
    QString table;
    QString type; // the row's "Type" text
    std::optional<kept::KeptDocuments> kept = std::nullopt; // the totals kept of the notes, if any
};
const ReturnSide &creditNotes();
const ReturnSide &debitNotes();

// The side's notes with their date inside the period.
backend::Query returnsQuery(const ReturnSide &side, const ReportPeriod &period, const QString &columns);
// Rows of notes (a returnsQuery selecting "id" and "return_date"), newest
// first (notes without a date last), a window at a time.
RowReader noteRows(backend::Query notes, RowMaker toRow);
RowReader noteRows(backend::Query notes, PageRows toRows);

struct ReturnSums
{
    qint64 notes = 0;
    Money total;
    Money tax;
    Money discount;
};

// The period's notes of one side added up (whole months from the kept
// totals where the side has them).
QCoro::Task<ReturnSums> returnSums(ReturnSide side, ReportPeriod period);

// A note's number, date and party as a report row begins them.
QString returnNumberOf(const backend::Record &note);
QString returnDateOf(const backend::Record &note);

} // namespace sorvik::reports
