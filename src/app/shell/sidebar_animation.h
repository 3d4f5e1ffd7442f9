#pragma once

namespace sorvik {

// Timing of the sidebar's entrance: one 560 ms run in which slot n fades in
// and slides from the left over its own stretch of the run.
class SidebarAnimation
{
public:
    SidebarAnimation() = delete;

    static constexpr int kDurationMs = 560;

    struct Interval
    {
        double begin;
        double end;
    };

    // Slot n plays from min(n * 0.055, 0.85) to min(begin + 0.25, 1.0).
    static Interval interval(int slot);
    // Opacity 0..1 of the slot at run progress t (0..1), eased out.
    static double opacity(int slot, double t);
    // Horizontal offset as a fraction of the slot's own width: -0.18 at the
    // start (to the left), 0 in place; eased out cubically.
    static double offsetFraction(int slot, double t);
};

} // namespace sorvik
