#pragma once

#include "features/purchases/import/purchase_import_reading.h"
#include "shared/xlsx/xlsx_reader.h"

#include <QByteArray>

// The purchase import sheet: the first sheet of a workbook, a header row,
// then one bill line per row in columns A to J (name, batch, quantity, free
// quantity, purchase price, sale price, MRP, GST %, expiry month, HSN).
namespace sorvik::purchases {

// The lines of a table read from a sheet; `rowNumbers` gives each table
// row's number in the sheet (the header is row 1). A row with an empty name
// is skipped; an empty cell takes its default (quantity 1, everything else
// 0, no expiry, batch "EXCEL-<row>"); a cell that does not read leaves its
// row out and is listed.
PurchaseImportReading mapPurchaseSheet(const xlsx::RawTable &table, const QList<int> &rowNumbers);

// Reads a workbook's bytes and maps its first sheet; a reader failure is the
// reading's error.
PurchaseImportReading readPurchaseSheet(const QByteArray &bytes);

} // namespace sorvik::purchases
