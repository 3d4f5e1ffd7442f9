#pragma once

#include "core/money.h"
#include "shared/xlsx/xlsx_reader.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The item import sheet: which columns hold which field, and the product
// rows it yields.
namespace sorvik::inventory {

struct ItemImportRow
{
    QString name;
    QString category;
    QString hsnCode;
    Decimal gstRate;
    Decimal salePrice;
    Decimal mrp;
    Decimal currentStock;
    QString batchNo;
    std::optional<QDate> expiryMonth; // first day of the month
    Decimal purchasePrice;
    // Why a cell did not read ("Sale Price must be a number"); a row with a
    // problem is shown but not imported.
    QString problem;

    bool isValid() const { return !name.trimmed().isEmpty() && problem.isEmpty(); }
    friend bool operator==(const ItemImportRow &, const ItemImportRow &) = default;
};

enum class ImportField {
    Name,
    Category,
    HsnCode,
    GstRate,
    SalePrice,
    Mrp,
    PurchasePrice,
    CurrentStock,
    BatchNo,
    ExpiryDate,
};

// Field to 0-based column, for the fields some header cell names; the
// leftmost matching column wins.
QHash<ImportField, int> headerIndexMap(const QStringList &header);

// Every row after the header whose name cell is not blank, in sheet order.
// The seven main fields that no header names come from columns A to G.
QList<ItemImportRow> mapParsedRows(const xlsx::RawTable &table);

// Reads and maps a workbook; the error is the reader's.
struct ItemImportReading
{
    QList<ItemImportRow> rows;
    QString error;
};
ItemImportReading readItemImportSheet(const QByteArray &bytes);

} // namespace sorvik::inventory
