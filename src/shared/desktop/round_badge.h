#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace sorvik::ui {

// A round badge: a light tint of `tone` behind `glyph` in `tone`, bold and
// a little larger than `font` (a payment's arrow on its card and its sheet).
void paintRoundBadge(
    QPainter *painter, const QRect &box, const QString &glyph, const QColor &tone, QFont font);

} // namespace sorvik::ui
