#pragma once

#include <QString>

namespace sorvik::backend {

// A new row id: a UUID whose first 48 bits are the time in milliseconds
// (version 7), so ids made one after another sort in that order and new
// rows land at the end of every index keyed by id instead of on random
// pages. Ids made in the same millisecond count up in the next 12 bits.
QString newRowId();

} // namespace sorvik::backend
