#include "shared/desktop/app_theme_rules.h"

namespace sorvik::theme {

QString purchasesThemeRules()
{
    return QStringLiteral(R"css(
QFrame[role="purchaseBar"]#purchaseBar, *[role="purchaseBar"] QFrame#purchaseBar { background: white; border-bottom: 1px solid @border; }
QFrame[role="purchaseBottomBar"]#purchaseBottomBar, *[role="purchaseBottomBar"] QFrame#purchaseBottomBar { background: white; border-top: 1px solid @border; }
QFrame[role="purchaseRow"]#purchaseRow, *[role="purchaseRow"] QFrame#purchaseRow { border: 1px solid @divider; border-radius: 8px; }
QWidget[role="purchaseContent"]#purchaseContent, *[role="purchaseContent"] QWidget#purchaseContent { background: @coolGrey; }
QListView[role="purchaseOptions"], *[role="purchaseOptions"] QListView { background: white; border: 1px solid @border; border-radius: 8px; }
QWidget[role="purchaseReceive"] { color: @success; border: 1px solid @success; border-radius: 6px; padding: 10px; font-weight: bold; }
QWidget[role="purchaseGrandTotal"] { font-size: 22px; font-weight: bold; color: @dangerStrong; }
QWidget[role="purchaseAction"] { background: @success; color: white; font-weight: bold; padding: 10px 16px; }
)css");
}

} // namespace sorvik::theme
