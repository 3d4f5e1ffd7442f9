#pragma once

#include <QDate>
#include <QList>

#include <optional>

// The month-and-year choice behind the expiry month dialog.
namespace sorvik {

enum class ExpiryPickOutcome { Cancelled, Cleared, Picked };

struct ExpiryPick
{
    ExpiryPickOutcome outcome = ExpiryPickOutcome::Cancelled;
    QDate month; // first day of the chosen month; set only when Picked
};

// This year and the nineteen after it, ascending.
QList<int> expiryYearChoices(const QDate &today);

// Month and year the dialog starts at: those of `current`, else today's.
struct MonthYear
{
    int month = 1;
    int year = 2000;
};
MonthYear expiryStart(const std::optional<QDate> &current, const QDate &today);

} // namespace sorvik
