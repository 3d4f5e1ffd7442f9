/*
 * Styles placeholder pages by role; the title bar must also have the object name titleBar, which
 * differs from its role, or it loses its fill and border.
 */
#include "shared/desktop/app_theme_rules.h"

namespace sorvik::theme {

QString placeholdersThemeRules()
{
    return QStringLiteral(R"css(
QFrame[role="placeholderScreenTitleBar"]#titleBar, *[role="placeholderScreenTitleBar"] QFrame#titleBar { background: white; border-bottom: 1px solid @dashBorder; }
QWidget[role="placeholderScreenSub"] { font-size: 12px; color: @dashMutedText; }
QWidget[role="placeholderScreenNote"] { color: @dashMutedText; }
QWidget[role="placeholderPage"] { background: @slate50; }
)css");
}

} // namespace sorvik::theme
