/*
 * Works out the date range a picker offers and pulls dates into it. Both ranges start on the same
 * day and share one rule for the end, differing only in the fixed last date.
 */
#include "shared/desktop/date_bounds.h"

#include <algorithm>

namespace sorvik {

namespace {

DateBounds boundsEndingNoSoonerThanFiveYears(const QDate &fixedLast, const QDate &today)
{
    // The later date wins: with a fixed end of 1 January 2035, a today of 10 March 2031 moves the
    // end to 10 March 2036, while a today in 2026 leaves it at 2035.
    return DateBounds { QDate(2020, 1, 1), std::max(fixedLast, today.addYears(5)) };
}

} // namespace

DateBounds documentDateBounds(const QDate &today)
{
    return boundsEndingNoSoonerThanFiveYears(QDate(2035, 1, 1), today);
}

DateBounds expiryDateBounds(const QDate &today)
{
    return boundsEndingNoSoonerThanFiveYears(QDate(2050, 1, 1), today);
}

QDate clampToBounds(const QDate &date, const DateBounds &bounds)
{
    // An invalid date has no place in the range, so it becomes the first day.
    if (!date.isValid())
        return bounds.first;
    return std::clamp(date, bounds.first, bounds.last);
}

} // namespace sorvik
