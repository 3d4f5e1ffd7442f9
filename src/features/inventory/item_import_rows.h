#pragma once

#include "core/money.h"
#include "shared/xlsx/xlsx_reader.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The item import sheet: which columns hold which field, and the product
// rows it yields.
namespace sorvik::inventory {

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
    // Why a field did not read ("Sale Price must be a number"), per field so
    // that an edit of some fields keeps the others' problems; a row with a
    // problem is shown but not imported.
    QMap<ImportField, QString> problems;

    QString problem() const { return problems.values().join(QStringLiteral("; ")); }
    bool isValid() const { return !name.trimmed().isEmpty() && problems.isEmpty(); }
    friend bool operator==(const ItemImportRow &, const ItemImportRow &) = default;
};

// Field to 0-based column, for the fields some header cell names; the
// leftmost matching column wins.
QHash<ImportField, int> headerIndexMap(const QStringList &header);

// Every row after the header with any cell filled, in sheet order; a row
// without a name is kept with that problem, so the preview lists it.
// The seven main fields that no header names come from columns A to G.
QList<ItemImportRow> mapParsedRows(const xlsx::RawTable &table);

// The header cells whose column no field reads, as written in the sheet:
// their values are not imported, and the screen says so before it imports.
QStringList unusedHeaders(const QStringList &header);

// Reads and maps a workbook; the error is the reader's.
struct ItemImportReading
{
    QList<ItemImportRow> rows;
    QStringList unusedHeaders;
    QString error;
};
ItemImportReading readItemImportSheet(const QByteArray &bytes);

} // namespace sorvik::inventory
