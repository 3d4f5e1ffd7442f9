/*
 * Reads one worksheet of an xlsx package into rows of text, along with each row's number in the
 * sheet. readFirstSheet() checks the file size, opens the zip package, loads the shared strings,
 * finds the sheet's part and hands its XML to SheetReader. The helpers stream through the XML and
 * throw ReadFailure on broken content or an exceeded limit; readFirstSheet() turns that into an
 * error text without rows. The shared strings must be loaded before the sheet, since its cells
 * refer to them by position.
 */
#include "shared/xlsx/xlsx_reader.h"

#include "shared/xlsx/zip_package.h"

#include <QLocale>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>

namespace sorvik::xlsx {

namespace {

const QString kSharedStringsPart = QStringLiteral("xl/sharedStrings.xml");
const QString kWorkbookRelsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
const QString kDefaultSheetPart = QStringLiteral("xl/worksheets/sheet1.xml");

// A failed step of the read; caught once in readFirstSheet().
struct ReadFailure
{
    QString message;
};

// Turns a failed package read into a ReadFailure, so callers can use the bytes without a check.
QByteArray readPart(const ZipPackage &package, const QString &name, const Limits &limits)
{
    QString error;
    std::optional<QByteArray> bytes = package.read(name, limits.maxPartBytes, error);
    if (!bytes)
        throw ReadFailure { error };
    return *bytes;
}

// The stream reader's loops end quietly on broken XML just as at the end of the document. Call
// this after each loop, or a truncated part would pass as a complete one.
void failOnXmlError(const QXmlStreamReader &xml, const QString &part)
{
    if (xml.hasError())
        throw ReadFailure { QStringLiteral("The part %1 is not valid XML: %2 (line %3)")
                                .arg(part, xml.errorString())
                                .arg(xml.lineNumber()) };
}

// All text beneath the current element, bounded like a cell.
QString elementText(QXmlStreamReader &xml, const QString &part, const Limits &limits)
{
    QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    failOnXmlError(xml, part);
    if (text.size() > limits.maxCellChars)
        throw ReadFailure {
            QStringLiteral("A cell in %1 is longer than %2 characters.").arg(part).arg(limits.maxCellChars)
        };
    return text;
}

// The text of a string item (a shared <si> or an inline <is>): its <t>,
// or the <t> of each formatted run, joined. Phonetic hints (<rPh>) are
// reading aids shown above the text, not part of it, and are left out.
QString stringItemText(QXmlStreamReader &xml, const QString &part, const Limits &limits)
{
    QString text;
    // The loop ends on the item's own end tag. Each child has to be read or skipped whole, or the
    // loop would step down into it and stop at the wrong end tag.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("t")) {
            text += elementText(xml, part, limits);
        } else if (xml.name() == QLatin1String("r")) {
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("t"))
                    text += elementText(xml, part, limits);
                else
                    xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
        // Each run was checked alone; this bounds the joined text, as many short runs can add up
        // to a long cell.
        if (text.size() > limits.maxCellChars)
            throw ReadFailure { QStringLiteral("A cell in %1 is longer than %2 characters.")
                                    .arg(part)
                                    .arg(limits.maxCellChars) };
    }
    failOnXmlError(xml, part);
    return text;
}

QStringList readSharedStrings(const ZipPackage &package, const Limits &limits)
{
    QStringList strings;
    // A workbook without shared text has no such part, which is no error.
    if (!package.contains(kSharedStringsPart))
        return strings;
    QXmlStreamReader xml(readPart(package, kSharedStringsPart, limits));
    while (!xml.atEnd()) {
        // Empty items are appended too: cells name a string by its position, so leaving one out
        // would shift all later ones.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
            strings.append(stringItemText(xml, kSharedStringsPart, limits));
    }
    failOnXmlError(xml, kSharedStringsPart);
    return strings;
}

// The first relationship that targets a worksheet names the first sheet.
QString resolveSheetPath(const ZipPackage &package, const Limits &limits)
{
    if (!package.contains(kWorkbookRelsPart))
        return kDefaultSheetPart;
    QXmlStreamReader xml(readPart(package, kWorkbookRelsPart, limits));
    QString path;
    while (!xml.atEnd() && path.isEmpty()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("Relationship"))
            continue;
        QString target = xml.attributes().value(QLatin1String("Target")).toString();
        if (!target.contains(QLatin1String("worksheets/")))
            continue;
        // A target may be absolute within the package ("/xl/worksheets/sheet1.xml").
        while (target.startsWith(QLatin1Char('/')))
            target.remove(0, 1);
        // "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" both end as
        // "xl/worksheets/sheet1.xml", the form in which the package is asked for its parts.
        path = target.startsWith(QLatin1String("xl/")) ? target : QStringLiteral("xl/") + target;
    }
    failOnXmlError(xml, kWorkbookRelsPart);
    return path.isEmpty() ? kDefaultSheetPart : path;
}

