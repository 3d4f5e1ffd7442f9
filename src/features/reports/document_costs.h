#pragma once

#include "features/reports/report_definition.h"

#include <QHash>
#include <QStringList>

// What the goods of sales documents cost, priced from the batches they
// came out of (an invoice) or went back into (a credit note).
namespace sorvik::reports {

// Where one kind of document and its lines are read.
struct CostedDocuments
{
    QString table;
    QString dateColumn;
    QString lineTable;
    QString parentColumn;
    bool freeUnits = false; // the lines carry free units, which cost too
};
const CostedDocuments &costedInvoices();
const CostedDocuments &costedCreditNotes();

// The cost of each of these documents of the company, by id:
// Σ (quantity + free) × the batch's purchase price, rounded per document
// (as its row shows it). A line without a batch costs 0.
QCoro::Task<QHash<QString, Money>> documentCosts(CostedDocuments kind, QStringList ids);

// The period's documents' costs as documentCosts gives each, added up:
// what their rows add up to. The documents are read a page at a time.
QCoro::Task<Money> periodCosts(CostedDocuments kind, ReportPeriod period);

} // namespace sorvik::reports
