#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The days a date may take: the pickers offer them, and the savers refuse a
// date outside them, so a date no picker offers (1800, 9999) never reaches
// a period, a list or a number sequence.
namespace sorvik {

struct DateBounds
{
    QDate first;
    QDate last;

    bool holds(const QDate &day) const { return day.isValid() && day >= first && day <= last; }
};

// The date picker of a document (an invoice today): from 1 January 2020 to 1 January 2035, and never
// ending sooner than five years after today so a current date stays choosable.
DateBounds documentDateBounds(const QDate &today);

// The line editor's expiry picker: 1 January 2020 to 1 January 2050 (same rule).
DateBounds expiryDateBounds(const QDate &today);

// What the savers store as the date of a document, a payment, an expense or
// a fund entry: the widest range a picker of those dates offers (the
// document pickers'; the payment and expense pickers end sooner).
DateBounds storedDateBounds(const QDate &today);

// What the savers store as a batch's expiry: every month an expiry picker
// or the spreadsheet import offers, from January 2000 (a two-digit year is
// 20YY) to the later end of the expiry picker and the expiry month list.
DateBounds storedExpiryBounds(const QDate &today);

// Where a picker opens: the date itself, pulled inside the bounds.
QDate clampToBounds(const QDate &date, const DateBounds &bounds);

// The refusal of a stored date's text (ISO, a date alone or with a time):
// "<name> must be from 01/01/2020 to 01/01/2035", or "<name> is not a
// date"; "" when the day lies within the bounds.
QString storedDateProblem(const QString &name, const QString &text, const DateBounds &bounds);
QString dateProblem(const QString &name, const QDate &day, const DateBounds &bounds);

// A saver's check of the date it stores against storedDateBounds(today):
// throws backend::BackendError (22008) with the problem's text. No date
// given (an empty text, an invalid date-time) is not refused here.
void refuseStoredDate(const QString &name, const QString &text);
void refuseStoredDate(const QString &name, const QDateTime &when);

} // namespace sorvik
