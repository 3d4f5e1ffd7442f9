/*
 * Supplies the Qt style sheet text for the finance widgets, matched by their role property. Each
 * rule comes as a pair of selectors: one for a widget that carries the role itself, one for
 * matching widgets at any depth below a parent that carries it. Colours are @names, which Qt's
 * parser does not understand, so they must be replaced with real colours before the text is
 * applied.
 */
#include "shared/desktop/app_theme_rules.h"

namespace sorvik::theme {

// The funds screen and the expense screens.
QString financeThemeRules()
{
    // The title bar and card rules also demand an object name because QLabel derives from QFrame:
    // without it, labels inside a card would get its fill and border too. State rules override
    // just what they list, so a checked chip turns green but keeps its 14px radius and padding.
    return QStringLiteral(R"css(
QFrame[role="financeTitleBar"]#financeTitleBar, *[role="financeTitleBar"] QFrame#financeTitleBar { background: white; border-bottom: 1px solid @border; }
QLabel[role="financeCaption"], *[role="financeCaption"] QLabel { color: @gray500; font-weight: bold; font-size: 12px; letter-spacing: 1px; }
QFrame[role="financeTotalCard"]#financeTotalCard, *[role="financeTotalCard"] QFrame#financeTotalCard { background: @twGreen600; border-radius: 16px; }
QLabel[role="financeTotalText"], *[role="financeTotalText"] QLabel { color: white; font-weight: bold; }
QFrame[role="financeCard"]#financeCard, *[role="financeCard"] QFrame#financeCard { background: white; border: 1px solid @gray200; border-radius: 12px; }
QLabel[role="financeFigure"], *[role="financeFigure"] QLabel { font-weight: bold; font-size: 18px; }
QLabel[role="financeMuted"], *[role="financeMuted"] QLabel { color: @grey888; }
QPushButton[role="financePrimaryButton"], *[role="financePrimaryButton"] QPushButton { background: @twGreen600; color: white; border-radius: 8px; font-weight: bold; padding: 8px 18px; }
QPushButton[role="financePrimaryButton"]:disabled, *[role="financePrimaryButton"] QPushButton:disabled { background: @twGreen300; }
QPushButton[role="financeDangerButton"], *[role="financeDangerButton"] QPushButton { color: @twRed600; font-weight: bold; }
QToolButton[role="financeDangerButton"], *[role="financeDangerButton"] QToolButton { color: @twRed600; font-size: 18px; }
QPushButton[role="financeChip"], *[role="financeChip"] QPushButton { background: white; border: 1px solid @gray300; border-radius: 14px; padding: 4px 12px; }
QPushButton[role="financeChip"]:checked, *[role="financeChip"] QPushButton:checked { background: @twGreen600; border-color: @twGreen600; color: white; font-weight: bold; }
QListView[role="financeList"], *[role="financeList"] QListView { background: transparent; border: none; }
)css");
}

} // namespace sorvik::theme
