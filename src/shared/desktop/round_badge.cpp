/*
 * Paints a translucent disc and centres an enlarged glyph on it, restoring the painter afterwards.
 */
#include "shared/desktop/round_badge.h"

#include <QPainter>

namespace sorvik::ui {

void paintRoundBadge(
    QPainter *painter, const QRect &box, const QString &glyph, const QColor &tone, QFont font)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor tint = tone;
    tint.setAlphaF(0.12);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tint);
    painter->drawEllipse(box);
    font.setBold(true);
    // Needs a font sized in points, as pixel-sized ones report -1; 10 points become 14.
    font.setPointSizeF(font.pointSizeF() * 1.4);
    painter->setFont(font);
    painter->setPen(tone);
    painter->drawText(box, Qt::AlignCenter, glyph);
    painter->restore();
}

} // namespace sorvik::ui
