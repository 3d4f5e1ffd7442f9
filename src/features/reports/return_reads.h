#pragma once

#include "backend/query.h"
#include "features/reports/report_definition.h"

#include <QHash>
#include <QStringList>

// Credit notes and debit notes as the reports count them: what they take
// back from the period's sales and purchases.
namespace sorvik::reports {

// One side's return documents: the credit notes (sales) or the debit
// notes (purchases).
struct ReturnSide
{
    QString table;
    QString type; // the row's "Type" text
};
const ReturnSide &creditNotes();
const ReturnSide &debitNotes();

// The side's notes with their date inside the period.
backend::Query returnsQuery(const ReturnSide &side, const ReportPeriod &period, const QString &columns);
// The side's notes newest first (notes without a date last), then by id.
backend::Query returnsNewestFirst(const ReturnSide &side, const ReportPeriod &period, const QString &columns);

struct ReturnSums
{
    qint64 notes = 0;
    Money total;
    Money tax;
    Money discount;
};

// The period's notes of one side added up.
QCoro::Task<ReturnSums> returnSums(ReturnSide side, ReportPeriod period);

// A note's number, date and party as a report row begins them.
QString returnNumberOf(const backend::Record &note);
QString returnDateOf(const backend::Record &note);

// The cost of the goods credit notes took back into their batches:
// Σ quantity × the batch's purchase price, rounded per note (as the notes'
// rows show it) and by note id, of the company's notes with these ids. A
// line without a batch costs 0.
QCoro::Task<QHash<QString, Money>> creditNoteCosts(QStringList noteIds);
// The same over the period's credit notes, the notes' rounded costs added up.
QCoro::Task<Money> returnedCost(ReportPeriod period);

} // namespace sorvik::reports
