/*
 * Styles the payment direction buttons and list texts, using a separate role for each button
 * state.
 */
#include "shared/desktop/app_theme_rules.h"

namespace sorvik::theme {

// The payment form's direction segments and the payments list's cards.
QString paymentsThemeRules()
{
    // All three direction roles share the same border and radius, so swapping roles keeps the
    // frame; a swap after polishing needs a re-polish to show.
    return QStringLiteral(R"css(
QPushButton[role="paymentDirectionIn"] { background: white; color: @success; font-weight: bold; border: 1px solid @border; border-radius: 8px; }
QPushButton[role="paymentDirectionOut"] { background: white; color: @danger; font-weight: bold; border: 1px solid @border; border-radius: 8px; }
QPushButton[role="paymentDirectionOff"] { background: @slate100; color: @mutedText; border: 1px solid @border; border-radius: 8px; }
QWidget[role="paymentsPendingNote"] { color: @warning; }
QPushButton[role="paymentsDelete"] { color: @dangerStrong; font-weight: bold; }
)css");
}

} // namespace sorvik::theme
