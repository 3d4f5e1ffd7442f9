/*
 * Formats one import problem, and one expiry month, as text.
 */
#include "features/purchases/import/purchase_import_reading.h"

#include <QDate>

namespace sorvik::purchases {

QString problemText(const ImportProblem &problem)
{
    // Long cells would hide the reason.
    const QString cell
        = problem.cellText.size() > 30 ? problem.cellText.left(30) + QStringLiteral("…") : problem.cellText;
    // The three texts go into a single arg call, so a "%4" typed in a cell is shown as it stands,
    // not replaced by the reason.
    return QStringLiteral("Row %1, column %2 (\"%3\"): %4")
        .arg(problem.row)
        .arg(problem.column, cell, problem.reason);
}

QString expiryMonthText(int year, int month)
{
    return QStringLiteral("%1-%2-01T00:00:00.000")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'));
}

} // namespace sorvik::purchases
