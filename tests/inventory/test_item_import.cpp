/*
 * Tests the path of a product list from an xlsx workbook to inventory items and their batches.
 * Small in-memory sheets go through readItemImportSheet, and the resulting rows are compared field
 * by field or passed to importItem and importItems, whose results are read back from a test
 * backend. The screen tests drive the same path through a recording file dialog, overlay dialogs
 * and coroutine tasks. The backend, the file dialog and the staff rights are reached without being
 * passed as arguments, so a test must set them up before the code under test runs.
 */
#include "inventory_test_backend.h"
#include "support/deadlines.h"

#include "features/inventory/add_item_form.h"
#include "features/inventory/bulk_import_edit_sheet.h"
#include "features/inventory/bulk_import_screen.h"
#include "features/inventory/bulk_import_texts.h"
#include "features/inventory/item_import_edit.h"
#include "features/inventory/item_import_rows.h"
#include "features/inventory/item_import_save.h"
#include "shared/desktop/confirm_dialog.h"
#include "shared/desktop/session/app_globals.h"
#include "shared/platform/file_open_dialog_recording.h"
#include "shared/xlsx/import_cells.h"
#include "support/await.h"
#include "support/xlsx_workbooks.h"
#include "test_window.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace sorvik;
using namespace sorvik::inventory;
using namespace sorvik::xlsx;
using backend::Record;
using backend::Records;

// QTest::addColumn and QFETCH carry values as QVariant, so both structs need a metatype for the
// option table further down. The macro has to stand at global scope and before the first use of
// the types there.
Q_DECLARE_METATYPE(sorvik::inventory::ItemImportOptions)
Q_DECLARE_METATYPE(sorvik::inventory::ItemImportRow)

namespace {

// The parse result is dereferenced without a check, so text must be a literal that Decimal can
// read. Use it for expected values only, not for input that a test wants refused.
Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// The rows a workbook with this header and these product rows yields.
QList<ItemImportRow> mapped(const QStringList &header, const QList<QVariantList> &rows)
{
    // The header becomes sheet row 0 and the products follow it, so the cells pass through a real
    // workbook and the real reader rather than a shortcut into the mapping.
    QList<QVariantList> sheet { QVariantList(header.begin(), header.end()) };
    sheet.append(rows);
    const ItemImportReading reading = readItemImportSheet(test::xlsxWorkbook(sheet));
    // A reading error does not fail the test here; it is printed and the rows are handed back as
    // they are. Callers therefore compare the row count before they index, and a failed QCOMPARE
    // returns from the test before the index is reached.
    if (!reading.error.isEmpty())
        qWarning() << reading.error;
    return reading.rows;
}

// Fields other than name and stock keep their defaults. That makes it equal to what the reader
// yields for a line with nothing but a name, which the comparison with "Salt" relies on.
ItemImportRow productRow(const QString &name, const char *stock = "0")
{
    ItemImportRow row;
    row.name = name;
    row.currentStock = dec(stock);
    return row;
}

// A screen with a recording file dialog that answers with `file` written to
// a temporary folder.
struct PickedFile
{
    // The folder is deleted together with this struct, so a PickedFile must outlive the call that
    // reads the workbook. Tests keep it as a local beside the screen for that reason.
    QTemporaryDir dir;
    std::shared_ptr<platform::RecordingFileOpenDialog> dialog
        = std::make_shared<platform::RecordingFileOpenDialog>();

