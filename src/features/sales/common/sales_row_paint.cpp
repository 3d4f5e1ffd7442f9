/*
 * Measures and paints the outlined chips of list rows. Width and painting both start from
 * chipFont(), so a row that reserves chipWidth() gets a chip of exactly that width.
 */
#include "features/sales/common/sales_row_paint.h"

#include <QFontMetrics>
#include <QPainter>

namespace sorvik::ui {

namespace {
constexpr int kPadding = 6;
constexpr int kRadius = 8;
} // namespace

QFont chipFont(const QFont &base)
{
    QFont font = base;
    font.setPixelSize(11);
    return font;
}

int chipWidth(const QString &text, const QFont &base)
{
    return QFontMetrics(chipFont(base)).horizontalAdvance(text) + 2 * kPadding;
}

int paintChip(
    QPainter *painter, int left, int centreY, const QString &text, const QColor &colour, const QFont &base)
{
    const QFont font = chipFont(base);
    const int height = QFontMetrics(font).height() + 4;
    const QRect box(left, centreY - height / 2, chipWidth(text, base), height);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(colour);
    painter->setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the one-pixel outline inside the box and sharp on its straight
    // edges.
    painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter->setFont(font);
    painter->drawText(box, Qt::AlignCenter, text);
    painter->restore();
    // QRect::right() is the last pixel inside: left 10 and width 40 give 49.
    return box.right();
}

} // namespace sorvik::ui
