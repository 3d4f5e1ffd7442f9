#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace sorvik::ui {

// The outlined chip of the sales rows ("Qty: 12", "₹950.50 Due"), painted
// instead of a label so that a list row builds no widget.
QFont chipFont(const QFont &base);
int chipWidth(const QString &text, const QFont &base);
// Paints the chip from `left`, centred on `centreY`; gives the right edge
// it took.
int paintChip(
    QPainter *painter, int left, int centreY, const QString &text, const QColor &colour, const QFont &base);

} // namespace sorvik::ui
