/*
 * Turns a slot number and the run's progress into opacity and offset, both through the slot's own
 * clamped progress and an easing curve.
 */
#include "app/shell/sidebar_animation.h"

#include <QEasingCurve>

#include <algorithm>

namespace sorvik {

namespace {

double localProgress(int slot, double t)
{
    const SidebarAnimation::Interval span = SidebarAnimation::interval(slot);
    if (t <= span.begin)
        return 0.0;
    if (t >= span.end)
        return 1.0;
    // Slot 4 runs from 0.22 to 0.47, so t = 0.345 gives 0.5. The span is at least 0.15, since
    // begin stops at 0.85, and the division cannot meet zero.
    return (t - span.begin) / (span.end - span.begin);
}

} // namespace

SidebarAnimation::Interval SidebarAnimation::interval(int slot)
{
    const double begin = std::min(slot * 0.055, 0.85);
    return { begin, std::min(begin + 0.25, 1.0) };
}

double SidebarAnimation::opacity(int slot, double t)
{
    static const QEasingCurve easeOut(QEasingCurve::OutQuad);
    return easeOut.valueForProgress(localProgress(slot, t));
}

double SidebarAnimation::offsetFraction(int slot, double t)
{
    static const QEasingCurve easeOutCubic(QEasingCurve::OutCubic);
    return -0.18 * (1.0 - easeOutCubic.valueForProgress(localProgress(slot, t)));
}

} // namespace sorvik
