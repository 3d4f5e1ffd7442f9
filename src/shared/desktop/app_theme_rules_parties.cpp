/*
 * Holds the style text for the party form, its balance panel and the options sheet. Roles choose
 * the shape and weight, while tone properties choose the colour. Names such as @danger and
 * @dangerStrong share a beginning, so they must be replaced as whole names.
 */
#include "shared/desktop/app_theme_rules.h"

namespace sorvik::theme {

QString partiesThemeRules()
{
    // In the scroll area rule, the first child step reaches the viewport and the second the
    // content widget, which would otherwise be able to paint over the transparent area. The tone
    // selectors contain an @name as well, so the widget's property must equal the selector text as
    // Qt finally parses it. The card tints are literal colours with alpha 20 of 255, about 8%, and
    // do not follow changes to @success or @warning.
    return QStringLiteral(R"css(
QLabel[role="partyFormSheetLabel"], *[role="partyFormSheetLabel"] QLabel { color: @grey888; font-size: 11px; font-weight: bold; letter-spacing: 1px; }
QLabel[role="partyFieldTitle"], *[role="partyFieldTitle"] QLabel { color: @grey444; font-size: 12px; }
QScrollArea[role="partyFormSheetScroll"], *[role="partyFormSheetScroll"] QScrollArea, QScrollArea[role="partyFormSheetScroll"] > QWidget > QWidget, *[role="partyFormSheetScroll"] QScrollArea > QWidget > QWidget { background: transparent; }
*[role="balancePanel"]#balancePanel, *[role="balancePanel"] #balancePanel { border: 1px solid @greyDDD; border-radius: 10px; }
QPushButton[role="partyFormSheetSaveButton"], *[role="partyFormSheetSaveButton"] QPushButton { background: @twBlue900; color: white; border-radius: 10px; font-weight: bold; }
QPushButton[role="partyFormSheetSaveButton"]:disabled, *[role="partyFormSheetSaveButton"] QPushButton:disabled { background: @indigoGrey; }
QLabel[role="partyOptionsSheetCaption"], *[role="partyOptionsSheetCaption"] QLabel { color: @grey888; font-size: 11px; letter-spacing: 1px; }
QPushButton[role="partyOption"] { text-align: left; padding: 8px 12px; }
QPushButton[role="partyOption"][tone="@text"] { color: @text; }
QPushButton[role="partyOption"][tone="@dangerStrong"] { color: @dangerStrong; }
QPushButton[role="partyOption"][tone="@danger"] { color: @danger; }
QPushButton[role="partyOption"][tone="@warning"] { color: @warning; }
QPushButton[role="partyOption"][tone="@success"] { color: @success; }
QFrame[role="partyOptionsCard"] { border-radius: 12px; }
QFrame[role="partyOptionsCard"][tone="@success"] { background: rgba(46, 125, 50, 20); }
QFrame[role="partyOptionsCard"][tone="@warning"] { background: rgba(239, 108, 0, 20); }
QLabel[role="partyTone"][tone="@success"] { color: @success; }
QLabel[role="partyTone"][tone="@warning"] { color: @warning; }
QLabel[role="partyTone"][tone="@dangerStrong"] { color: @dangerStrong; }
QLabel[role="partyTone"][tone="@mutedText"] { color: @mutedText; }
)css");
}

} // namespace sorvik::theme
