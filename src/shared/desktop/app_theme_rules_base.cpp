#include "shared/desktop/app_theme_rules.h"

namespace sorvik::theme {

// Scrollbars and the text styles every area shares.
QString baseThemeRules()
{
    return QStringLiteral(R"css(
QScrollBar:vertical { width: 12px; background: @grey200; }
QScrollBar:horizontal { height: 12px; background: @grey200; }
QScrollBar::handle { background: @grey400; border-radius: 6px; min-height: 24px; min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }

*[role="transparent"] { background: transparent; }
*[role="strong"] { font-weight: bold; }
*[role="strongText"] { font-weight: 600; color: @text; }
*[role="sectionTitle"] { font-size: 18px; font-weight: bold; }
*[role="cardTitle"] { font-size: 16px; font-weight: bold; }
*[role="pageTitle"] { font-size: 20px; font-weight: bold; }
*[role="muted"] { color: @mutedText; }
*[role="mutedSmall"] { color: @mutedText; font-size: 11px; }
*[role="mutedCaption"] { color: @mutedText; font-size: 12px; }
*[role="mutedBody"] { color: @mutedText; font-size: 14px; }
*[role="faint"] { color: @faintText; }
*[role="dangerText"] { color: @danger; }
*[role="successText"] { color: @success; }
*[role="warningText"] { color: @warning; }
*[role="accentText"] { color: @accent; }
*[role="card"] { background: @card; border: 1px solid @border; border-radius: 8px; }
*[role="chip"] { background: @chip; color: @accent; border-radius: 12px; padding: 2px 10px; }

*[role="dashCaption"] { color: @dashMutedText; font-size: 12px; }
*[role="dashStrong"] { font-weight: bold; color: @dashText; }
*[role="dashTitle"] { font-size: 20px; font-weight: bold; color: @dashText; }
)css");
}

} // namespace sorvik::theme
