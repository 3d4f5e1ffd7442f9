/*
 * Works out the first and last day a date may take and checks dates against them. Stored text is
 * cut down to its day and then goes through the same check as a QDate. Both forms of
 * refuseStoredDate measure against the current date and turn a problem text into a BackendError;
 * an empty text means there is no problem.
 */
#include "core/date_bounds.h"

#include "backend/backend_error.h"
#include "core/expiry_month.h"

#include <algorithm>

namespace sorvik {

namespace {

// The later of the two ends wins: with 2035-01-01 fixed, a today of 2026-06-01 keeps 2035-01-01,
// while 2031-06-01 gives 2036-06-01.
DateBounds boundsEndingNoSoonerThanFiveYears(const QDate &fixedLast, const QDate &today)
{
    return DateBounds { QDate(2020, 1, 1), std::max(fixedLast, today.addYears(5)) };
}

// "2026-03-01", "2026-03-01T10:00:00.000" and the like: the day is the first
// ten characters, read only after the length says the text is that short.
constexpr qsizetype kLongestDateText = 40;

} // namespace

DateBounds documentDateBounds(const QDate &today)
{
    return boundsEndingNoSoonerThanFiveYears(QDate(2035, 1, 1), today);
}

DateBounds expiryDateBounds(const QDate &today)
{
    return boundsEndingNoSoonerThanFiveYears(QDate(2050, 1, 1), today);
}

DateBounds storedDateBounds(const QDate &today)
{
    return documentDateBounds(today);
}

DateBounds storedExpiryBounds(const QDate &today)
{
    // The month list needs at least one year for constLast. Its last year counts up to 1 December
    // only, so later days of that month pass only when the picker's end reaches them.
    const QDate lastListed(expiryYearChoices(today).constLast(), 12, 1);
    return DateBounds { QDate(2000, 1, 1), std::max(expiryDateBounds(today).last, lastListed) };
}

QDate clampToBounds(const QDate &date, const DateBounds &bounds)
{
    if (!date.isValid())
        return bounds.first;
    return std::clamp(date, bounds.first, bounds.last);
}

QString dateProblem(const QString &name, const QDate &day, const DateBounds &bounds)
{
    if (!day.isValid())
        return QStringLiteral("%1 is not a date").arg(name);
    if (bounds.holds(day))
        return QString();
    const QString shown = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("%1 must be from %2 to %3")
        .arg(name, bounds.first.toString(shown), bounds.last.toString(shown));
}

QString storedDateProblem(const QString &name, const QString &text, const DateBounds &bounds)
{
    if (text.size() > kLongestDateText)
        return QStringLiteral("%1 is not a date").arg(name);
    // Text shorter than ten characters gives an invalid day, which dateProblem then refuses.
    const QDate day = QDate::fromString(text.left(10), Qt::ISODate);
    // The rest must still be a time, as a stored date keeps it.
    if (text.size() > 10 && text.at(10) != QLatin1Char('T') && text.at(10) != QLatin1Char(' '))
        return QStringLiteral("%1 is not a date").arg(name);
    return dateProblem(name, day, bounds);
}

void refuseStoredDate(const QString &name, const QString &text)
{
    if (text.isEmpty())
        return;
    const QString problem = storedDateProblem(name, text, storedDateBounds(QDate::currentDate()));
    if (!problem.isEmpty())
        throw backend::BackendError(problem, QStringLiteral("22008"));
}

void refuseStoredDate(const QString &name, const QDateTime &when)
{
    if (!when.isValid())
        return;
    // The calendar day is taken as the date-time itself states it, and the time of day plays no
    // part.
    const QString problem = dateProblem(name, when.date(), storedDateBounds(QDate::currentDate()));
    if (!problem.isEmpty())
        throw backend::BackendError(problem, QStringLiteral("22008"));
}

} // namespace sorvik
