/*
 * Lists twenty years from today's onward and picks the dialog's starting month; an invalid current
 * date counts as none.
 */
#include "core/expiry_month.h"

namespace sorvik {

QList<int> expiryYearChoices(const QDate &today)
{
    QList<int> years;
    for (int i = 0; i < 20; ++i)
        years.append(today.year() + i);
    return years;
}

MonthYear expiryStart(const std::optional<QDate> &current, const QDate &today)
{
    const QDate from = current && current->isValid() ? *current : today;
    return { from.month(), from.year() };
}

} // namespace sorvik
