#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QVariant>

#include <xlsxwriter.h>
#include <zip.h>

#include <utility>

// Workbooks for reader and import tests: real files written with
// libxlsxwriter, and raw ZIP packages for shapes it never writes.
namespace sorvik::test {

struct WorkbookOptions
{
    // libxlsxwriter writes inline strings in this mode, shared strings otherwise.
    bool inlineStrings = false;
};

// A QString cell is a string, a number cell a number, an invalid QVariant no cell.
inline QByteArray xlsxWorkbook(const QList<QVariantList> &rows, WorkbookOptions options = {})
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("book.xlsx")).toUtf8();
    lxw_workbook_options lxwOptions {};
    lxwOptions.constant_memory = options.inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(path.constData(), &lxwOptions);
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QVariant &cell = rows[r][c];
            if (cell.typeId() == QMetaType::QString)
                worksheet_write_string(
                    sheet, lxw_row_t(r), lxw_col_t(c), cell.toString().toUtf8().constData(), nullptr);
            else if (cell.isValid())
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), cell.toDouble(), nullptr);
        }
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        return {};
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A ZIP archive of the given parts, in order.
inline QByteArray zipPackage(const QList<std::pair<QString, QByteArray>> &parts)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("package.zip")).toUtf8();
    int error = 0;
    zip_t *archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return {};
    QList<QByteArray> kept; // libzip reads the buffers at close
    for (const auto &[name, bytes] : parts) {
        kept.append(bytes);
        zip_source_t *source
            = zip_source_buffer(archive, kept.last().constData(), zip_uint64_t(kept.last().size()), 0);
        zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return {};
    }
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A worksheet part around the given <row> elements.
inline QByteArray sheetXml(const QByteArray &rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        + rows + "</sheetData></worksheet>";
}

} // namespace sorvik::test