    explicit PickedFile(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("stock list.xlsx"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        // The answer is prepared before the dialog becomes the shared instance, so a screen that
        // asks for a file gets this path at once and no native dialog has to be operated.
        dialog->answerWith(path);
        platform::FileOpenDialog::setInstance(dialog);
    }
    // The instance is shared by the whole process. Taking it back here keeps a later test from
    // receiving the path of a file that has already been removed.
    ~PickedFile() { platform::FileOpenDialog::setInstance(nullptr); }
};

// Index 0 is the header, so sheet[i] is "Item i" and a test can spoil one product by its number.
// Sale prices run from 41 to 50, and the GST cell holds the fraction 0.05, which the reader turns
// into the rate 5.
QList<QVariantList> tenProductSheet()
{
    QList<QVariantList> sheet { { QStringLiteral("Name"), QStringLiteral("Category"), QStringLiteral("HSN"),
        QStringLiteral("GST"), QStringLiteral("Sale Price"), QStringLiteral("MRP"),
        QStringLiteral("Opening Stock") } };
    for (int i = 1; i <= 10; ++i)
        sheet.append({ QStringLiteral("Item %1").arg(i), QStringLiteral("Grocery"), 902.0, 0.05, 40.0 + i,
            50.0, 3.0 });
    return sheet;
}

// A stock list as a spreadsheet program saves it: units in the headers'
// brackets, expiry as date cells shown MM/YY, prices and rates as formatted
// numbers, and one price and one rate typed as text.
QByteArray spreadsheetStockList()
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("stock.xlsx")).toUtf8();
    lxw_workbook *book = workbook_new(path.constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Stock");
    // A number format changes how a cell is shown, not what is stored: 0.12 under "0%" displays as
    // 12% but stays 0.12 in the file, and a date cell stays a day number. The reader has to get
    // from those stored values to 12 and to a month. The formats belong to the workbook and go
    // away when it is closed.
    lxw_format *monthYear = workbook_add_format(book);
    format_set_num_format(monthYear, "mm/yy");
    lxw_format *rupees = workbook_add_format(book);
    format_set_num_format(rupees, "[$\u20B9-4009]#,##0.00");
    lxw_format *percent = workbook_add_format(book);
    format_set_num_format(percent, "0%");
    // The order here fixes the column numbers used below: 3 is the GST rate, 6 the stock, 8 the
    // expiry and 9 the purchase price. "Remarks" is the one heading that the import is expected to
    // report as unused.
    const char *header[]
        = { "Product Name", "Category", "HSN Code", "GST (%)", "Sale Price (\u20B9)", "MRP (\u20B9)",
              "Opening Stock (Qty)", "Batch No.", "Expiry (MM/YY)", "Purchase Price (\u20B9)", "Remarks" };
    for (int c = 0; c < 11; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), header[c], nullptr);
    // Amoxicillin: every figure a formatted number cell.
    worksheet_write_string(sheet, 1, 0, "Amoxicillin 500", nullptr);
    worksheet_write_string(sheet, 1, 1, "Antibiotic", nullptr);
    worksheet_write_number(sheet, 1, 2, 3004, nullptr);
    worksheet_write_number(sheet, 1, 3, 0.12, percent);
    worksheet_write_number(sheet, 1, 4, 1200.5, rupees);
    worksheet_write_number(sheet, 1, 5, 1350, rupees);
    worksheet_write_number(sheet, 1, 6, 40, nullptr);
    worksheet_write_string(sheet, 1, 7, "AMX-2612", nullptr);
    // The last day of December here and the first day of March below are the two ends of a month.
    // Both must come back as day 1 of their month, so 2026-12-31 is expected as 2026-12-01.
    lxw_datetime december { 2026, 12, 31, 0, 0, 0 };
    worksheet_write_datetime(sheet, 1, 8, &december, monthYear);
    worksheet_write_number(sheet, 1, 9, 980.25, rupees);
    worksheet_write_string(sheet, 1, 10, "fridge", nullptr);
    // Cough syrup: the price and rate typed as text.
    worksheet_write_string(sheet, 2, 0, "Cough Syrup", nullptr);
    // The sign decides the meaning of a text rate: "18%" is 18, whereas the number cell in the row
    // above reaches 12 from 0.12. Category, HSN, MRP and purchase price are left unwritten in this
    // row, so it also covers cells that are absent altogether.
    worksheet_write_string(sheet, 2, 3, "18%", nullptr);
    worksheet_write_string(sheet, 2, 4, "\u20B91,200.50", nullptr);
    worksheet_write_number(sheet, 2, 6, 12, nullptr);
    worksheet_write_string(sheet, 2, 7, "CS-01", nullptr);
    lxw_datetime march { 2028, 3, 1, 0, 0, 0 };
    worksheet_write_datetime(sheet, 2, 8, &march, monthYear);
    // Closing is what writes the file and frees the workbook, so the bytes can be read only
    // afterwards, and book, sheet and the formats must not be touched again. A failed close or
    // open gives an empty array.
    if (workbook_close(book) != LXW_NO_ERROR)
        return {};
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Searches the whole widget tree below the given parent by object name. A label that does not
// exist gives "<missing>" instead of a crash, which also lets a data row expect that a label is
// absent.
QString labelText(QWidget *in, const char *name)
{
    auto *label = in->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<missing>");
}

QString buttonText(QWidget *in, const char *name)
{
    auto *button = in->findChild<QPushButton *>(QString::fromLatin1(name));
    return button ? button->text() : QStringLiteral("<missing>");
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot ending in _data first to fill the table
// for its namesake. The tests that store or read items build their own backend, so row counts
// start from nothing and do not depend on the order of the tests.
class TestItemImport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and before each data row. The staff id and permissions are static, so
    // without this the restricted staff member set in the access test would still be active in the
    // tests after it.
    void init() { AppGlobals::clearStaff(); }

    void gstCells_data()
    {
        QTest::addColumn<QVariant>("cell");
        QTest::addColumn<QString>("rate"); // "" when the row is invalid
        // A bare number below 1 is a fraction of one, so 0.18 gives 18, but exactly 1 is taken as
        // one percent and not as 100. With a percent sign the figure stands as written, which is
        // why "0.5 %" gives 0.5 and not 50.
        QTest::newRow("fraction") << QVariant(0.18) << "18";
        QTest::newRow("percent text") << QVariant(QStringLiteral("18%")) << "18";
        QTest::newRow("one") << QVariant(1.0) << "1";
        QTest::newRow("one percent") << QVariant(QStringLiteral("1%")) << "1";
        QTest::newRow("half percent") << QVariant(QStringLiteral("0.5 %")) << "0.5";
        QTest::newRow("empty") << QVariant() << "0";
        // A cell that holds a number among other words is refused rather than searched for its
        // digits. An empty cell is different: it counts as a rate of 0 and leaves the row valid.
        QTest::newRow("words") << QVariant(QStringLiteral("GST 12%")) << "";
        QTest::newRow("above 100") << QVariant(128.0) << "";
    }
    void gstCells()
    {
        QFETCH(QVariant, cell);
        QFETCH(QString, rate);
        const QList<ItemImportRow> rows = mapped({ "Name", "GST" }, { { QStringLiteral("Tea"), cell } });
        QCOMPARE(rows.size(), 1);
        // Refused cells still produce a row; the row carries the problem and names the column. The
        // count of 1 above holds for good and bad cells alike.
        if (rate.isEmpty()) {
            QVERIFY(!rows[0].isValid());
            QVERIFY2(rows[0].problem().contains(QStringLiteral("GST %")), qPrintable(rows[0].problem()));
        } else {
            QVERIFY2(rows[0].isValid(), qPrintable(rows[0].problem()));
            QCOMPARE(rows[0].gstRate, *Decimal::parse(rate));
        }
    }

    void numberCells_data()
    {
        QTest::addColumn<QVariant>("cell");
        QTest::addColumn<QString>("price"); // "" when the row is invalid
        QTest::newRow("number") << QVariant(19.99) << "19.99";
        // Currency sign, spaces and commas are dropped before the number is read, and the commas
        // may stand in either grouping: "1,50,000" is 150000 just as "1,200" is 1200.
        QTest::newRow("rupee and grouping") << QVariant(QStringLiteral("₹ 1,200")) << "1200";
        QTest::newRow("indian grouping") << QVariant(QStringLiteral("1,50,000")) << "150000";
        QTest::newRow("empty") << QVariant() << "0";
        QTest::newRow("letters after digits") << QVariant(QStringLiteral("12abc")) << "";
        QTest::newRow("negative") << QVariant(-5.0) << "";
        // 100 crore is 1,000,000,000, so 2e9 lies at twice that bound. Like the negative price, it
        // is a readable number that is refused for its range.
        QTest::newRow("beyond 100 crore") << QVariant(2e9) << "";
    }
    void numberCells()
    {
        QFETCH(QVariant, cell);
        QFETCH(QString, price);
        const QList<ItemImportRow> rows
            = mapped({ "Name", "Sale Price" }, { { QStringLiteral("Tea"), cell } });
        QCOMPARE(rows.size(), 1);
        if (price.isEmpty()) {
            QVERIFY(!rows[0].isValid());
            QVERIFY2(
                rows[0].problem().startsWith(QStringLiteral("Sale Price")), qPrintable(rows[0].problem()));
        } else {
            QVERIFY2(rows[0].isValid(), qPrintable(rows[0].problem()));
            QCOMPARE(rows[0].salePrice, *Decimal::parse(price));
        }
    }

    void expiryCells_data()
    {
        QTest::addColumn<QVariant>("cell");
        QTest::addColumn<QDate>("month"); // invalid date: the row is invalid
        // Spreadsheets store a date as a count of days, and 45717 is 2025-03-01. The ISO case
        // below starts from the 15th and still expects the 1st, because just the month is kept.
        QTest::newRow("serial day") << QVariant(45717.0) << QDate(2025, 3, 1);
        QTest::newRow("M/YY") << QVariant(QStringLiteral("3/25")) << QDate(2025, 3, 1);
        QTest::newRow("MM-YYYY") << QVariant(QStringLiteral("12-2026")) << QDate(2026, 12, 1);
        QTest::newRow("ISO date") << QVariant(QStringLiteral("2025-03-15")) << QDate(2025, 3, 1);
        QTest::newRow("month 13") << QVariant(QStringLiteral("13/2025")) << QDate();
        QTest::newRow("month name") << QVariant(QStringLiteral("Mar-25")) << QDate();
        // Read as a day count, 2025 would land in July 1905. The row must be refused instead, so
        // that a year typed alone does not turn into a wrong month.
        QTest::newRow("bare year") << QVariant(2025.0) << QDate();
        // A month the item owner would not store.
        QTest::newRow("year 9999") << QVariant(QStringLiteral("9999-01-01")) << QDate();
        QTest::newRow("12/9999") << QVariant(QStringLiteral("12/9999")) << QDate();
    }
    void expiryCells()
    {
        QFETCH(QVariant, cell);
        QFETCH(QDate, month);
        const QList<ItemImportRow> rows = mapped({ "Name", "Expiry" }, { { QStringLiteral("Tea"), cell } });
        QCOMPARE(rows.size(), 1);
        if (month.isValid()) {
            QVERIFY2(rows[0].isValid(), qPrintable(rows[0].problem()));
            QCOMPARE(rows[0].expiryMonth, std::optional<QDate>(month));
        } else {
            // The problem text opens with the column name followed by a quotation mark, so the
            // message quotes what the cell held.
            QVERIFY(!rows[0].isValid());
            QVERIFY2(
                rows[0].problem().startsWith(QStringLiteral("Expiry \"")), qPrintable(rows[0].problem()));
        }
    }

    void hsnLosesOneTrailingZero()
    {
        // Just an ending of exactly ".0" is cut. "30.00" ends in "00", so it is left whole rather
        // than shortened to "30.0" or "30".
        QCOMPARE(normalizeHsn("30.0"), QStringLiteral("30"));
        QCOMPARE(normalizeHsn("30.00"), QStringLiteral("30.00"));
        const QList<ItemImportRow> rows
            = mapped({ "Name", "HSN" }, { { QStringLiteral("Tea"), QStringLiteral("30.0") } });
        // The same rule has to apply on the way through a sheet. value(0) gives a default row if
        // nothing was read, so an empty result fails the comparison instead of indexing past the
        // end.
        QCOMPARE(rows.value(0).hsnCode, QStringLiteral("30"));
    }

    void headersNameTheirColumns()
    {
        // Leftmost wins; "Stock" and "Stock Qty" name nothing, so the stock is column G.
        const QList<ItemImportRow> rows = mapped({ "Item", "Name", "Rate", "Stock", "Stock Qty",
                                                     "Sale Price (₹)", "Opening?", "HSN/SAC", "Lot No" },
            { { QStringLiteral("Tea"), QStringLiteral("Other"), 30.0, 5.0, 6.0, 45.0, 7.0,
                QStringLiteral("0902"), QStringLiteral("L1") } });
        QCOMPARE(rows.size(), 1);
        const ItemImportRow &row = rows[0];
        QCOMPARE(row.name, QStringLiteral("Tea"));
        QCOMPARE(row.purchasePrice, dec("30"));
        QCOMPARE(row.salePrice, dec("45"));
        QCOMPARE(row.currentStock, dec("7"));
        QCOMPARE(row.hsnCode, QStringLiteral("0902"));
        QCOMPARE(row.batchNo, QStringLiteral("L1"));
        QCOMPARE(row.category, QStringLiteral("Other")); // column B by position
    }

    void unknownHeadersFallBackToPositions()
    {
        // With no heading recognised, columns A to G are read as name, category, HSN, GST, sale
        // price, MRP and stock. The number 902.0 must become the text "902" and the fraction 0.05
        // the rate 5.
        const QList<ItemImportRow> rows = mapped({ "a", "b", "c", "d", "e", "f", "g" },
            { { QStringLiteral("Tea"), QStringLiteral("Drinks"), 902.0, 0.05, 45.0, 50.0, 12.0 },
                { QStringLiteral("  "), QStringLiteral("no name") }, { QStringLiteral("Salt") } });
        QCOMPARE(rows.size(), 3); // the header row is no product; the nameless row is listed, not imported
        ItemImportRow tea;
        tea.name = "Tea";
        tea.category = "Drinks";
        tea.hsnCode = "902";
        tea.gstRate = dec("5");
        tea.salePrice = dec("45");
        tea.mrp = dec("50");
        tea.currentStock = dec("12");
        // Whole rows are compared, so batch number, expiry, purchase price and problems must also
        // have stayed at their defaults. Checking the fields one at a time would let a stray value
        // in one of those pass.
        QCOMPARE(rows[0], tea);
        QVERIFY(!rows[1].isValid());
        QCOMPARE(rows[1].problem(), QStringLiteral("Name is missing"));
        QCOMPARE(rows[1].category, QStringLiteral("no name"));
        QCOMPARE(rows[2], productRow("Salt"));
    }

    // The expiry header as shops write it, units and formats in brackets.
    void expiryHeadersByTheirWords_data()
    {
        QTest::addColumn<QString>("header");
        // Letter case, a full stop and anything in round or square brackets must not matter. The
        // heading text doubles as the name of the data row, so a failure shows which spelling
        // broke.
        for (const char *header : { "Expiry (MM/YY)", "Expiry Date (MM/YY)", "expiry date", "Exp.",
                 "Exp Date", "Date of Expiry", "EXPIRY [mm-yyyy]" })
            QTest::newRow(header) << QString::fromUtf8(header);
    }
    void expiryHeadersByTheirWords()
    {
        QFETCH(QString, header);
        const ItemImportReading reading = readItemImportSheet(
            test::xlsxWorkbook({ { QStringLiteral("Name"), header, QStringLiteral("Batch No (Lot)") },
                { QStringLiteral("Tea"), QStringLiteral("3/27"), QStringLiteral("T1") } }));
        QCOMPARE(reading.rows.size(), 1);
        QCOMPARE(reading.rows[0].expiryMonth, std::optional<QDate>(QDate(2027, 3, 1)));
        QCOMPARE(reading.rows[0].batchNo, QStringLiteral("T1"));
        // An empty list shows that both headings were matched by their words. The expiry stands in
        // column B here, a place that would mean the category if the heading were not understood.
        QCOMPARE(reading.unusedHeaders, QStringList());
    }

    void headersNoFieldReadsAreListed()
    {
        // "Stock" matches nothing but column G is read by its place; "Remarks" and "Rack" are read by
        // nothing.
        const ItemImportReading reading = readItemImportSheet(test::xlsxWorkbook(
            { { QStringLiteral("Name"), QStringLiteral("Category"), QStringLiteral("HSN"),
                  QStringLiteral("GST"), QStringLiteral("Sale Price"), QStringLiteral("MRP"),
                  QStringLiteral("Stock"), QStringLiteral("Remarks"), QString(), QStringLiteral("Rack") },
                { QStringLiteral("Tea") } }));
        // The nameless heading between the two is not reported, and the names keep their order in
        // the sheet. The one product has nothing but a name, so the list depends on the headings
        // and not on filled cells.
        QCOMPARE(reading.unusedHeaders, QStringList({ "Remarks", "Rack" }));
        QCOMPARE(unusedHeadersText(reading.unusedHeaders),
            QStringLiteral("Not imported: \"Remarks\", \"Rack\" match no field."));
    }

    void spreadsheetFileImportsWithItsExpiries()
    {
        // importItems is given no backend, yet its results are read through db below. The object
        // therefore has to exist before the import starts and stay alive until the last check.
        test::InventoryTestBackend db;
        const ItemImportReading reading = readItemImportSheet(spreadsheetStockList());
        QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
        QCOMPARE(reading.unusedHeaders, QStringList({ "Remarks" }));
        QCOMPARE(reading.rows.size(), 2);
        for (const ItemImportRow &row : reading.rows)
            QVERIFY2(row.isValid(), qPrintable(row.problem()));
        QCOMPARE(reading.rows[0].gstRate, dec("12"));
        QCOMPARE(reading.rows[0].salePrice, dec("1200.5"));
        QCOMPARE(reading.rows[0].purchasePrice, dec("980.25"));
        QCOMPARE(reading.rows[0].hsnCode, QStringLiteral("3004"));
        QCOMPARE(reading.rows[1].gstRate, dec("18"));
        QCOMPARE(reading.rows[1].salePrice, dec("1200.5"));

        const ItemImportOutcome outcome = test::await(importItems(reading.rows, ItemImportOptions {}));
        QCOMPARE(outcome.succeeded, 2);
        // The expiries are looked up by batch number in what was stored, not in the rows, so this
        // covers the write as well as the reading. December was written as the 31st and is stored
        // as the month's first day.
        const QList<std::pair<QString, QDate>> expected { { "AMX-2612", QDate(2026, 12, 1) },
            { "CS-01", QDate(2028, 3, 1) } };
        for (const auto &[batchNo, month] : expected) {
            const Records batches = db.rows("batches", "batch_no", batchNo);
            QCOMPARE(batches.size(), 1);
            QCOMPARE(batches[0].value("expiry_date").toString(), expiryMonthIso(month));
        }
    }

    void editKeepsWhatTheSheetDoesNotShow()
    {
        ItemImportRow row = productRow("Tea", "4");
        row.batchNo = "B7";
        row.expiryMonth = QDate(2027, 5, 1);
        row.purchasePrice = dec("31.5");
        // The two rows differ only in the field that could not be read: the sale price can be
        // corrected in the edit sheet, the purchase price is not shown there. Copying the row
        // before replacing its problems keeps the rest equal.
        row.problems.insert(ImportField::SalePrice, QStringLiteral("Sale Price must be a number"));
        ItemImportRow unreadablePrice = row;
        unreadablePrice.problems
            = { { ImportField::PurchasePrice, QStringLiteral("Purchase Price must be a number") } };

        ItemImportEdit edit = editOf(row);
        // Just two texts are changed. Batch B7, the expiry and the purchase price of 31.5 must be
        // carried over from the row passed to applyEdit, and the sale price problem must go once
        // 45 has been read.
        edit.name = QStringLiteral("Green Tea");
        edit.salePrice = QStringLiteral("45");
        const ItemImportEditResult fixed = applyEdit(row, edit);
        QVERIFY(fixed.row);
        ItemImportRow expected = row;
        expected.name = QStringLiteral("Green Tea");
        expected.salePrice = dec("45");
        expected.problems.clear();
        QCOMPARE(*fixed.row, expected);

        // A problem in a field the sheet does not show stays with the row.
        const ItemImportEditResult kept = applyEdit(unreadablePrice, editOf(unreadablePrice));
        // A result that holds a row means the edit was accepted, which is separate from the row
        // being valid. Here nothing was typed wrongly, so the edit succeeds while the row stays
        // out of the import because of its purchase price.
        QVERIFY(kept.row);
        QVERIFY(!kept.row->isValid());
        QCOMPARE(kept.row->problem(), QStringLiteral("Purchase Price must be a number"));
    }

    void aNameAlreadyHeldIsListedNotDuplicated()
    {
        test::InventoryTestBackend db;
        QCOMPARE(
            test::await(importItem(productRow("Paracetamol 650", "5"), ItemImportOptions {}, db.companyId()))
                .kind,
            ItemImportResult::Kind::Made);
        // Names match without regard to case, both against stored items and against earlier rows
        // of the same list. The underscore and the percent sign are wildcards in SQL patterns, so
        // these names also check that they are compared literally: "Cetirizine%10" must be a
        // product of its own and not a match for "Cetirizine_10".
        const QList<ItemImportRow> rows { productRow("paracetamol 650", "3"),
            productRow("Cetirizine_10", "2"), productRow("CETIRIZINE_10", "1"), productRow("Cetirizine%10") };
        const ItemImportOutcome outcome = test::await(importItems(rows, ItemImportOptions {}));
        QCOMPARE(outcome.succeeded, 2);
        QCOMPARE(outcome.existing, QStringList({ "paracetamol 650", "CETIRIZINE_10" }));
        // One item was there before and two rows were new, "Cetirizine_10" and "Cetirizine%10",
        // which makes 3. The held product keeps its stock of 5; the 3 from the matching row is not
        // added by this call.
        QCOMPARE(db.rows("items").size(), 3);
        QCOMPARE(db.rows("items", "name", "Paracetamol 650").value(0).value("current_stock").toDouble(), 5.0);
        QCOMPARE(existingText(outcome.existing),
            QStringLiteral(
                "2 products are already in your inventory and not imported: paracetamol 650, CETIRIZINE_10"));
    }

    void tenRowsImportWithTheirBatches()
    {
        test::InventoryTestBackend db;
        QList<QVariantList> sheet { { QStringLiteral("Name"), QStringLiteral("Opening Stock"),
            QStringLiteral("Batch No"), QStringLiteral("Expiry"), QStringLiteral("Purchase Price") } };
        for (int i = 1; i <= 10; ++i)
            sheet.append({ QStringLiteral("Item %1").arg(i), double(i), QStringLiteral("B%1").arg(i),
                QStringLiteral("3/27"), 10.5 });
        // The backend refuses a name beyond its column's length.
        sheet[7][0] = QString(10001, QLatin1Char('n'));
        const ItemImportReading reading = readItemImportSheet(test::xlsxWorkbook(sheet));
        QCOMPARE(reading.rows.size(), 10);

        const ItemImportOutcome outcome = test::await(importItems(reading.rows, ItemImportOptions {}));
        QCOMPARE(outcome.succeeded, 9);
        QCOMPARE(outcome.failed, 1);
        const Records items = db.rows("items");
        QCOMPARE(items.size(), 9);
        // Nine batches for nine items: the refused product must not leave a batch behind without
        // an item.
        QCOMPARE(db.rows("batches").size(), 9);
        for (const Record &item : items) {
            QVERIFY(item.value("name").toString().size() < 100);
            const Records batches = db.rows("batches", "item_id", item.value("id").toString());
            QCOMPARE(batches.size(), 1);
            // The number after "Item " ties an item to its own batch. "Item 3" gives 3, so its
            // batch must be B3 with a stock of 3, and a batch attached to the wrong item would be
            // noticed.
            const int n = item.value("name").toString().mid(5).toInt();
            QCOMPARE(batches[0].value("batch_no").toString(), QStringLiteral("B%1").arg(n));
            QCOMPARE(batches[0].value("batch_stock").toDouble(), double(n));
            QCOMPARE(batches[0].value("purchase_price").toDouble(), 10.5);
            QCOMPARE(item.value("purchase_price").toDouble(), 10.5); // as Add Product keeps it
            QCOMPARE(batches[0].value("expiry_date").toString(), expiryMonthIso(QDate(2027, 3, 1)));
            QCOMPARE(item.value("current_stock").toDouble(), double(n));
            QCOMPARE(item.value("company_id").toString(), db.companyId());
        }
    }

    void optionsDecideTheBatch_data()
    {
        QTest::addColumn<ItemImportOptions>("options");
        QTest::addColumn<ItemImportRow>("row");
        QTest::addColumn<QString>("batchNo"); // "" when no batch is made
        QTest::addColumn<double>("batchStock");
        QTest::addColumn<double>("itemStock");
        const ItemImportOptions all;
        // A row with stock but no batch text still gets a batch, under the number "0000". The same
        // number is used when the batch number is given but its option is unticked.
        QTest::newRow("stock 10, no batch text") << all << productRow("Tea", "10") << "0000" << 10.0 << 10.0;
        ItemImportOptions noStock = all;
        noStock.stockQuantity = false;
        // The 5 in the row must reach neither the item nor the batch. A batch is still expected,
        // with a stock of 0.
        QTest::newRow("stock unticked") << noStock << productRow("Tea", "5") << "0000" << 0.0 << 0.0;
        ItemImportOptions noBatchNo = all;
        noBatchNo.batchNo = false;
        ItemImportRow withBatch = productRow("Tea", "2");
        withBatch.batchNo = "B12";
        QTest::newRow("batch no unticked") << noBatchNo << withBatch << "0000" << 2.0 << 2.0;
        // With no stock, batch number or expiry there is nothing to keep in a batch, so none is
        // made. An expiry alone, in the next case, is enough to need one.
        QTest::newRow("nothing for a batch") << all << productRow("Tea") << "" << 0.0 << 0.0;
        ItemImportRow expiring = productRow("Tea");
        expiring.expiryMonth = QDate(2026, 1, 1);
        QTest::newRow("expiry alone") << all << expiring << "0000" << 0.0 << 0.0;
        ItemImportOptions none;
        // All nine options are off, and the row brings a batch number and a stock of 2. No batch
        // may appear, so the options must be applied before it is decided whether the row needs
        // one.
        none = { false, false, false, false, false, false, false, false, false };
        QTest::newRow("all unticked") << none << withBatch << "" << 0.0 << 0.0;
    }
    void optionsDecideTheBatch()
    {
        QFETCH(ItemImportOptions, options);
        QFETCH(ItemImportRow, row);
        QFETCH(QString, batchNo);
        QFETCH(double, batchStock);
        QFETCH(double, itemStock);
        test::InventoryTestBackend db;
        const QString id = test::await(importItem(row, options, db.companyId())).itemId;
        const Record item = db.maybeRow("items", id).value_or(Record());
        QCOMPARE(item.value("current_stock").toDouble(), itemStock);
        const Records batches = db.rows("batches", "item_id", id);
        QCOMPARE(batches.size(), batchNo.isEmpty() ? 0 : 1);
        if (!batchNo.isEmpty()) {
            QCOMPARE(batches[0].value("batch_no").toString(), batchNo);
            QCOMPARE(batches[0].value("batch_stock").toDouble(), batchStock);
        }
        // Of the data rows, just the last one turns the category off. Comparing the full list of
        // keys makes a field that is sent although it was unticked show up, even if its value
        // equals the default.
        if (!options.category) {
            // Only the company and the name: the rest is left to the table's defaults.
            QCOMPARE(
                importItemRow(row, options, db.companyId()).keys(), QStringList({ "company_id", "name" }));
        }
    }
    void screenNeedsTheCreateRight()
    {
        test::InventoryTestBackend db;
        // A staff member with the view right and no other. The rights have to be in place before
        // the screen is constructed, because the test looks at the widgets straight after
        // construction, without any further step.
        AppGlobals::activeStaffId = QStringLiteral("staff-1");
        AppGlobals::activeStaffPermissions
            = QJsonObject { { "inventory", QJsonObject { { "view", true } } } };
        BulkImportScreen screen;
        QCOMPARE(labelText(&screen, "screenTitle"), QStringLiteral("Access Denied"));
        QVERIFY(!screen.findChild<QPushButton *>("chooseFileButton"));
    }

    void pickedFileFillsThePreview()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        PickedFile picked(test::xlsxWorkbook(tenProductSheet()));
        BulkImportScreen screen;
        // The button text is read before and after the pick, since it changes from choosing to
        // changing the file. The arrow and cloud signs are added by the screen: the plain text
        // function gives "Import 1 Products" without one.
        QCOMPARE(buttonText(&screen, "chooseFileButton"), QStringLiteral("\u21E7 Choose Excel File (.xlsx)"));
        test::await(screen.pickAndParseExcel());
        QCOMPARE(picked.dialog->offered().value(0), QStringList({ "xlsx", "xls" }));
        QCOMPARE(screen.rowsModel().rows().size(), 10);
        QCOMPARE(labelText(&screen, "validRowsBadge"), QStringLiteral("10 valid rows"));
        QCOMPARE(labelText(&screen, "previewTitle"), QStringLiteral("Preview (10 rows)"));
        QCOMPARE(buttonText(&screen, "importRowsButton"), QStringLiteral("\u2601 Import 10 Products"));
        QCOMPARE(buttonText(&screen, "chooseFileButton"), QStringLiteral("\u21E7 Change File"));
    }

