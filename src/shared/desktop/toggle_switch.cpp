/*
 * Draws a check box as a sliding switch. QCheckBox keeps the checked state and handles clicks and
 * keys; the code here replaces only its size, its hit area and its painting.
 */
#include "shared/desktop/toggle_switch.h"

#include "shared/desktop/app_theme.h"

#include <QPainter>

namespace sorvik::ui {

namespace {

constexpr int kTrackWidth = 40;
constexpr int kTrackHeight = 22;
constexpr int kKnobInset = 3;

} // namespace

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : QCheckBox(parent)
{
    setCursor(Qt::PointingHandCursor);
    // Keeps layouts from stretching the switch beyond its size hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const
{
    return { kTrackWidth, kTrackHeight };
}

bool ToggleSwitch::hitButton(const QPoint &pos) const
{
    // QCheckBox takes clicks only where its style puts the indicator and label, which are not
    // drawn here, so the whole widget has to count.
    return rect().contains(pos);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred vertically: in a widget 30 high the track starts at 4.
    const QRectF track
        = QRectF(0, 0, kTrackWidth, kTrackHeight).translated(0, (height() - kTrackHeight) / 2.0);
    QColor fill = isChecked() ? theme::success : theme::grey400;
    if (!isEnabled())
        fill.setAlphaF(0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, kTrackHeight / 2.0, kTrackHeight / 2.0);
    const qreal knob = kTrackHeight - 2 * kKnobInset;
    // The knob is 22 - 2 * 3 = 16 wide, so its left edge is at 3 when off and at 40 - 3 - 16 = 21
    // when on.
    const qreal x = isChecked() ? track.right() - kKnobInset - knob : track.left() + kKnobInset;
    painter.setBrush(theme::white);
    painter.drawEllipse(QRectF(x, track.top() + kKnobInset, knob, knob));
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(theme::success, 1));
        // Moved in by half the pen's width, so the focus ring stays inside the track.
        painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), kTrackHeight / 2.0, kTrackHeight / 2.0);
    }
}

} // namespace sorvik::ui
