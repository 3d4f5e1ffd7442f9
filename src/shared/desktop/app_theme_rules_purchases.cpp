/*
 * Returns the style text for the purchase screens and the import cards. Bars, rows and the content
 * area need both a role and an object name, while the smaller texts and buttons match on role
 * alone.
 */
#include "shared/desktop/app_theme_rules.h"

namespace sorvik::theme {

QString purchasesThemeRules()
{
    // The object name on purchaseContent keeps its grey off the children: a bare QWidget below the
    // role would match every widget inside it. The two import cards share one base rule and one
    // hover rule, and hovering replaces just the background, so border, radius and padding stay
    // put. Their icon has a single role, whereas the badges have one role each because their
    // colours differ. A new card kind needs its role added to both shared selector lists.
    return QStringLiteral(R"css(
QFrame[role="purchaseBar"]#purchaseBar, *[role="purchaseBar"] QFrame#purchaseBar { background: white; border-bottom: 1px solid @border; }
QFrame[role="purchaseBottomBar"]#purchaseBottomBar, *[role="purchaseBottomBar"] QFrame#purchaseBottomBar { background: white; border-top: 1px solid @border; }
QFrame[role="purchaseRow"]#purchaseRow, *[role="purchaseRow"] QFrame#purchaseRow { border: 1px solid @divider; border-radius: 8px; }
QWidget[role="purchaseContent"]#purchaseContent, *[role="purchaseContent"] QWidget#purchaseContent { background: @coolGrey; }
QListView[role="purchaseOptions"], *[role="purchaseOptions"] QListView { background: white; border: 1px solid @border; border-radius: 8px; }
QWidget[role="purchaseReceive"] { color: @success; border: 1px solid @success; border-radius: 6px; padding: 10px; font-weight: bold; }
QWidget[role="purchaseGrandTotal"] { font-size: 22px; font-weight: bold; color: @dangerStrong; }
QWidget[role="purchaseAction"] { background: @success; color: white; font-weight: bold; padding: 10px 16px; }
QPushButton[role="importCardAi"], QPushButton[role="importCardSheet"] { background: white; border: 1px solid @border; border-radius: 12px; padding: 12px; text-align: left; }
QPushButton[role="importCardAi"]:hover, QPushButton[role="importCardSheet"]:hover { background: @hoverTint; }
QWidget[role="importCardIcon"] { background: @purple50; border-radius: 8px; padding: 8px; font-size: 20px; }
QWidget[role="importBadgeAi"] { background: @purple50; color: @purple700; border-radius: 4px; padding: 1px 6px; font-size: 10px; font-weight: bold; }
QWidget[role="importBadgeSheet"] { background: @green50; color: @green700; border-radius: 4px; padding: 1px 6px; font-size: 10px; font-weight: bold; }
QWidget[role="importAiNote"] { background: @twOrange100; color: @twOrange700; border-radius: 8px; padding: 10px; }
)css");
}

} // namespace sorvik::theme