    // Crafted files end in one message and leave no rows.
    void hostileFilesImportNothing_data()
    {
        QTest::addColumn<QByteArray>("file");
        // A zip archive keeps its directory at the end, so the first 300 bytes have lost it. The
        // other two cases are complete archives whose sheet content is out of bounds.
        QTest::newRow("truncated") << test::xlsxWorkbook(tenProductSheet()).left(300);
        // XFD is column 16,384, the last one an xlsx sheet can have. The reference here is far
        // longer, and turning its letters into a column index must end in an error instead of a
        // huge or wrapped number.
        QTest::newRow("column beyond XFD") << test::zipPackage({ { "xl/worksheets/sheet1.xml",
            test::sheetXml("<row><c r=\"A1\" t=\"inlineStr\"><is><t>Name</t></is></c></row>"
                           "<row><c r=\"ZZZZZZZZZZZZZZZ2\"><v>1</v></c></row>") } });
        // The text is 10,485,760 bytes long, while a spreadsheet cell holds at most 32,767
        // characters. The whole file is refused; the cell is not cut to length.
        QTest::newRow("10 MB cell") << test::zipPackage({ { "xl/worksheets/sheet1.xml",
            test::sheetXml("<row><c t=\"inlineStr\"><is><t>" + QByteArray(10 * 1024 * 1024, 'x')
                + "</t></is></c></row>") } });
    }
    void hostileFilesImportNothing()
    {
        QFETCH(QByteArray, file);
        test::InventoryTestBackend db;
        test::TestWindow window;
        PickedFile picked(file);
        BulkImportScreen screen;
        // The spy must be attached before the file is picked, as it records only signals sent
        // after its creation. Exactly one message is expected, so an error reported at two levels
        // would fail the test.
        QSignalSpy notes(&screen, &BulkImportScreen::notified);
        test::await(screen.pickAndParseExcel());
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes[0][0].toString().startsWith(QStringLiteral("Error parsing file: ")),
            qPrintable(notes[0][0].toString()));
        QVERIFY(screen.rowsModel().rows().isEmpty());
        // The screen is never shown, so isVisible would be false for its children in any case.
        // isVisibleTo asks whether the widget would show if the screen did, which is what matters
        // here.
        QVERIFY(screen.findChild<QWidget *>("importEmptyState")->isVisibleTo(&screen));
    }

    void editSheetReadsItsFields()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        PickedFile picked(test::xlsxWorkbook(tenProductSheet()));
        BulkImportScreen screen;
        test::await(screen.pickAndParseExcel());
        const ItemImportRow before = screen.rowsModel().rows().at(0);

        // Runs one whole edit of the first row and returns the message it was refused with, or an
        // empty string if it was accepted. The task has opened the sheet by the time the call
        // returns, so the sheet can be looked up on the next line.
        auto edit = [&](const char *input, const QString &text) {
            QCoro::Task<void> editing = screen.previewAndEditRow(0);
            auto *sheet = window.overlay<BulkImportEditSheet>();
            if (!sheet)
                return QStringLiteral("<no sheet>");
            // Connected before saving, because a refusal is sent while saveChanges runs.
            QSignalSpy refused(sheet, &BulkImportEditSheet::refused);
            sheet->findChild<QLineEdit *>(QString::fromLatin1(input))->setText(text);
            sheet->saveChanges();
            const QString message = refused.isEmpty() ? QString() : refused.first().first().toString();
            // An accepted edit closes the sheet by itself, a refused one leaves it open. It has to
            // be closed by hand then, since the task waits for the sheet and the await below would
            // not finish.
            if (window.overlay<BulkImportEditSheet>())
                window.navigator().closeTopmost();
            test::await(std::move(editing));
            return message;
        };

        QCOMPARE(edit("importSalePriceInput", QStringLiteral("abc")),
            QStringLiteral("Sale Price must be a number"));
        QCOMPARE(screen.rowsModel().rows().at(0), before);

        QCOMPARE(edit("importSalePriceInput", QStringLiteral("1,500")), QString());
        // The price goes from 41 to 1500 with the comma accepted as in a cell. The rate is checked
        // because the sheet shows it as text and reads it back on saving: it must remain 5 even
        // though the user changed another field.
        QCOMPARE(screen.rowsModel().rows().at(0).salePrice, dec("1500"));
        QCOMPARE(screen.rowsModel().rows().at(0).gstRate, dec("5"));

        // A blank name is not refused like a bad number; it is saved and makes the row invalid.
        // The badge and the import button must both follow, from 10 to 9, while the row stays in
        // the list under a placeholder.
        QCOMPARE(edit("importNameInput", QStringLiteral("  ")), QString());
        QVERIFY(!screen.rowsModel().rows().at(0).isValid());
        QCOMPARE(screen.rowsModel().index(0).data().toString(), QStringLiteral("(Missing name)"));
        QCOMPARE(labelText(&screen, "validRowsBadge"), QStringLiteral("9 valid rows"));
        QCOMPARE(buttonText(&screen, "importRowsButton"), QStringLiteral("\u2601 Import 9 Products"));
    }

    void importRunClosesTheScreenWithTrue()
    {
        test::InventoryTestBackend db;
        test::TestWindow window;
        QList<QVariantList> sheet = tenProductSheet();
        // "Item 4" passes the reader and counts as valid, so the confirmation still speaks of 10
        // products. It fails only at the backend, which gives the 9 and 1 in the result.
        sheet[4][0] = QString(10001, QLatin1Char('n')); // beyond the column's length
        PickedFile picked(test::xlsxWorkbook(sheet));
        auto *pushed = new BulkImportScreen;
        // The task from push finishes when the screen is closed and carries the value it was
        // closed with. It is held until the end of the test so that this value can be checked.
        QCoro::Task<QVariant> closing = window.navigator().push(pushed);
        test::await(pushed->pickAndParseExcel());

        // importRows waits for the user twice, at the confirmation and at the result. It is
        // therefore started without awaiting it; the test answers the dialogs while the event loop
        // runs and awaits the task at the end.
        QCoro::Task<void> importing = pushed->importRows();
        QTRY_VERIFY_WITH_TIMEOUT(window.overlay<ConfirmDialog>(), test::kWorkDeadlineMs);
        QCOMPARE(window.overlay<ConfirmDialog>()->findChild<QLabel *>("confirmText")->text(),
            QStringLiteral(
                "Import 10 products into your inventory?\n\nA product whose name is already in your "
                "inventory is not added a second time."));
        window.overlay<ConfirmDialog>()->findChild<QPushButton *>("confirmActionButton")->click();
        // The confirmation may still be on top just after the click, and other work runs before
        // the result opens. Waiting for the object name makes sure that the right dialog is read.
        QTRY_VERIFY_WITH_TIMEOUT(
            window.overlay<QDialog>() && window.overlay<QDialog>()->objectName() == "importResultDialog",
            test::kWorkDeadlineMs);
        QDialog *result = window.overlay<QDialog>();
        QCOMPARE(labelText(result, "importedText"), QStringLiteral("9 products imported successfully!"));
        QCOMPARE(labelText(result, "failedText"), QStringLiteral("1 failed."));
        // Closing it without "Done" still ends the screen, so nothing is imported twice.
        window.navigator().closeTopmost();
        test::await(std::move(importing));
        QCOMPARE(test::await(std::move(closing)), QVariant(true));
        QCOMPARE(db.rows("items").size(), 9);
        QCOMPARE(db.rows("batches").size(), 9);
    }

    // Rows naming a product already held (or an earlier row): asked once,
    // their stock goes to that product as a batch through its stock, or
    // they are kept out and listed; never a second product.
    void aNameAlreadyHeldIsAskedOnce_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("paracetamol"); // its batches, "number=stock"
        QTest::addColumn<double>("paracetamolStock");
        QTest::addColumn<QStringList>("cetirizine");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("keptOut");
        // Adding stock: the held product has a stock of 5 and no batch, so that 5 becomes the
        // batch "OPENING" and the sheet's 20 the batch "PCM-9", 25 together. The row with a stock
        // of 0 has nothing to add and is listed as kept out.
        QTest::newRow("Add Stock") << "confirmActionButton" << QStringList { "OPENING=5", "PCM-9=20" } << 25.0
                                   << QStringList { "CT-1=4", "CT-2=6" }
                                   << "Stock added to 2 products already in your inventory: paracetamol "
                                      "650, CETIRIZINE 10"
                                   << "1 product is already in your inventory and not imported: "
                                      "Paracetamol 650";
        // Keeping out: the held product stays at 5 and gets no batch, not even one for its old
        // stock. "Cetirizine 10" is new and keeps its own CT-1, while the later row with CT-2 is
        // listed.
        QTest::newRow("Keep Out") << "confirmCancelButton" << QStringList {} << 5.0
                                  << QStringList { "CT-1=4" } << "<missing>"
                                  << "3 products are already in your inventory and not imported: "
                                     "paracetamol 650, CETIRIZINE 10, Paracetamol 650";
    }
    void aNameAlreadyHeldIsAskedOnce()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, paracetamol);
        QFETCH(double, paracetamolStock);
        QFETCH(QStringList, cetirizine);
        QFETCH(QString, added);
        QFETCH(QString, keptOut);
        test::InventoryTestBackend db;
        test::TestWindow window;
        // Inserted directly as an item with stock and no batch row, a state the import must be
        // able to add to. Its price of 1.1 differs from the sheet's 1.25, so the two batches can
        // be told apart by price.
        const QString held = db.insert("items",
            { { "company_id", db.companyId() }, { "name", "Paracetamol 650" }, { "current_stock", 5 },
                { "purchase_price", 1.1 } });
        QList<QVariantList> sheet { { QStringLiteral("Name"), QStringLiteral("Category"),
            QStringLiteral("HSN"), QStringLiteral("GST"), QStringLiteral("Sale Price"), QStringLiteral("MRP"),
            QStringLiteral("Opening Stock"), QStringLiteral("Batch No"), QStringLiteral("Expiry"),
            QStringLiteral("Purchase Price") } };
        // Builds a line in the order of the header above: the name, five empty cells from Category
        // to MRP, then stock, batch, expiry and purchase price. A null batch becomes an empty
        // cell, not empty text.
        const auto line = [](const char *name, double stock, const char *batch, QVariant expiry = {},
                              QVariant price = {}) {
            return QVariantList { QString::fromUtf8(name), {}, {}, {}, {}, {}, stock,
                batch ? QVariant(QString::fromUtf8(batch)) : QVariant(), expiry, price };
        };
        sheet << line("paracetamol 650", 20, "PCM-9", QStringLiteral("6/27"), 1.25)
              << line("Cetirizine 10", 4, "CT-1") << line("CETIRIZINE 10", 6, "CT-2")
              << line("Paracetamol 650", 0, nullptr, {}, QStringLiteral("x"))
              << line("Paracetamol 650 ", 0, nullptr);
        PickedFile picked(test::xlsxWorkbook(sheet));
        auto *pushed = new BulkImportScreen;
        QCoro::Task<QVariant> closing = window.navigator().push(pushed);
        test::await(pushed->pickAndParseExcel());
        QCOMPARE(pushed->rowsModel().validRows().size(), 4); // the unreadable price stays out

        QCoro::Task<void> importing = pushed->importRows();
        QTRY_VERIFY_WITH_TIMEOUT(window.overlay<ConfirmDialog>(), test::kWorkDeadlineMs);
        window.overlay<ConfirmDialog>()->findChild<QPushButton *>("confirmActionButton")->click();
        // Both questions are ConfirmDialogs, so the type alone could match the first one before it
        // has gone. The window title tells them apart.
        QTRY_VERIFY_WITH_TIMEOUT(window.overlay<ConfirmDialog>()
                && window.overlay<ConfirmDialog>()->windowTitle() == "Already in Inventory",
            test::kWorkDeadlineMs);
        ConfirmDialog *asked = window.overlay<ConfirmDialog>();
        // One question covers all three rows. "CETIRIZINE 10" is among them though nothing of that
        // name was stored before the run: it repeats an earlier row of the sheet.
        QCOMPARE(asked->findChild<QLabel *>("confirmText")->text(),
            QStringLiteral("3 products are already in your inventory: paracetamol 650, CETIRIZINE 10, "
                           "Paracetamol 650\n\nAdd their stock to the existing products as a new batch, "
                           "or keep these rows out of the import?"));
        QCOMPARE(asked->findChild<QPushButton *>("confirmCancelButton")->text(), QStringLiteral("Keep Out"));
        asked->findChild<QPushButton *>(button)->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            window.overlay<QDialog>() && window.overlay<QDialog>()->objectName() == "importResultDialog",
            test::kWorkDeadlineMs);
        QDialog *result = window.overlay<QDialog>();
        QCOMPARE(labelText(result, "importedText"), QStringLiteral("1 product imported successfully!"));
        QCOMPARE(labelText(result, "stockAddedText"), added);
        QCOMPARE(labelText(result, "existingText"), keptOut);
        window.navigator().closeTopmost();
        test::await(std::move(importing));
        QCOMPARE(test::await(std::move(closing)), QVariant(true));

        // Lists an item's batches as "number=stock", for example "PCM-9=20", since arg writes a
        // whole double without decimals. Sorting makes the comparison independent of the order in
        // which the backend returns its rows.
        const auto batchesOf = [&db](const QString &item) {
            QStringList out;
            for (const Record &row : db.rows("batches", "item_id", item))
                out << QStringLiteral("%1=%2")
                           .arg(row.value("batch_no").toString())
                           .arg(row.value("batch_stock").toDouble());
            out.sort();
            return out;
        };
        // Two items in both cases, the held product and one new one. The choice moves stock and
        // never adds a product.
        QCOMPARE(db.rows("items").size(), 2);
        QCOMPARE(batchesOf(held), paracetamol);
        QCOMPARE(db.number("items", held, "current_stock"), paracetamolStock);
        // When the rows are kept out there is no such batch and the loop does nothing; the batch
        // list above has already settled how many there must be. The same goes for the "OPENING"
        // loop below, where the price is the held item's own 1.1.
        for (const Record &batch : db.rows("batches", "batch_no", "PCM-9")) {
            QCOMPARE(batch.value("expiry_date").toString(), expiryMonthIso(QDate(2027, 6, 1)));
            QCOMPARE(batch.value("purchase_price").toDouble(), 1.25);
        }
        for (const Record &batch : db.rows("batches", "batch_no", "OPENING"))
            QCOMPARE(batch.value("purchase_price").toDouble(), 1.1);
        const Records cetirizines = db.rows("items", "name", "Cetirizine 10");
        QCOMPARE(cetirizines.size(), 1);
        QCOMPARE(batchesOf(cetirizines[0].value("id").toString()), cetirizine);
    }

    // The badge, the preview title and the button keep the plural for 1, while the confirmation
    // and the result text inflect. Zero takes the plural. These exact strings are the expected
    // ones, so changing a text means changing it here too.
    void pluralFormsAsShown()
    {
        QCOMPARE(validRowsBadge(1), QStringLiteral("1 valid rows"));
        QCOMPARE(previewTitle(1), QStringLiteral("Preview (1 rows)"));
        QCOMPARE(importButtonText(1), QStringLiteral("Import 1 Products"));
        QVERIFY(confirmImportText(1).startsWith(QStringLiteral("Import 1 product into")));
        QCOMPARE(importedText(1), QStringLiteral("1 product imported successfully!"));
        QCOMPARE(importedText(0), QStringLiteral("0 products imported successfully!"));
    }
};

// Supplies main with an application object, which the widgets in these tests need before they can
// be created. The moc output is included below because the Q_OBJECT class is defined in this
// source and not in a header.
QTEST_MAIN(TestItemImport)
#include "test_item_import.moc"