// The row number after the letters of a reference, 0 when there is none.
qint64 rowNumberOfRef(QStringView reference)
{
    // Steps over the capital letters: "B12" leaves "12" and gives 12.
    qsizetype i = 0;
    while (i < reference.size() && reference[i] >= QLatin1Char('A') && reference[i] <= QLatin1Char('Z'))
        ++i;
    qint64 row = 0;
    for (; i < reference.size() && reference[i].isDigit(); ++i) {
        row = row * 10 + reference[i].digitValue();
        // Stops early so that a long run of digits can't overflow the 64-bit number.
        if (row > 1000000000)
            break;
    }
    return row;
}

// A number cell in the text the user sees: the shortest decimal that reads
// back to the stored double, without an exponent ("19.99", not
// "19.989999999999998"; "30", not "30.0").
QString numberText(const QString &stored)
{
    bool ok = false;
    const double value = stored.trimmed().toDouble(&ok);
    // Text that is no number, an empty cell and values from 1e15 up are returned as stored;
    // "1.5E3" becomes "1500".
    if (!ok || !std::isfinite(value) || std::fabs(value) >= 1e15)
        return stored;
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// Builds the table of one sheet row by row. It keeps references to the shared strings and limits,
// so both must outlive it. One reader serves one read(): the table, the cell count and the last
// row number are not reset.
class SheetReader
{
public:
    SheetReader(const QString &part, const QStringList &sharedStrings, const Limits &limits)
        : m_part(part)
        , m_shared(sharedStrings)
        , m_limits(limits)
    {
    }

    RawTable read(const QByteArray &xmlBytes)
    {
        m_rowNumbers.clear();
        QXmlStreamReader xml(xmlBytes);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("row"))
                readRow(xml);
        }
        failOnXmlError(xml, m_part);
        return m_table;
    }

    // The sheet's 1-based number of each row read, in the table's order.
    const QList<int> &rowNumbers() const { return m_rowNumbers; }

