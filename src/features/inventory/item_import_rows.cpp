/*
 * Turns a workbook's first sheet into product rows. The header cells are matched against known
 * spellings to give each field a column, and each later row is read through that one map. A cell
 * that does not read leaves its field at the default and records a problem, so the row can still
 * be shown. unusedHeaders goes through the same column choice, so its report agrees with what
 * mapParsedRows reads.
 */
#include "features/inventory/item_import_rows.h"

#include "shared/xlsx/import_cells.h"

#include <QRegularExpression>

#include <algorithm>

namespace sorvik::inventory {

namespace {

// Knows only lower-case letters, so the text must be lower-cased first. Anything else, accented
// and non-Latin letters included, separates words.
bool isHeaderLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// A header without what stands in brackets: spreadsheets put units and
// formats there ("Expiry (MM/YY)", "Sale Price [₹]").
QString withoutBrackets(const QString &cell)
{
    static const QRegularExpression bracketed(QStringLiteral("\\([^)]*\\)|\\[[^\\]]*\\]"));
    QString bare = cell;
    bare.remove(bracketed);
    // A header that is nothing but brackets, such as "(MRP)", is kept whole, or no word would be
    // left to match.
    return bare.trimmed().isEmpty() ? cell : bare;
}

// The header's words, lower-cased: "Exp. Date" gives "exp", "date".
QStringList headerWords(const QString &cell)
{
    // The last entry is the word being built. A separator opens a new entry only when that word
    // has letters, so the dot and blank in "Exp. Date" together make one break and no empty word.
    QStringList words { QString() };
    for (const QChar c : withoutBrackets(cell).toLower()) {
        if (isHeaderLetter(c))
            words.last().append(c);
        else if (!words.last().isEmpty())
            words.append(QString());
    }
    // A separator at the end, or a header without letters, leaves an empty entry behind.
    if (words.last().isEmpty())
        words.removeLast();
    return words;
}

// Header spellings are written as one text of blank-separated words.
QStringList spellings(const char *words)
{
    return QString::fromLatin1(words).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool hasWord(const QStringList &words, const char *wanted)
{
    const QStringList listed = spellings(wanted);
    return std::any_of(
        listed.begin(), listed.end(), [&words](const QString &word) { return words.contains(word); });
}

// Compares the whole text, while containsOneOf also accepts a spelling inside a longer one.
bool isOneOf(const QString &text, const char *words)
{
    return spellings(words).contains(text);
}

bool containsOneOf(const QString &text, const char *words)
{
    const QStringList listed = spellings(words);
    return std::any_of(
        listed.begin(), listed.end(), [&text](const QString &word) { return text.contains(word); });
}

// The header tests in the order fields are tried: the header's letters run
// together (h), or for expiry and batch a word of it wherever it stands.
bool names(ImportField field, const QString &h, const QStringList &words)
{
    switch (field) {
    case ImportField::Name:
        return isOneOf(h, "name productname product itemname item");
    case ImportField::Category:
        return containsOneOf(h, "category categories");
    case ImportField::HsnCode:
        // "sac" must be the whole header, because those letters also stand inside words such as
        // "Transaction"; "hsn" may stand anywhere, as in "HSN/SAC Code".
        return h.contains(QLatin1String("hsn")) || h == QLatin1String("sac")
            || h.contains(QLatin1String("saccode"));
    case ImportField::GstRate:
        // "GST %" passes as the whole text "gst", while "GST Amount" gives "gstamount" and is not
        // taken for a rate.
        return h.contains(QLatin1String("gstrate")) || isOneOf(h, "gst taxrate taxpercentage tax");
    case ImportField::SalePrice:
        return isOneOf(h, "saleprice sellingprice salesprice defaultsaleprice");
    case ImportField::Mrp:
        return containsOneOf(h, "mrp maximumretailprice");
    case ImportField::PurchasePrice:
        // A bare "Rate" means the purchase price; "GST Rate" does not pass this test.
        return isOneOf(h, "purchaseprice buyprice costprice cost rate");
    case ImportField::CurrentStock:
        // "Opening Stock Qty" passes through the last test, but a bare "Stock" names no field.
        return isOneOf(h, "qty quantity openingstock currentstock stockquantity")
            || isOneOf(h, "currentstockquantity openingstockquantity")
            || (h.contains(QLatin1String("stock"))
                && (h.contains(QLatin1String("current")) || h.contains(QLatin1String("opening"))));
    case ImportField::BatchNo:
        // "Batch Expiry" holds a batch word too; the expiry words rule it out here, so it reaches
        // the ExpiryDate test.
        return isOneOf(h, "batch batchno batchnumber lot lotno lotnumber")
            || (hasWord(words, "batch lot") && !hasWord(words, "expiry exp expires"));
    case ImportField::ExpiryDate:
        // The second test needs a whole word, so "Expense" does not pass for containing "exp".
        return isOneOf(h, "expiry exp expdate expirydate expirymonth expiryyy expiryyear expirymm")
            || hasWord(words, "expiry exp expires expdate expirydate");
    }
    return false;
}

// The first free field whose test passes takes the column: "Batch MRP" goes to Mrp because that is
// tried before BatchNo. A field left out of this list is never found by its header.
constexpr ImportField kFieldOrder[] = { ImportField::Name, ImportField::Category, ImportField::HsnCode,
    ImportField::GstRate, ImportField::SalePrice, ImportField::Mrp, ImportField::PurchasePrice,
    ImportField::CurrentStock, ImportField::BatchNo, ImportField::ExpiryDate };

// Covers both a column of -1 and a row shorter than the header; either gives an empty text.
QString rowCell(const QStringList &row, int column)
{
    return column >= 0 && column < row.size() ? row.at(column).trimmed() : QString();
}

} // namespace

QHash<ImportField, int> headerIndexMap(const QStringList &header)
{
    QHash<ImportField, int> map;
    for (int column = 0; column < header.size(); ++column) {
        const QStringList words = headerWords(header.at(column));
        const QString h = words.join(QString());
        if (h.isEmpty())
            continue;
        for (const ImportField field : kFieldOrder) {
            // A field that already has a column is passed over, which makes the leftmost match
            // win.
            if (!map.contains(field) && names(field, h, words)) {
                map.insert(field, column);
                // One column feeds at most one field by its header.
                break;
            }
        }
    }
    return map;
}

namespace {

// The column each field reads: its header's, else for the seven main
// fields their place (A to G); batch, expiry and purchase price are read
// only under their own header (-1: not read).
QHash<ImportField, int> columnsRead(const QStringList &header)
{
    QHash<ImportField, int> columns = headerIndexMap(header);
    // The index in this list is the column itself: without a header of its own, GstRate at index 3
    // is read from column D.
    const ImportField byPlace[] = { ImportField::Name, ImportField::Category, ImportField::HsnCode,
        ImportField::GstRate, ImportField::SalePrice, ImportField::Mrp, ImportField::CurrentStock };
    for (int place = 0; place < int(std::size(byPlace)); ++place) {
        if (!columns.contains(byPlace[place]))
            columns.insert(byPlace[place], place);
    }
    // The -1 must be stored: looking up a missing key in the hash would give 0, and the name
    // column would be read as a batch number or price.
    for (const ImportField field :
        { ImportField::BatchNo, ImportField::ExpiryDate, ImportField::PurchasePrice }) {
        if (!columns.contains(field))
            columns.insert(field, -1);
    }
    return columns;
}

bool anyCellFilled(const QStringList &cells)
{
    return std::any_of(
        cells.begin(), cells.end(), [](const QString &cell) { return !cell.trimmed().isEmpty(); });
}

} // namespace

QStringList unusedHeaders(const QStringList &header)
{
    // Columns read by place count as read too: with the header "Product", "Type", the second
    // column serves as the category, so "Type" is not listed. The -1 entries match no column.
    const QList<int> read = columnsRead(header).values();
    QStringList unused;
    for (int column = 0; column < header.size(); ++column) {
        if (!header.at(column).trimmed().isEmpty() && !read.contains(column))
            unused.append(header.at(column).trimmed());
    }
    return unused;
}

QList<ItemImportRow> mapParsedRows(const xlsx::RawTable &table)
{
    QList<ItemImportRow> rows;
    // Without this, first() below would be called on an empty list.
    if (table.isEmpty())
        return rows;
    const QHash<ImportField, int> map = columnsRead(table.first());
    const int nameColumn = map.value(ImportField::Name);
    const int categoryColumn = map.value(ImportField::Category);
    const int hsnColumn = map.value(ImportField::HsnCode);
    const int gstColumn = map.value(ImportField::GstRate);
    const int saleColumn = map.value(ImportField::SalePrice);
    const int mrpColumn = map.value(ImportField::Mrp);
    const int stockColumn = map.value(ImportField::CurrentStock);
    const int batchColumn = map.value(ImportField::BatchNo);
    const int expiryColumn = map.value(ImportField::ExpiryDate);
    const int purchaseColumn = map.value(ImportField::PurchasePrice);

    // Row 0 is the header.
    for (qsizetype r = 1; r < table.size(); ++r) {
        const QStringList &cells = table.at(r);
        if (!anyCellFilled(cells))
            continue;
        ItemImportRow row;
        row.name = rowCell(cells, nameColumn);
        if (row.name.isEmpty())
            row.problems.insert(ImportField::Name, QStringLiteral("Name is missing"));
        row.category = rowCell(cells, categoryColumn);
        row.hsnCode = xlsx::normalizeHsn(rowCell(cells, hsnColumn));
        row.batchNo = rowCell(cells, batchColumn);

        // Files the message under its field, so a row with a bad price and a bad stock keeps both.
        // The map is sorted by ImportField, so problem() joins them in enum order.
        auto take = [&row](ImportField field, const NumberReading &reading, Decimal &into) {
            if (reading.ok())
                into = *reading.value;
            else
                row.problems.insert(field, reading.error);
        };
        take(ImportField::GstRate, xlsx::readImportGstRate(rowCell(cells, gstColumn)), row.gstRate);
        take(ImportField::SalePrice,
            xlsx::readImportNumber(
                rowCell(cells, saleColumn), xlsx::importPriceField(QStringLiteral("Sale Price"))),
            row.salePrice);
        take(ImportField::Mrp,
            xlsx::readImportNumber(rowCell(cells, mrpColumn), xlsx::importPriceField(QStringLiteral("MRP"))),
            row.mrp);
        take(ImportField::CurrentStock,
            xlsx::readImportNumber(rowCell(cells, stockColumn), xlsx::importStockField()), row.currentStock);
        take(ImportField::PurchasePrice,
            xlsx::readImportNumber(
                rowCell(cells, purchaseColumn), xlsx::importPriceField(QStringLiteral("Purchase Price"))),
            row.purchasePrice);
        // The expiry yields an optional month and not a Decimal, so it cannot go through `take`.
        const xlsx::ExpiryReading expiry = xlsx::readImportExpiry(rowCell(cells, expiryColumn));
        if (expiry.ok())
            row.expiryMonth = expiry.month;
        else
            row.problems.insert(ImportField::ExpiryDate, expiry.error);
        rows.append(row);
    }
    return rows;
}

ItemImportReading readItemImportSheet(const QByteArray &bytes)
{
    const xlsx::ReadResult read = xlsx::readFirstSheet(bytes);
    if (!read.ok())
        return { {}, {}, read.error };
    // A sheet with no rows has no header to look at; it gives an empty result without an error.
    return { mapParsedRows(read.rows), read.rows.isEmpty() ? QStringList() : unusedHeaders(read.rows.first()),
        QString() };
}

} // namespace sorvik::inventory
