#include "features/inventory/item_import_rows.h"

#include "shared/xlsx/import_cells.h"

namespace sorvik::inventory {

namespace {

QString normalizedHeader(const QString &cell)
{
    QString out;
    for (const QChar c : cell.toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            out.append(c);
    }
    return out;
}

bool isOneOf(const QString &text, std::initializer_list<const char *> words)
{
    for (const char *word : words) {
        if (text == QLatin1String(word))
            return true;
    }
    return false;
}

// The header tests in the order fields are tried.
bool names(ImportField field, const QString &h)
{
    switch (field) {
    case ImportField::Name:
        return isOneOf(h, {"name", "productname", "product", "itemname", "item"});
    case ImportField::Category:
        return h.contains(QLatin1String("category"));
    case ImportField::HsnCode:
        return h.contains(QLatin1String("hsn")) || h == QLatin1String("sac") || h.contains(QLatin1String("saccode"));
    case ImportField::GstRate:
        return h.contains(QLatin1String("gstrate")) || isOneOf(h, {"gst", "taxrate", "taxpercentage", "tax"});
    case ImportField::SalePrice:
        return isOneOf(h, {"saleprice", "sellingprice", "salesprice", "defaultsaleprice"});
    case ImportField::Mrp:
        return h.contains(QLatin1String("mrp"));
    case ImportField::PurchasePrice:
        return isOneOf(h, {"purchaseprice", "buyprice", "costprice", "cost", "rate"});
    case ImportField::CurrentStock:
        return isOneOf(h, {"openingstock", "currentstock", "currentstockquantity", "openingstockquantity",
                              "stockquantity", "qty", "quantity"})
            || (h.contains(QLatin1String("stock"))
                && (h.contains(QLatin1String("current")) || h.contains(QLatin1String("opening"))));
    case ImportField::BatchNo:
        return isOneOf(h, {"batch", "batchno", "batchnumber", "lot", "lotno", "lotnumber"});
    case ImportField::ExpiryDate:
        return isOneOf(
            h, {"expiry", "exp", "expdate", "expirydate", "expirymonth", "expiryyy", "expiryyear", "expirymm"});
    }
    return false;
}

constexpr ImportField kFieldOrder[] = {ImportField::Name, ImportField::Category, ImportField::HsnCode,
    ImportField::GstRate, ImportField::SalePrice, ImportField::Mrp, ImportField::PurchasePrice,
    ImportField::CurrentStock, ImportField::BatchNo, ImportField::ExpiryDate};

QString rowCell(const QStringList &row, int column)
{
    return column >= 0 && column < row.size() ? row.at(column).trimmed() : QString();
}

} // namespace

QHash<ImportField, int> headerIndexMap(const QStringList &header)
{
    QHash<ImportField, int> map;
    for (int column = 0; column < header.size(); ++column) {
        const QString h = normalizedHeader(header.at(column));
        if (h.isEmpty())
            continue;
        for (const ImportField field : kFieldOrder) {
            if (!map.contains(field) && names(field, h)) {
                map.insert(field, column);
                break;
            }
        }
    }
    return map;
}

QList<ItemImportRow> mapParsedRows(const xlsx::RawTable &table)
{
    QList<ItemImportRow> rows;
    if (table.isEmpty())
        return rows;
    const QHash<ImportField, int> map = headerIndexMap(table.first());
    const int nameColumn = map.value(ImportField::Name, 0);
    const int categoryColumn = map.value(ImportField::Category, 1);
    const int hsnColumn = map.value(ImportField::HsnCode, 2);
    const int gstColumn = map.value(ImportField::GstRate, 3);
    const int saleColumn = map.value(ImportField::SalePrice, 4);
    const int mrpColumn = map.value(ImportField::Mrp, 5);
    const int stockColumn = map.value(ImportField::CurrentStock, 6);
    // Batch, expiry and purchase price are read only under their own header.
    const int batchColumn = map.value(ImportField::BatchNo, -1);
    const int expiryColumn = map.value(ImportField::ExpiryDate, -1);
    const int purchaseColumn = map.value(ImportField::PurchasePrice, -1);

    for (qsizetype r = 1; r < table.size(); ++r) {
        const QStringList &cells = table.at(r);
        ItemImportRow row;
        row.name = rowCell(cells, nameColumn);
        if (row.name.isEmpty())
            continue;
        row.category = rowCell(cells, categoryColumn);
        row.hsnCode = xlsx::normalizeHsn(rowCell(cells, hsnColumn));
        row.batchNo = rowCell(cells, batchColumn);

        QStringList problems;
        auto take = [&problems](const NumberReading &reading, Decimal &into) {
            if (reading.ok())
                into = *reading.value;
            else
                problems.append(reading.error);
        };
        take(xlsx::readImportGstRate(rowCell(cells, gstColumn)), row.gstRate);
        take(xlsx::readImportNumber(rowCell(cells, saleColumn), xlsx::importPriceField(QStringLiteral("Sale Price"))),
            row.salePrice);
        take(xlsx::readImportNumber(rowCell(cells, mrpColumn), xlsx::importPriceField(QStringLiteral("MRP"))), row.mrp);
        take(xlsx::readImportNumber(rowCell(cells, stockColumn), xlsx::importStockField()), row.currentStock);
        take(xlsx::readImportNumber(rowCell(cells, purchaseColumn), xlsx::importPriceField(QStringLiteral("Purchase Price"))),
            row.purchasePrice);
        const xlsx::ExpiryReading expiry = xlsx::readImportExpiry(rowCell(cells, expiryColumn));
        if (expiry.ok())
            row.expiryMonth = expiry.month;
        else
            problems.append(expiry.error);
        row.problem = problems.join(QStringLiteral("; "));
        rows.append(row);
    }
    return rows;
}

ItemImportReading readItemImportSheet(const QByteArray &bytes)
{
    const xlsx::ReadResult read = xlsx::readFirstSheet(bytes);
    if (!read.ok())
        return {{}, read.error};
    return {mapParsedRows(read.rows), QString()};
}

} // namespace sorvik::inventory