private:
    void readRow(QXmlStreamReader &xml)
    {
        // A row without its number follows the one before it.
        bool numbered = false;
        const qint64 stated = xml.attributes().value(QLatin1String("r")).toLongLong(&numbered);
        // Rows come in rising order, each once: a number again or going back
        // would put a row's cells over another's or out of place.
        if (numbered && stated > 0 && stated <= m_lastRowNumber)
            throw ReadFailure {
                QStringLiteral("Row %1 of the sheet comes again or out of order.").arg(stated)
            };
        // An unnumbered row after row 4 counts as 5. The cap leaves room for that + 1 after a huge
        // stated number: with maxRows at 1000, a stated 5000 counts as 1001.
        m_lastRowNumber = numbered && stated > 0 ? qMin<qint64>(stated, qint64(m_limits.maxRows) + 1)
                                                 : m_lastRowNumber + 1;
        QStringList row;
        bool hasCell = false;
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("c")) {
                xml.skipCurrentElement();
                continue;
            }
            const auto [column, text] = readCell(xml);
            if (column >= row.size()) {
                // Gaps count as cells: a row whose first cell stands in column D adds 4, and a
                // later B in that row adds none. The total is checked before resize(), so far-off
                // columns can't claim memory beyond the limit.
                m_cells += column + 1 - row.size();
                if (m_cells > m_limits.maxCells)
                    throw ReadFailure {
                        QStringLiteral("The sheet has more than %1 cells.").arg(m_limits.maxCells)
                    };
                row.resize(column + 1);
            }
            row[column] = text; // a later cell at the same place stands
            hasCell = true;
        }
        failOnXmlError(xml, m_part);
        // A row without cells is left out of the table but has moved the row number on. If row 2
        // is empty, rows 1 and 3 become entries 0 and 1, and m_rowNumbers holds 1 and 3.
        if (!hasCell)
            return;
        if (m_table.size() >= m_limits.maxRows)
            throw ReadFailure { QStringLiteral("The sheet has more than %1 rows.").arg(m_limits.maxRows) };
        m_table.append(row);
        // Appended together with the row, so both lists keep the same length and order.
        m_rowNumbers.append(int(qMin<qint64>(m_lastRowNumber, std::numeric_limits<int>::max())));
    }

    // Returns the cell's zero-based column and its text, leaving the reader on the cell's end tag
    // as readRow() needs. A cell without a reference goes to column 0.
    std::pair<int, QString> readCell(QXmlStreamReader &xml)
    {
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString reference = attributes.value(QLatin1String("r")).toString();
        const QString type = attributes.value(QLatin1String("t")).toString();
        const int column = columnIndexFromRef(reference, m_limits.maxColumns);
        if (column < 0)
            throw ReadFailure {
                QStringLiteral("The cell reference %1 lies beyond column XFD.").arg(reference.left(40))
            };
        if (rowNumberOfRef(reference) > m_limits.maxRows)
            throw ReadFailure { QStringLiteral("The cell reference %1 lies beyond row %2.")
                                    .arg(reference.left(40))
                                    .arg(m_limits.maxRows) };

        std::optional<QString> value;
        std::optional<QString> inlineText;
        // The first <v> and, for inline strings, the first <is> count; repeats and other children,
        // such as a formula, are skipped.
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("v") && !value)
                value = elementText(xml, m_part, m_limits);
            else if (xml.name() == QLatin1String("is") && !inlineText && type == QLatin1String("inlineStr"))
                inlineText = stringItemText(xml, m_part, m_limits);
            else
                xml.skipCurrentElement();
        }
        failOnXmlError(xml, m_part);

        if (type == QLatin1String("inlineStr"))
            return { column, inlineText.value_or(QString()) };
        // Here the value is an index into the shared strings. One that is missing, no number or
        // out of range gives an empty text, not a failure.
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = value.value_or(QString()).trimmed().toInt(&ok);
            return { column, ok && index >= 0 && index < m_shared.size() ? m_shared.at(index) : QString() };
        }
        // A cell without a type is a number by the format's default; if it has no value either, it
        // reads as empty.
        if (type.isEmpty() || type == QLatin1String("n"))
            return { column, numberText(value.value_or(QString())) };
        // Booleans, dates, errors and formula text are read as written.
        static const QStringList plainTypes { QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("e"),
            QStringLiteral("str") };
        // An unknown type stops the whole read rather than letting a misread value into the table.
        if (!plainTypes.contains(type))
            throw ReadFailure { QStringLiteral("The cell %1 has a type the reader does not know (\"%2\").")
                                    .arg(reference.left(40), type.left(20)) };
        return { column, value.value_or(QString()) };
    }

    const QString m_part;
    const QStringList &m_shared;
    const Limits &m_limits;
    RawTable m_table;
    // Sum of the widths of the rows so far, gaps included, held against maxCells.
    qint64 m_cells = 0;
    // Starts at 0, so a first row without a number becomes row 1.
    qint64 m_lastRowNumber = 0;
    QList<int> m_rowNumbers;
};

} // namespace

int columnIndexFromRef(QStringView reference, int maxColumns)
{
    qint64 n = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i] >= QLatin1Char('A') && reference[i] <= QLatin1Char('Z');
         ++i) {
        // Letters are digits of base 26 that run from 1 to 26: "A" gives 0, "Z" 25, "AA" 1 * 26 +
        // 1 - 1 = 26 and "XFD" 16383.
        n = n * 26 + (reference[i].unicode() - 'A' + 1);
        // Checked after each letter, so a long reference is refused before the number can
        // overflow.
        if (n > maxColumns)
            return -1;
    }
    return i == 0 ? 0 : int(n - 1);
}

ReadResult readFirstSheet(const QByteArray &bytes, const Limits &limits)
{
    // Comes first, so an oversized file is refused before any unpacking.
    if (bytes.size() > limits.maxFileBytes)
        return { {},
            QStringLiteral("The file is larger than %1 MB.").arg(limits.maxFileBytes / (1024 * 1024)), {} };
    try {
        QString error;
        const std::unique_ptr<ZipPackage> package = ZipPackage::open(bytes, error);
        if (!package)
            return { {}, error, {} };
        // This list has to live until the sheet is read, because the reader only refers to it.
        const QStringList shared = readSharedStrings(*package, limits);
        const QString sheetPath = resolveSheetPath(*package, limits);
        // Tested here to give a message about the worksheet instead of the package's own read
        // error.
        if (!package->contains(sheetPath))
            return { {}, QStringLiteral("Could not locate worksheet in Excel file."), {} };
        SheetReader reader(sheetPath, shared, limits);
        ReadResult result;
        result.rows = reader.read(readPart(*package, sheetPath, limits));
        result.rowNumbers = reader.rowNumbers();
        return result;
    } catch (const ReadFailure &failure) {
        return { {}, failure.message, {} };
    } catch (const std::bad_alloc &) {
        // Running out of memory also ends as a message, and the rows read so far are dropped.
        return { {}, QStringLiteral("The workbook is too large to read."), {} };
    }
}

} // namespace sorvik::xlsx
