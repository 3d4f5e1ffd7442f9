#pragma once

#include <QString>

// The most characters a text column takes, where the column holds
// something people type and read on one line or a note: names 150,
// document, batch and receipt numbers 50, notes and addresses 1,000. Both
// backends refuse a longer value on every write (22001); rows stored before
// keep theirs.
namespace sorvik::backend::schema {

inline constexpr qsizetype kNameLength = 150;
inline constexpr qsizetype kNumberLength = 50;
inline constexpr qsizetype kNoteLength = 1000;
// Every other text column: enough for anything typed, far below what would
// slow every list that reads it.
inline constexpr qsizetype kTextLength = 10000;

// The column's length, or 0 when it takes the general text length only.
qsizetype textLengthOf(const QString &table, const QString &column);

// The most characters the column takes: its own length, else kTextLength.
qsizetype textLimitOf(const QString &table, const QString &column);

} // namespace sorvik::backend::schema
