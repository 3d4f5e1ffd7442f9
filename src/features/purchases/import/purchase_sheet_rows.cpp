/*
 * Turns the first sheet of a workbook into bill lines for the editor. readPurchaseSheet opens the
 * bytes and passes the table to mapPurchaseSheet, which walks the rows and gives each named one
 * its own PurchaseSheetRowReader. The reader writes what it cannot read into the problem list of
 * the reading under construction, and a row with such a cell is counted but not added.
 */
#include "features/purchases/import/purchase_sheet_rows.h"

#include "shared/xlsx/import_cells.h"

namespace sorvik::purchases {

namespace {

NumberField purchaseSheetQuantityField(const QString &name, int whenEmpty)
{
    NumberField field;
    field.name = name;
    field.maximum = Decimal::fromInt(1000000); // 10 lakh
    field.maxDecimals = 3;
    field.whenEmpty = Decimal::fromInt(whenEmpty);
    return field;
}

// A row may hold fewer cells than the sheet has columns; a missing one reads as empty text and so
// takes the same default as a blank cell.
QString purchaseSheetCell(const QStringList &cells, int column)
{
    return column < cells.size() ? cells.at(column).trimmed() : QString();
}

// Counts from 0: column 4 gives "E". One letter is enough here because the columns end at 9, "J".
QString purchaseSheetColumnName(int column)
{
    return QString(QChar(u'A' + column));
}

// Reads the row's lines one cell at a time, collecting what does not read.
class PurchaseSheetRowReader
{
public:
    PurchaseSheetRowReader(const QStringList &cells, int rowNumber, QList<ImportProblem> &problems)
        : m_cells(cells)
        , m_row(rowNumber)
        , m_problems(problems)
    {
    }

    Decimal number(int column, const NumberField &field)
    {
        return take(column, xlsx::readImportNumber(purchaseSheetCell(m_cells, column), field));
    }

    Decimal gst(int column)
    {
        return take(column, xlsx::readImportGstRate(purchaseSheetCell(m_cells, column)));
    }

    // No value comes back both for an empty cell and for one that did not read; refused() tells
    // the two apart.
    std::optional<QString> expiry(int column)
    {
        const QString text = purchaseSheetCell(m_cells, column);
        const xlsx::ExpiryReading reading = xlsx::readImportExpiry(text);
        if (!reading.ok()) {
            refuse(column, reading.error);
            return std::nullopt;
        }
        if (!reading.month)
            return std::nullopt;
        return expiryMonthText(reading.month->year(), reading.month->month());
    }

    bool refused() const { return m_refused; }

private:
    // The zero returned after a refusal is just a placeholder that lets the remaining cells be
    // read. The caller must ask refused() before it uses the row.
    Decimal take(int column, const NumberReading &reading)
    {
        if (reading.ok())
            return *reading.value;
        refuse(column, reading.error);
        return Decimal();
    }

    void refuse(int column, const QString &reason)
    {
        m_refused = true;
        m_problems.append(
            { m_row, purchaseSheetColumnName(column), purchaseSheetCell(m_cells, column), reason });
    }

    const QStringList &m_cells;
    int m_row;
    // Refers to the caller's list, so problems of all rows gather in one place; the list must
    // outlive the reader.
    QList<ImportProblem> &m_problems;
    bool m_refused = false;
};

} // namespace

PurchaseImportReading mapPurchaseSheet(const xlsx::RawTable &table, const QList<int> &rowNumbers)
{
    // The order is the sheet's column order, since the values serve as cell indexes: Name is 0
    // (A), Hsn is 9 (J).
    enum Column { Name, Batch, Quantity, Free, PurchasePrice, SalePrice, Mrp, Gst, Expiry, Hsn };
    PurchaseImportReading reading;
    for (qsizetype i = 0; i < table.size(); ++i) {
        // Without a given number the table position stands in: index 4 becomes row 5.
        const int rowNumber = i < rowNumbers.size() ? rowNumbers.at(i) : int(i + 1);
        if (rowNumber <= 1) // the header
            continue;
        const QStringList &cells = table.at(i);
        const QString name = purchaseSheetCell(cells, Name);
        if (name.isEmpty())
            continue;

        PurchaseSheetRowReader read(cells, rowNumber, reading.problems);
        PurchaseItemRow row;
        row.itemName = name;
        const QString batch = purchaseSheetCell(cells, Batch);
        row.batchNo = batch.isEmpty() ? QStringLiteral("EXCEL-%1").arg(rowNumber) : batch;
        row.quantity = read.number(Quantity, purchaseSheetQuantityField(QStringLiteral("Quantity"), 1));
        row.freeQuantity = read.number(Free, purchaseSheetQuantityField(QStringLiteral("Free Qty"), 0));
        row.purchasePrice
            = read.number(PurchasePrice, xlsx::importPriceField(QStringLiteral("Purchase Price")));
        row.salePrice = read.number(SalePrice, xlsx::importPriceField(QStringLiteral("Sale Price")));
        row.mrp = read.number(Mrp, xlsx::importPriceField(QStringLiteral("MRP")));
        row.gstRate = read.gst(Gst);
        row.expiryDate = read.expiry(Expiry);
        row.hsn = purchaseSheetCell(cells, Hsn);
        // Asked after all cells are read, so a row with two bad cells lists two problems but adds
        // 1 to refusedRows.
        if (read.refused()) {
            ++reading.refusedRows;
            continue;
        }
        row.totalPrice = documents::lineTotal(row.quantity, row.purchasePrice);
        reading.rows.append(row);
    }
    return reading;
}

PurchaseImportReading readPurchaseSheet(const QByteArray &bytes)
{
    const xlsx::ReadResult read = xlsx::readFirstSheet(bytes);
    if (!read.ok()) {
        PurchaseImportReading failed;
        failed.error = read.error;
        return failed;
    }
    return mapPurchaseSheet(read.rows, read.rowNumbers);
}

} // namespace sorvik::purchases
