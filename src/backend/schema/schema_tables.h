#pragma once

#include "backend/schema.h"

// The program's tables, one function per business area. Each list is in an
// order where a table comes after every table it references.
namespace sorvik::backend::schema {

QList<TableDef> companyTables(); // companies, company_users
QList<TableDef> settingsTables(); // the six settings tables, one row per company
QList<TableDef> partyTables(); // parties
QList<TableDef> inventoryTables(); // items, batches
QList<TableDef> salesTables(); // invoices and credit notes with their lines
QList<TableDef> purchaseTables(); // purchase bills and debit notes with their lines
QList<TableDef> paymentTables(); // party payments and expenses
QList<TableDef> fundTables(); // cash and bank openings and entries, legacy ledgers

// Figures over the whole history kept in step with their rows.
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
// What the cash reports add up per month: the payments by direction and
// status, the expenses by category, the cash and bank entries by account,
// direction and source.
QList<RunningTotals> cashReportTotals();

} // namespace sorvik::backend::schema
