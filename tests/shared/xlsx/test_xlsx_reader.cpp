/*
 * Hands in-memory workbooks to xlsx::readFirstSheet and checks either the rows it returns or the
 * error it gives. Workbooks come from two sources: xlsxWorkbook writes ordinary ones, while
 * zipPackage packs hand-written XML for shapes and faults the former does not produce. The
 * table-driven tests come in pairs: a _data slot fills named columns and the slot of the same name
 * fetches them once per row. Refusals are checked through ReadResult, so a bad file must come back
 * as an error text with no rows.
 */
#include "shared/xlsx/xlsx_reader.h"
#include "support/xlsx_workbooks.h"

#include <QTest>
#include <QtEndian>

using namespace sorvik;

// Lets Limits travel through QVariant, which the "limits" test column and QFETCH need. The macro
// specialises a Qt template, so it has to stand outside any namespace and name the type in full.
Q_DECLARE_METATYPE(sorvik::xlsx::Limits)
using sorvik::test::sheetXml;
using sorvik::test::xlsxWorkbook;
using sorvik::test::zipPackage;

namespace {

// The ids and the file names disagree on purpose: rId1 points to sheet2.xml and rId2 to
// sheet1.xml, with a stylesheet listed first. A reader that took the first target, or guessed by
// file name, would pick the wrong part.
const QByteArray kRels
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId3\" Target=\"styles.xml\"/>"
      "<Relationship Id=\"rId1\" Target=\"worksheets/sheet2.xml\"/>"
      "<Relationship Id=\"rId2\" Target=\"worksheets/sheet1.xml\"/>"
      "</Relationships>";

// Packs one cell into row 1 of sheet1.xml, with no relationships part, so the reader has to find
// the sheet by its usual path. The cell text is pasted in as it is and may carry a reference that
// disagrees with the row.
QByteArray oneCellSheet(const QByteArray &cell)
{
    return zipPackage({ { "xl/worksheets/sheet1.xml", sheetXml("<row r=\"1\">" + cell + "</row>") } });
}

// Sets the unpacked size that the local and central headers of the ZIP
// state for every entry.
QByteArray claimingSize(QByteArray zip, quint32 size)
{
    // Copies byte by byte because a header field may start at an unaligned offset, and in
    // little-endian order as ZIP demands. The array was passed by value, so the caller's workbook
    // stays intact.
    auto put = [&zip, size](qsizetype at) {
        const quint32 s = qToLittleEndian(size);
        memcpy(zip.data() + at, &s, 4);
    };
    // In a local file header the unpacked size starts 22 bytes after the signature.
    for (qsizetype i = zip.indexOf("PK\x03\x04"); i >= 0; i = zip.indexOf("PK\x03\x04", i + 4))
        put(i + 22);
    // The central directory header has two more bytes before the same field, hence 24. Both copies
    // are changed so that the two headers still agree with each other.
    for (qsizetype i = zip.indexOf("PK\x01\x02"); i >= 0; i = zip.indexOf("PK\x01\x02", i + 4))
        put(i + 24);
    return zip;
}

} // namespace

class TestXlsxReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsWorkbooksFromLibxlsxwriter_data()
    {
        // The column name and type must match the QFETCH in the test slot, or the fetch fails at
        // run time.
        QTest::addColumn<bool>("inlineStrings");
        QTest::newRow("shared strings") << false;
        QTest::newRow("inline strings") << true;
    }
    // Text is read back the same whether cells point into the shared string list or carry it
    // themselves. Rows keep their own lengths: the third expected row has six columns although the
    // first has four, because a value in the sixth column counts the gaps before it.
    void readsWorkbooksFromLibxlsxwriter()
    {
        QFETCH(bool, inlineStrings);
        const QByteArray book = xlsxWorkbook(
            {
                { QStringLiteral("Name"), QStringLiteral("Price"), QVariant(), QStringLiteral("GST") },
                { QStringLiteral("चाय ₹"), 19.99, QVariant(), 0.18 },
                {},
                { QStringLiteral("Soap"), 30.0, QVariant(), QVariant(), QVariant(), QStringLiteral("tail") },
            },
            { .inlineStrings = inlineStrings });
        // Stops here if no workbook was built, since an empty array would otherwise show up as a
        // reader error.
        QVERIFY(!book.isEmpty());
        const xlsx::ReadResult read = xlsx::readFirstSheet(book);
        QVERIFY2(read.ok(), qPrintable(read.error));
        // The empty row leaves no gap; numbers come as people see them.
        const xlsx::RawTable expected {
            { "Name", "Price", "", "GST" },
            { QStringLiteral("चाय ₹"), "19.99", "", "0.18" },
            { "Soap", "30", "", "", "", "tail" },
        };
        QCOMPARE(read.rows, expected);
    }

    void readsPackagesLibxlsxwriterNeverWrites_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<xlsx::RawTable>("expected");
        const QByteArray shared
            = "<sst><si><t>Tea</t></si><si><r><t>Green </t></r><r><rPr/><t>Tea</t></r></si></sst>";
        // The relationships decide, so "two" is expected and not "one". Its reference B1 also puts
        // it in the second column, with a gap kept before it.
        QTest::newRow("rels name sheet2") << zipPackage({
            { "xl/_rels/workbook.xml.rels", kRels },
            { "xl/worksheets/sheet1.xml",
                sheetXml("<row><c r=\"A1\" t=\"inlineStr\"><is><t>one</t></is></c></row>") },
            { "xl/worksheets/sheet2.xml",
                sheetXml("<row><c r=\"B1\" t=\"inlineStr\"><is><t>two</t></is></c></row>") },
        }) << xlsx::RawTable { { "", "two" } };
        // A target with a leading slash counts from the root of the package, not from the xl
        // folder.
        QTest::newRow("absolute target") << zipPackage({
            { "xl/_rels/workbook.xml.rels",
                "<Relationships><Relationship Target=\"/xl/worksheets/s.xml\"/></Relationships>" },
            { "xl/worksheets/s.xml", sheetXml("<row><c><v>7</v></c></row>") },
        }) << xlsx::RawTable { { "7" } };
        QTest::newRow("no rels: sheet1") << zipPackage({
            { "xl/worksheets/sheet1.xml", sheetXml("<row><c r=\"A1\"><v>1</v></c></row>") },
        }) << xlsx::RawTable { { "1" } };
        // Index 1 joins the runs "Green " and "Tea"; index 9 lies past the two strings and gives
        // an empty cell. In the second row, cells without a reference go to column 0, and so does
        // the lower-case "c1". "Tea", "5" and "6" therefore land in the same place and the last
        // one stays. The third row has no cells and is dropped.
        QTest::newRow("runs joined, index beyond list, no reference") << zipPackage({
            { "xl/sharedStrings.xml", shared },
            { "xl/worksheets/sheet1.xml",
                sheetXml("<row><c r=\"A1\" t=\"s\"><v>1</v></c><c r=\"B1\" t=\"s\"><v>9</v></c>"
                         "<c r=\"C1\" t=\"inlineStr\"><is><r><t>a</t></r><r><t>b</t></r></is></c></row>"
                         "<row><c t=\"s\"><v>0</v></c><c><v>5</v></c><c r=\"c1\"><v>6</v></c></row>"
                         "<row></row>") },
        }) << xlsx::RawTable { { "Green Tea", "", "ab" }, { "6" } };
        // Text inside rPh tells how to pronounce the characters and is not part of the value. It
        // is skipped both in a shared string and between two inline runs, so "Ta" and "ro" still
        // join.
        QTest::newRow("phonetic hints left out") << zipPackage({
            { "xl/sharedStrings.xml",
                QByteArray("<sst><si><t>東京</t><rPh sb=\"0\" eb=\"2\"><t>トウキョウ</t></rPh>"
                           "<phoneticPr fontId=\"1\"/></si></sst>") },
            { "xl/worksheets/sheet1.xml",
                sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" "
                         "t=\"inlineStr\"><is><r><t>Ta</t></r>"
                         "<rPh><t>hint</t></rPh><r><t>ro</t></r></is></c></row>") },
        }) << xlsx::RawTable { { QString::fromUtf8("東京"), "Taro" } };
        // Elements are matched by local name, whatever their prefix. A boolean keeps its raw "1",
        // and "12abc" stays whole because it is not taken for a number.
        QTest::newRow("prefixed elements, booleans") << zipPackage({
            { "xl/worksheets/sheet1.xml",
                "<x:worksheet xmlns:x=\"urn:x\"><x:sheetData><x:row><x:c r=\"A1\" t=\"b\"><x:v>1</x:v></x:c>"
                "<x:c r=\"B1\" t=\"str\"><x:v>12abc</x:v></x:c></x:row></x:sheetData></x:worksheet>" },
        }) << xlsx::RawTable { { "1", "12abc" } };
    }
    void readsPackagesLibxlsxwriterNeverWrites()
    {
        QFETCH(QByteArray, package);
        QFETCH(xlsx::RawTable, expected);
        const xlsx::ReadResult read = xlsx::readFirstSheet(package);
        QVERIFY2(read.ok(), qPrintable(read.error));
        QCOMPARE(read.rows, expected);
    }

    // Letters count in base 26 with A as 1, less one at the end: XFD is 24*676 + 6*26 + 4 = 16384,
    // so 16383. Anything further right gives -1, including a run of letters long enough to
    // overflow an int. Without leading capitals the answer is 0.
    void columnsOfReferences()
    {
        const QList<std::pair<QString, int>> cases { { "A1", 0 }, { "Z9", 25 }, { "AA1", 26 },
            { "XFD1", 16383 }, { "XFE1", -1 }, { "ZZZZZZZZZZZZZZZ1", -1 }, { "", 0 }, { "c7", 0 },
            { "7", 0 } };
        for (const auto &[reference, column] : cases)
            QCOMPARE(xlsx::columnIndexFromRef(reference), column);
    }

    // Hostile and damaged files fail whole, with a message and no rows.
    void refusesWhatItCannotReadSafely_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<xlsx::Limits>("limits");
        QTest::addColumn<QString>("message");
        const xlsx::Limits standard;
        // A sound workbook, reused below, so that the cut, the false size or the tiny file limit
        // is the one reason for a refusal.
        const QByteArray book = xlsxWorkbook({ { QStringLiteral("Name") }, { QStringLiteral("Tea"), 10.0 } });
        QTest::newRow("not a zip") << QByteArray("Name,Price\nTea,10\n") << standard
                                   << "not an Excel workbook";
        // The directory of a ZIP sits at its end, so the first half alone has lost it.
        QTest::newRow("truncated zip") << book.left(book.size() / 2) << standard << "not an Excel workbook";
        QTest::newRow("empty file") << QByteArray() << standard
                                    << "Could not locate worksheet in Excel file.";
        QTest::newRow("no worksheet") << zipPackage({ { "xl/workbook.xml", "<workbook/>" } }) << standard
                                      << "Could not locate worksheet in Excel file.";
        QTest::newRow("rels name a missing sheet") << zipPackage({ { "xl/_rels/workbook.xml.rels", kRels } })
                                                   << standard << "Could not locate worksheet in Excel file.";
        QTest::newRow("sheet not xml") << zipPackage({ { "xl/worksheets/sheet1.xml", "<row><c>1</row>" } })
                                       << standard << "is not valid XML";
        // The worksheet itself is well formed here; the message must name the part that is broken.
        QTest::newRow("shared strings not xml") << zipPackage(
            { { "xl/sharedStrings.xml", "\x01\x02garbage" }, { "xl/worksheets/sheet1.xml", sheetXml("") } })
                                                << standard << "xl/sharedStrings.xml is not valid XML";
        QTest::newRow("column beyond XFD")
            << oneCellSheet("<c r=\"ZZZZZZZZZZZZZZZ1\"><v>1</v></c>") << standard << "beyond column XFD";
        // The row element says 1, so the limit has to be checked on the cell's own reference as
        // well.
        QTest::newRow("row beyond the last")
            << oneCellSheet("<c r=\"A1048577\"><v>1</v></c>") << standard << "beyond row 1048576";
        QTest::newRow("10 MB cell") << oneCellSheet(
            "<c t=\"inlineStr\"><is><t>" + QByteArray(10 * 1024 * 1024, 'x') + "</t></is></c>")
                                    << standard << "longer than 32767 characters";
        // 0xF0000000 is about 4.03 billion bytes, claimed for entries whose packed data is still
        // tiny.
        QTest::newRow("entry that claims 4 GB") << claimingSize(book, 0xF0000000u) << standard << "";
        QTest::newRow("row 1 twice") << zipPackage({ { "xl/worksheets/sheet1.xml",
            sheetXml(
                "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"1\"><c r=\"A1\"><v>2</v></c></row>") } })
                                     << standard << "Row 1 of the sheet comes again or out of order.";
        // Starting at row 3 is accepted, as gaps are allowed; the step back to row 2 is what gets
        // refused.
        QTest::newRow("rows out of order") << zipPackage({ { "xl/worksheets/sheet1.xml",
            sheetXml(
                "<row r=\"3\"><c r=\"A3\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>") } })
                                           << standard << "Row 2 of the sheet comes again or out of order.";
        QTest::newRow("unknown cell type") << oneCellSheet("<c r=\"A1\" t=\"zz\"><v>1</v></c>") << standard
                                           << "The cell A1 has a type the reader does not know (\"zz\").";
        // Each of these limits starts from the defaults and lowers one field, so no other cap can
        // be the cause.
        xlsx::Limits small;
        small.maxPartBytes = 4096;
        QTest::newRow("entry that unpacks beyond the cap")
            << oneCellSheet("<c><v>" + QByteArray(5000, '1') + "</v></c>") << small << "unpacks to more than";
        xlsx::Limits tiny;
        tiny.maxFileBytes = 100;
        QTest::newRow("file beyond the cap") << book << tiny << "larger than";
        // ALL is column 676 + 12*26 + 12 = 1000. One row thus fills the limit exactly with a
        // single written cell, and the second row goes past it: gaps to the left count as cells.
        xlsx::Limits fewCells;
        fewCells.maxCells = 1000;
        QTest::newRow("far-right cells") << zipPackage({ { "xl/worksheets/sheet1.xml",
            sheetXml("<row><c r=\"ALL1\"><v>1</v></c></row><row><c r=\"ALL2\"><v>1</v></c></row>") } })
                                         << fewCells << "more than 1000 cells";
        xlsx::Limits twoRows;
        twoRows.maxRows = 2;
        QTest::newRow("too many rows") << zipPackage({ { "xl/worksheets/sheet1.xml",
            sheetXml("<row><c><v>1</v></c></row><row><c><v>2</v></c></row><row><c><v>3</v></c></row>") } })
                                       << twoRows << "more than 2 rows";
    }
    void refusesWhatItCannotReadSafely()
    {
        QFETCH(QByteArray, file);
        QFETCH(xlsx::Limits, limits);
        QFETCH(QString, message);
        const xlsx::ReadResult read = xlsx::readFirstSheet(file, limits);
        QVERIFY2(!read.ok(), qPrintable(QStringLiteral("read %1 rows").arg(read.rows.size())));
        QVERIFY2(read.error.contains(message), qPrintable(read.error));
        // Rows read before the fault must not leak out, such as row 3 in the out-of-order case.
        QVERIFY(read.rows.isEmpty());
    }
};

// Runs with a QCoreApplication and no display. The moc file is included below because a Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(TestXlsxReader)
#include "test_xlsx_reader.moc"
