/*
 * Provides style text in which a role picks the base look and a second property, low or tone,
 * recolours it for a state.
 */
#include "shared/desktop/app_theme_rules.h"

namespace sorvik::theme {

// The product list's bulk bar and export sheet, the item editor and its
// batch sheet.
QString inventoryEditThemeRules()
{
    // Tones here are plain words, not @names, and "info" maps to @blue600. An export choice with
    // another tone keeps its alignment and padding but gets no text colour from these rules. A low
    // stock pill changes its background alone.
    return QStringLiteral(R"css(
QWidget[role="bulkActionBar"] { background: @card; border-top: 1px solid @border; }
QWidget[role="bulkAction"] { color: @accentDark; font-weight: bold; padding: 8px; }
QWidget[role="bulkDelete"] { color: @danger; font-weight: bold; padding: 8px; }
QWidget[role="stockPill"] { color: white; background: @accent; border-radius: 10px; padding: 4px 10px; font-weight: bold; }
QWidget[role="stockPill"][low="true"] { background: @danger; }
QWidget[role="outlinedDanger"] { color: @danger; border: 1px solid @danger; border-radius: 8px; padding: 10px; font-weight: bold; }
QWidget[role="exportChoice"] { text-align: left; padding: 10px; }
QWidget[role="exportChoice"][tone="success"] { color: @success; }
QWidget[role="exportChoice"][tone="danger"] { color: @danger; }
QWidget[role="exportChoice"][tone="info"] { color: @blue600; }
QWidget[role="exportChoice"][tone="warning"] { color: @warning; }
QListView[role="exportCategoryList"]::item { padding: 10px; border-bottom: 1px solid @divider; color: @text; }
)css");
}

} // namespace sorvik::theme
