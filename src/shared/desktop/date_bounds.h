#pragma once

#include <QDate>

namespace sorvik {

struct DateBounds
{
    QDate first;
    QDate last;
};

// The date picker of a document (an invoice today): from 1 January 2020 to 1 January 2035, and never
// ending sooner than five years after today so a current date stays choosable.
DateBounds documentDateBounds(const QDate &today);

// The line editor's expiry picker: 1 January 2020 to 1 January 2050 (same rule).
DateBounds expiryDateBounds(const QDate &today);

// Where a picker opens: the date itself, pulled inside the bounds.
QDate clampToBounds(const QDate &date, const DateBounds &bounds);

} // namespace sorvik
