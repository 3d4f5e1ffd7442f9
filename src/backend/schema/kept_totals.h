#pragma once

#include "backend/schema.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The totals the database keeps in step with their rows: which tables it
// keeps (their columns in totals_columns.h), the table each one makes, and
// the month a row is kept under, which both backends' triggers and every
// reader (core/kept_totals) take from here. The schema steps add them; the
// backends turn each into triggers.
namespace sorvik::backend {

// The table a RunningTotals change keeps: a text id, the keys as text (the
// company's column refers to its company; number keys as numbers), the two
// integer figures and one integer column per further sum.
TableDef totalsTable(const RunningTotals &totals);
// Whether the key holds the month of the change's date column.
bool isMonthKey(const RunningTotals &totals, const QString &key);
// The source columns a RunningTotals change reads (each key's, a month
// key's date column, the amount and each further sum's), once each: a
// change of any of them moves the row's figures.
QStringList totalsSourceColumns(const RunningTotals &totals);

// The month a row is kept under: "YYYY-MM", the first seven characters of
// its date's ISO text (a date, or a date-time in local time, alike).
QString monthKeyOf(QDate day);
// The same in SQL for a date or date-time value, in a form both the
// embedded database and the shared server read alike.
QString monthKeySql(const QString &dateValue);

} // namespace sorvik::backend

namespace sorvik::backend::schema {

// Figures over the whole history: the cash and bank entries by account and
// direction, the payments by status.
QList<RunningTotals> runningTotals();
// The company's payments by every status and mode column, so that a figure
// such as the pending transfers reads a handful of groups, never the rows.
RunningTotals paymentKindTotals();
// What the reports add up over the sale lines and bills: the lines by item
// and batch over all time and per month (with their rate), the bills per
// month and bill tax.
QList<RunningTotals> saleReportTotals();
// The invoices' and the credit notes' amount, tax and cost of goods per
// month and party.
QList<RunningTotals> partyProfitTotals();
// The same for the purchase side: bills and debit notes per month (amount,
// tax, discount) and per party and month.
QList<RunningTotals> purchaseReportTotals();
// The sale and credit-note lines' kept tax shares and quantity per month,
// item and rate charged (with a count of the lines that keep no shares),
// and the credit notes per month (amount, tax, discount).
QList<RunningTotals> lineShareTotals();
// The invoice lines of all time per item and rate charged, as
// lineShareTotals keeps them, with their free quantity too.
RunningTotals invoiceLineShareTotals();
// The sale bills per month and bill tax percentage (as saleReportTotals
// keeps them) and the credit notes per month (as lineShareTotals does),
// with their cost of goods too, so a period's profit reads a row a month.
QList<RunningTotals> profitMonthTotals();
// Each party's payments per month, balance effect and direction, so its
// ledger adds them up from a few totals rows, as it does its documents
// from the totals kept per party and month.
RunningTotals partyPaymentTotals();
// What the cash reports add up per month: the payments by direction and
// status, the expenses by category, the cash and bank entries by account,
// direction and source.
QList<RunningTotals> cashReportTotals();

} // namespace sorvik::backend::schema
