/*
 * Builds the style text for the item entry, expiry, product option and tax widgets. Apart from the
 * tracking box, the selectors use QWidget, which also matches subclasses, so a role works on a
 * label or a button alike.
 */
#include "shared/desktop/app_theme_rules.h"

namespace sorvik::theme {

QString inventoryThemeRules()
{
    // A tax segment is highlighted when its chosen property reads "true"; unset or "false" leaves
    // the grey base rule. Both states have a 1px border and 6px padding, so selecting one does not
    // shift its neighbours.
    return QStringLiteral(R"css(
*[role="trackingBox"]#trackingBox, *[role="trackingBox"] #trackingBox { border: 1px solid @border; border-radius: 10px; }
QWidget[role="addItemScreenLabel"] { color: @accentDark; font-weight: bold; font-size: 12px; margin-top: 10px; }
QWidget[role="addItemScreenSaveButton"] { background: @accentDark; color: white; padding: 10px; border-radius: 8px; font-weight: bold; }
QWidget[role="addItemScreenAdd"] { color: @success; font-weight: bold; }
QWidget[role="expiryRowSet"] { text-align: left; color: @text; padding: 8px; }
QWidget[role="expiryRowEmpty"] { text-align: left; color: @mutedText; padding: 8px; }
QWidget[role="expiryMonthPickerTitle"] { font-weight: bold; font-size: 15px; }
QWidget[role="productOptionsSheetCaption"] { color: @grey888; font-size: 11px; font-weight: bold; margin-top: 8px; }
QWidget[role="productOptionAction"] { text-align: left; padding: 8px; }
QWidget[role="productOptionDelete"] { text-align: left; padding: 8px; color: @danger; }
QWidget[role="taxSegment"] { background: @grey100; color: @mutedText; border: 1px solid @border; padding: 6px; }
QWidget[role="taxSegment"][chosen="true"] { background: @green50; color: @success; border: 1px solid @success; }
)css");
}

} // namespace sorvik::theme
