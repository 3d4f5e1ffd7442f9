/*
 * Sets the common look: scroll bars and tab strips are matched by type and need no role, while the
 * text and card styles wait for one. In allThemeRules() this part follows those of the single
 * areas, so it wins over them at equal specificity; the lists part comes later still and wins over
 * this one.
 */
#include "shared/desktop/app_theme_rules.h"

namespace sorvik::theme {

// Scrollbars and the text styles every area shares.
QString baseThemeRules()
{
    // For the pane, border: none has to stand before border-top, or it would wipe out the line.
    // The 24px minimum keeps the scroll handle from shrinking to a sliver on long content, and the
    // zero-sized add-line and sub-line leave no room for arrow buttons. The :!selected keeps the
    // hover colour off the chosen tab.
    return QStringLiteral(R"css(
QScrollBar:vertical { width: 12px; background: @grey200; }
QScrollBar:horizontal { height: 12px; background: @grey200; }
QScrollBar::handle { background: @grey400; border-radius: 6px; min-height: 24px; min-width: 24px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }

/* Every tab strip: text tabs on the page, the chosen one underlined. */
QTabWidget::pane { border: none; border-top: 1px solid @border; }
QTabBar::tab { background: transparent; color: @mutedText; border: none; padding: 8px 14px; }
QTabBar::tab:selected { color: @accent; border-bottom: 2px solid @accent; font-weight: bold; }
QTabBar::tab:hover:!selected { color: @text; }

QWidget[role="transparent"] { background: transparent; }
QWidget[role="strong"] { font-weight: bold; }
QWidget[role="strongText"] { font-weight: 600; color: @text; }
QWidget[role="sectionTitle"] { font-size: 18px; font-weight: bold; }
QWidget[role="cardTitle"] { font-size: 16px; font-weight: bold; }
QWidget[role="pageTitle"] { font-size: 20px; font-weight: bold; }
QWidget[role="muted"] { color: @mutedText; }
QWidget[role="mutedSmall"] { color: @mutedText; font-size: 11px; }
QWidget[role="mutedCaption"] { color: @mutedText; font-size: 12px; }
QWidget[role="mutedBody"] { color: @mutedText; font-size: 14px; }
QWidget[role="faint"] { color: @faintText; }
QWidget[role="dangerText"] { color: @danger; }
QWidget[role="successText"] { color: @success; }
QWidget[role="warningText"] { color: @warning; }
QWidget[role="accentText"] { color: @accent; }
QWidget[role="card"] { background: @card; border: 1px solid @border; border-radius: 8px; }
QWidget[role="chip"] { background: @chip; color: @accent; border-radius: 12px; padding: 2px 10px; }

QWidget[role="dashCaption"] { color: @dashMutedText; font-size: 12px; }
QWidget[role="dashStrong"] { font-weight: bold; color: @dashText; }
QWidget[role="dashTitle"] { font-size: 20px; font-weight: bold; color: @dashText; }
)css");
}

} // namespace sorvik::theme
