#pragma once

#include "backend/query.h"

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <utility>

// The first check of an owner that is handed texts: a text longer than its
// column takes (schema/text_lengths.h) is refused by its length alone, as
// both backends would refuse it (22001), before anything reads it
// character by character or copies it. A text of hundreds of megabytes
// costs nothing more to refuse than one of a hundred characters.
namespace sorvik::backend {

// Each text value of `row` against its column of `table`, measured where
// the row keeps it (stored_text.h): a plain ASCII text is never copied.
void refuseLongTexts(const QString &table, const Record &row);

// Texts held apart from a row, each with the column it is written to, as
// typed: blanks at either end do not count, the owners trimming them.
using ColumnText = std::pair<QString, QStringView>;
void refuseLongTexts(const QString &table, std::initializer_list<ColumnText> texts);

} // namespace sorvik::backend
