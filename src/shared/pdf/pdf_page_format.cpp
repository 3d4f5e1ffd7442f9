/*
 * Turns a paper size text into a page size and a margin in points, keeping the orientation the
 * caller passes.
 */
#include "shared/pdf/pdf_page_format.h"

namespace sorvik::pdf {

namespace {
// An inch is 72 points or 2.54 cm, so two centimetres come to about 56.7 points.
constexpr qreal kTwoCentimetres = 72.0 * 2 / 2.54;
constexpr qreal kOneInch = 72.0;
} // namespace

PageFormat pageFormatFor(const QString &paperSize, QPageLayout::Orientation orientation)
{
    PageFormat format;
    format.orientation = orientation;
    if (paperSize == QLatin1String("A5")) {
        format.size = QPageSize(QPageSize::A5);
        format.margin = kTwoCentimetres;
    } else if (paperSize == QLatin1String("Letter")) {
        format.size = QPageSize(QPageSize::Letter);
        format.margin = kOneInch;
    } else if (paperSize == QLatin1String("Legal")) {
        format.size = QPageSize(QPageSize::Legal);
        format.margin = kOneInch;
    } else {
        // The comparisons above are case-sensitive, so "a5" ends here too.
        format.size = QPageSize(QPageSize::A4);
        format.margin = kTwoCentimetres;
    }
    return format;
}

} // namespace sorvik::pdf
