#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QString>

namespace sorvik::pdf {

// A paper format with its margin (equal on all four sides), in points.
struct PageFormat
{
    QPageSize size;
    qreal margin = 0;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// "A5", "Letter" and "Legal" (exact text) select that format; anything else
// is A4. A4 and A5 have 2 cm margins, Letter and Legal 1 inch.
PageFormat pageFormatFor(
    const QString &paperSize, QPageLayout::Orientation orientation = QPageLayout::Portrait);

} // namespace sorvik::pdf
