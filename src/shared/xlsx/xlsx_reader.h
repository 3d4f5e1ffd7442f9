#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Reads the first worksheet of an XLSX workbook into a table of cell texts.
// Files come from outside, so every step is bounded: the file, each unpacked
// part, the rows, the columns, each cell and the whole table. Anything beyond
// a bound, a file that is no ZIP and a part that is no XML fail the whole
// read with a message; a read never returns part of a sheet.
namespace sorvik::xlsx {

struct Limits
{
    qint64 maxFileBytes = 20 * 1024 * 1024;
    qint64 maxPartBytes = 100 * 1024 * 1024; // one unpacked ZIP entry
    int maxColumns = 16384; // A..XFD
    int maxRows = 1048576;
    int maxCellChars = 32767;
    // Cells of the table once rows are padded to their last column; keeps a
    // sheet of far-right cells from taking the memory a full grid would.
    qint64 maxCells = 4000000;
};

// The sheet in sheet order; each row holds one text per column up to its
// last cell ("" where no cell stood). Rows without cells are left out.
// Number cells come in their shortest decimal form ("19.99", "30").
using RawTable = QList<QStringList>;

struct ReadResult
{
    RawTable rows;
    QString error; // empty when the read succeeded
    // The sheet's 1-based number of each row in `rows` (rows without cells
    // leave gaps).
    QList<int> rowNumbers;

    bool ok() const { return error.isEmpty(); }
};

ReadResult readFirstSheet(const QByteArray &bytes, const Limits &limits = {});

// The 0-based column of a reference such as "C7" ("A" when it starts with
// no capital letter); -1 beyond `maxColumns`.
int columnIndexFromRef(QStringView reference, int maxColumns = 16384);

} // namespace sorvik::xlsx
