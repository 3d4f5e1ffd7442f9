#pragma once

#include "backend/query.h"

#include <QString>

// The texts of a return note's row in its list and options.
namespace sorvik::documents {

// The note's number, or "-" when it has none.
QString noteNumberText(const backend::Record &note, const QString &numberColumn);

// The embedded party's name (or "-"), " · ", and the date part of `dateColumn`.
QString notePartyAndDate(const backend::Record &note, const QString &dateColumn);

} // namespace sorvik::documents
