// The purchase import's spreadsheet way: reading and mapping a supplier's
// bill of 2,000 lines, as the import screen does before the editor opens
// (target: under 300 ms in an optimised build).
#include "features/purchases/import/purchase_sheet_rows.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Goes through a real file because the workbook is opened by path. The bytes are read back before
// the temporary folder goes with its QTemporaryDir; a file that can't be reopened gives an empty
// array.
QByteArray purchaseBenchSheet(int lines)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("bill.xlsx")).toUtf8();
    lxw_workbook *book = workbook_new(path.constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    const char *header[] = { "Item", "Batch", "Qty", "Free", "Rate", "Sale", "MRP", "GST", "Expiry", "HSN" };
    for (lxw_col_t c = 0; c < 10; ++c)
        worksheet_write_string(sheet, 0, c, header[c], nullptr);
    // Row 0 holds the headings, so the lines fill rows 1 to `lines`.
    for (lxw_row_t r = 1; r <= lxw_row_t(lines); ++r) {
        worksheet_write_string(
            sheet, r, 0, QStringLiteral("Product %1").arg(r).toUtf8().constData(), nullptr);
        // Each third line (3, 6, 9) has its Batch cell left out, so the reading also meets gaps.
        if (r % 3)
            worksheet_write_string(sheet, r, 1, QStringLiteral("B%1").arg(r).toUtf8().constData(), nullptr);
        worksheet_write_number(sheet, r, 2, double(r % 40 + 1), nullptr);
        worksheet_write_number(sheet, r, 3, double(r % 3), nullptr);
        worksheet_write_number(sheet, r, 4, 10.5 + r % 100, nullptr);
        // A price kept as text, with a currency sign and a thousands comma, which the reading has
        // to parse.
        worksheet_write_string(sheet, r, 5, "\u20B91,250", nullptr);
        worksheet_write_number(sheet, r, 6, 15 + r % 100, nullptr);
        // Text in two forms, "18%" on odd rows and a bare "12" on even ones.
        worksheet_write_string(sheet, r, 7, r % 2 ? "18%" : "12", nullptr);
        // Months stay within 1 to 12: row 11 gives "12/2027", row 12 "1/2027".
        worksheet_write_string(
            sheet, r, 8, QStringLiteral("%1/2027").arg(r % 12 + 1).toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, r, 9, "30049099", nullptr);
    }
    // Closing is what writes the file, so it has to come before the read.
    workbook_close(book);
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BM_PurchaseSheet2000Lines(benchmark::State &state)
{
    // Made once outside the loop, so building the sheet is not timed.
    const QByteArray bytes = purchaseBenchSheet(2000);
    for (auto _ : state) {
        const sorvik::purchases::PurchaseImportReading reading = sorvik::purchases::readPurchaseSheet(bytes);
        // A reading that lost lines would look faster than it is, so it ends the run as an error.
        if (reading.rows.size() != 2000) {
            state.SkipWithError("the sheet did not give 2,000 lines");
            break;
        }
        benchmark::DoNotOptimize(reading);
    }
}
BENCHMARK(BM_PurchaseSheet2000Lines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
