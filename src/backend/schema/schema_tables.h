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

} // namespace sorvik::backend::schema
